/*
 * Implements two configuration sources that both end as a map from key to text. DefaultConfig
 * fills its map from a packaged table; ServerRemoteConfig requests a JSON answer once, checks it
 * and stores it in PlayerPrefs, so that a failed or rejected answer can fall back on the last
 * accepted one. Fresh and stored bodies both go through Take and so meet the same checks. The
 * server source converts text to a number or flag only when asked, and until it is ready its
 * answers are empty, zero or false.
 */
#include "services/config/RemoteConfigProvider.h"
#include "services/config/ServerRemoteConfig.h"
#include "services/config/DefaultConfig.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/store/PlayerPrefs.h"
#include "services/config/ConfigText.h"
#include "services/net/ServicesConnection.h"

namespace {
const char* const TAG = "[Kiv.Ads] ";
}  // namespace

std::map<std::string, std::string> DefaultConfig::ParseTable(const std::string& text) {
    std::map<std::string, std::string> values;
    std::istringstream in(text);
    std::string line;
    for (int i = 0; std::getline(in, line); ++i) {
        if (i == 0) continue;  // header
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) {
            engine::Log::Warning(TAG, "default line : ", i, " is empty!");
            continue;
        }
        std::vector<std::string> fields;
        std::stringstream ls(line);
        for (std::string f; std::getline(ls, f, ',');) fields.push_back(f);
        if (fields.size() < 3) continue;  // not a row
        // The type in the middle is not used: "speed,int,5" stores "5" under "speed". A key that
        // comes twice keeps its later value.
        values[fields[0]] = fields[2];
    }
    return values;
}

void DefaultConfig::Init() {
    auto text = engine::Resources::LoadText("Text/default_and");
    if (!text) return;
    values_ = ParseTable(*text);
    for (auto& [k, v] : values_) engine::Log::Debug(TAG, "DefaultConfig init key: ", k, ", val: ", v);
    ready_ = true;
}

std::string DefaultConfig::GetValue(const std::string& key) {
    if (!ready_) return {};
    auto it = values_.find(key);
    std::string v = it == values_.end() ? std::string() : it->second;
    engine::Log::Debug(TAG, "DefaultConfig StringValue key: ", key, ", value: ", v);
    return v;
}

bool ServerRemoteConfig::ParseAnswer(const std::string& body, std::map<std::string, std::string>& values, int& version,
                                     std::string& error) {
    nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
    if (j.is_discarded()) return error = "not JSON", false;
    if (!j.is_object()) return error = "not an object", false;
    if (!j.contains("version") || !j["version"].is_number_integer()) return error = "no integer \"version\"", false;
    if (!j.contains("values") || !j["values"].is_object()) return error = "no \"values\" object", false;
    std::map<std::string, std::string> out;
    for (auto& [k, v] : j["values"].items()) {
        // Each value becomes text: true gives "1", 5 gives "5", 0.5 gives "0.5". A single null,
        // list or nested object rejects the whole answer.
        if (v.is_string()) out[k] = v.get<std::string>();
        else if (v.is_boolean()) out[k] = v.get<bool>() ? "1" : "0";
        else if (v.is_number_integer()) out[k] = std::to_string(v.get<long long>());
        else if (v.is_number()) out[k] = v.dump();
        else return error = "value of \"" + k + "\" is neither a text, a number nor a flag", false;
    }
    // Written only after the whole map was converted, so a rejected answer leaves the caller's
    // values and version alone.
    values = std::move(out);
    version = j["version"].get<int>();
    return true;
}

void ServerRemoteConfig::Init() {
    if (inited_) return;
    inited_ = true;
    // The provider may be dropped before the answer comes (a reset).
    std::shared_ptr<bool> alive = alive_;
    // The callback's copy of the pointer keeps the flag readable even when the provider itself is
    // gone.
    services::ServicesConnection::Instance().Get("/v1/config", [this, alive](const services::HttpResult& r) {
        if (*alive) OnAnswer(r.status, r.body, r.error);
    });
}

void ServerRemoteConfig::OnAnswer(int status, const std::string& body, const std::string& error) {
    // Without a status the error text is logged instead; from 300 up, redirects included, the
    // answer counts as a failure.
    if (status == 0 || status >= 300) {
        engine::Log::Warning(TAG, "remote configuration unreachable (", status ? std::to_string(status) : error, ")");
        if (UseLastGood()) engine::Log::Warning(TAG, "remote configuration: the last good values are used");
        return;
    }
    std::string why;
    if (!Take(body, why)) {
        engine::Log::Error(TAG, "remote configuration rejected: ", why);
        UseLastGood();
        return;
    }
    // The raw body is stored only after Take accepted it, so a rejected answer does not replace
    // the last good one.
    engine::PlayerPrefs::SetString(LAST_GOOD_KEY, body);
    engine::PlayerPrefs::Save();
    engine::Log::Info(TAG, "remote configuration version ", version_, " with ", values_.size(), " keys");
}

bool ServerRemoteConfig::UseLastGood() {
    const std::string stored = engine::PlayerPrefs::GetString(LAST_GOOD_KEY, "");
    std::string why;
    return !stored.empty() && Take(stored, why);
}

bool ServerRemoteConfig::Take(const std::string& body, std::string& error) {
    std::map<std::string, std::string> values;
    int version = 0;
    if (!ParseAnswer(body, values, version, error)) return false;
    values_ = std::move(values);
    version_ = version;
    ready_ = true;
    return true;
}

std::string ServerRemoteConfig::StringValue(const std::string& key) {
    if (!ready_) return {};
    auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
}

double ServerRemoteConfig::DoubleValue(const std::string& key) {
    double d = 0;
    // The result has to be tested, because ParseWholeNumber writes its output even when it fails:
    // "12abc" puts 12 into d, but the answer is 0.
    return services::ParseWholeNumber(StringValue(key), d) ? d : 0;
}

bool ServerRemoteConfig::BoolValue(const std::string& key) {
    const std::string v = StringValue(key);
    // A JSON true was stored as "1"; other texts such as "TRUE" or "2" count as false.
    return v == "1" || v == "true";
}
