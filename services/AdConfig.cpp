/*
 * Picks one configuration provider, polls it until it has values, then copies its option strings
 * into plain fields and announces that they are ready. Init starts the chain of Check, Parse and
 * broadcast; the shared instance lives in the engine's World, which the delayed check consults
 * before going on. Option strings have the form name=value;name=value and pass through the small
 * parsers here. Value lookups ask the provider directly, and GetRemoteString and GetRemoteInt look
 * first at a separate table of overrides.
 */
#include "services/AdConfig.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "services/AdSdk.h"
#include "services/config/ConfigText.h"
#include "services/config/DefaultConfig.h"
#include "services/util/Messenger.h"
#include "services/util/ServicesClock.h"

namespace {
const char* const TAG = "[Kiv.Ads] ";

// Values set by tests and tools stand for the outside.
struct Overridden {
    static constexpr engine::World::Place kWorldPlace{"the remote configuration", engine::World::Floor::Services, engine::World::Kind::Outside, 0};
    std::map<std::string, std::string> values;
};
std::map<std::string, std::string>& Overrides() { return engine::World::Get<Overridden>().values; }

// A decimal 32-bit integer with the usual sign and surrounding blanks.
bool ParseInt(const std::string& s, int& out) {
    // `out` changes only on success: " 42 " gives 42, while "", "42x" and "4.5" fail.
    const char* b = s.c_str();
    while (*b == ' ' || *b == '\t') ++b;
    if (!*b) return false;
    char* end = nullptr;
    // strtol reports overflow through errno but does not clear it on success, so an old ERANGE
    // would reject a good number. The INT limits matter where long is wider than int.
    errno = 0;
    long v = std::strtol(b, &end, 10);
    if (end == b || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end) return false;
    out = static_cast<int>(v);
    return true;
}
// Calls `item` with every ';'-separated piece of `text` in order, empty ones included.
template <class Item>
void ForEachItem(const std::string& text, Item&& item) {
    std::size_t start = 0;
    // `<=` lets the empty piece after a final ';' through: "a;" yields "a" and "", and an empty
    // text yields one empty item.
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        item(text.substr(start, end - start));
        start = end + 1;
    }
}
// An option string's items in their order; a repeated name takes the later
// value at the earlier place.
std::vector<std::pair<std::string, std::string>> OrderedOpts(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> out;
    ForEachItem(text, [&out](const std::string& item) {
        // The first '=' splits, so "u=a=b" keeps "a=b" as its value; items without a name or
        // without '=' are dropped. "a=1;b=2;a=3" becomes a=3, b=2.
        std::size_t eq = item.find('=');
        if (eq == std::string::npos || eq == 0) return;
        std::string name = item.substr(0, eq), value = item.substr(eq + 1);
        bool replaced = false;
        for (auto& p : out)
            if (p.first == name) p.second = value, replaced = true;
        if (!replaced) out.emplace_back(std::move(name), std::move(value));
    });
    return out;
}
}  // namespace

AdConfig& AdConfig::Instance() {
    if (auto* c = engine::World::Find<AdConfig>()) return *c;
    return engine::World::Put(std::unique_ptr<AdConfig>(new AdConfig()));
}

// These values stand only until Parse; an absent "times" then turns show_interval from 3 into 0.
void AdConfig::SetDefaultValue() {
    showOpen = showBanner = showInterstitial = showRewardedInti = showRewardedVideo = false;
    show_delay = 0;
    video_menu = 10;
    show_interval = 3;
}

void AdConfig::SetAvailableRemotes(std::vector<std::unique_ptr<RemoteConfigProvider>> remotes) {
    if (!chosen_) availableRemotes_ = std::move(remotes);
}

void AdConfig::Init(std::vector<std::unique_ptr<RemoteConfigProvider>> remotes) {
    if (isInit) return;
    SetDefaultValue();
    availableRemotes_ = std::move(remotes);
    isInit = true;
    engine::Log::Debug(TAG, "Init...AdConfig...");
    const RemoteMode wanted = AdSdk::REMOTECONFIG_MODE;
    engine::Log::Debug(TAG, "Init...AdConfig, Mode: ", static_cast<int>(wanted));
    // The first provider with the wanted mode wins; clearing the list afterwards destroys the
    // rest.
    for (auto& r : availableRemotes_)
        if (r && r->GetMode() == wanted) {
            remoteConfig_ = std::move(r);
            break;
        }
    availableRemotes_.clear();
    if (!remoteConfig_) {
        engine::Log::Debug(TAG, "Init...AdConfig, remoteConfig is empty, set local config.");
        remoteConfig_ = std::make_unique<DefaultConfig>();
    }
    chosen_ = true;
    remoteConfig_->Init();
    waits_ = 0;
    // A provider that is ready at once is parsed inside this call, so the broadcast can go out
    // before Init returns and listeners must already be registered.
    Check();
}

// One check a second until the provider has values; at the tenth wait the
// packaged table is tried instead.
void AdConfig::Check() {
    if (remoteConfig_->Ready()) return Parse();
    engine::Log::Debug(TAG, "Init...AdConfig, remoteConfig not ready.");
    services::ServicesClock::After(1.0, [this] {
        // The instance may have been dropped during the wait; comparing pointers first keeps the
        // callback from touching a dead object, and ends the polling.
        if (engine::World::Find<AdConfig>() != this) return;
        ++waits_;
        // Equality makes this a single attempt. If the packaged table is not ready either, the
        // chosen provider stays and polling goes on.
        if (waits_ == RemoteWaitTicks) {
            auto local = std::make_unique<DefaultConfig>();
            local->Init();
            if (local->Ready()) {
                engine::Log::Debug(TAG, "Init...AdConfig, local config ready.");
                remoteConfig_ = std::move(local);
            }
        }
        Check();
    });
}

void AdConfig::Parse() {
    // Keeps names whose value is a nonzero integer, in the order of the string: "a=1;b=0;c=x;d=-2"
    // adds a and d.
    auto names = [this](const char* key, std::vector<std::string>& list, const char* what) {
        for (auto& [name, value] : OrderedOpts(remoteConfig_->GetValue(key))) {
            int n = 0;
            if (!ParseInt(value, n) || n == 0) continue;
            engine::Log::Debug(TAG, what, name, ", state: ", n);
            list.push_back(name);
        }
    };
    names("ad_provider", providers, "OnInit ad provider = ");
    names("adm_provider", mediation_providers, "OnInit mediation provider = ");
    names("ad_break", adBreaks, "OnInit ad break = ");

    auto app = GetOpts("app_opts");
    force_redirect = GetOptAsInt(app, "force_redirect", 0);
    redirect_url = GetOptAsString(app, "redirect_url", "");
    // Switches turn on for exactly 1, so 2 or unreadable text means off.
    adSwitchMenu = GetOptAsInt(app, "switch_menu", 0) == 1;
    adAfterRate = GetOptAsInt(app, "ad_after_rate", 0) == 1;
    adResume = GetOptAsInt(app, "resume_ad", 0);

    auto ad = GetOpts("ad_opts");
    showBanner = GetOptAsInt(ad, "banner_on", 0) == 1;
    showInterstitial = GetOptAsInt(ad, "full_on", 0) == 1;
    showRewardedVideo = GetOptAsInt(ad, "rewardedvideo_on", 0) == 1;
    showRewardedInti = GetOptAsInt(ad, "rvfull_on", 0) == 1;
    showOpen = GetOptAsInt(ad, "open_on", 0) == 1;
    skip_version = GetOptAsString(ad, "skip_version", "");
    // The fields' own values serve as defaults, so an absent or unreadable option leaves them
    // unchanged.
    retry_times = GetOptAsInt(ad, "retry_times", retry_times);
    retry_interval = GetOptAsInt(ad, "retry_interval", retry_interval);
    bannerType = GetOptAsInt(ad, "banner_type", 0);

    auto full = GetOpts("full_opts_extra");
    video_menu = GetOptAsInt(full, "video_menu", 10);
    show_delay = GetOptAsInt(full, "delay", 0);
    show_interval = GetOptAsInt(full, "times", 0);
    show_cd = GetOptAsInt(full, "cd", 0);
    full_mode = GetOptAsInt(full, "full_mode", 0);

    engine::Log::Debug(TAG, "Init...AdConfig, remoteConfig config ready. moed:", static_cast<int>(remoteConfig_->GetMode()));
    // Set before the broadcast, so handlers that look at `ready` find it true and the fields
    // filled.
    ready = true;
    services::Messenger::Broadcast(MESSAGE_ADCONFIG_READY);
}

// Asks the provider, not `ready`: between two checks it can be true while Parse has yet to fill
// the fields.
bool AdConfig::RemoteConfigReady() const { return remoteConfig_ && remoteConfig_->Ready(); }

std::map<std::string, std::string> AdConfig::GetOpts(const std::string& key) const {
    if (!RemoteConfigReady()) return {};
    return ParserParams2Dict(remoteConfig_->GetValue(key));
}

// Unlike OrderedOpts, this keeps repeated and empty names: "a=1;b=2=3;=x;a=4" gives a=1, an empty
// name with x, and a=4. The second item falls out for its extra '='.
std::vector<std::pair<std::string, std::string>> AdConfig::ParserParams(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> out;
    ForEachItem(text, [&out](const std::string& item) {
        std::size_t eq = item.find('=');
        // Exactly two parts: one "=".
        if (eq != std::string::npos && item.find('=', eq + 1) == std::string::npos)
            out.emplace_back(item.substr(0, eq), item.substr(eq + 1));
    });
    return out;
}

std::map<std::string, std::string> AdConfig::ParserParams2Dict(const std::string& text) {
    std::map<std::string, std::string> out;
    for (auto& [name, value] : OrderedOpts(text)) out[name] = value;
    return out;
}

int AdConfig::GetOptAsInt(const std::map<std::string, std::string>& opts, const std::string& key, int defaultValue) {
    auto it = opts.find(key);
    int v = 0;
    return it != opts.end() && ParseInt(it->second, v) ? v : defaultValue;
}

std::string AdConfig::GetOptAsString(const std::map<std::string, std::string>& opts, const std::string& key,
                                     const std::string& defaultValue) {
    auto it = opts.find(key);
    return it == opts.end() ? defaultValue : it->second;
}

double AdConfig::GetOptAsDoublt(const std::map<std::string, std::string>& opts, const std::string& key, int defaultValue) {
    auto it = opts.find(key);
    double v = 0;
    return it != opts.end() && services::ParseWholeNumber(it->second, v) ? v : defaultValue;
}

// `defaultValue` counts only while the provider is not ready; after that its answer is returned as
// it comes, so HasKey is the way to tell a missing key.
double AdConfig::DoubleValue(const std::string& key, double defaultValue) const {
    return RemoteConfigReady() ? remoteConfig_->DoubleValue(key) : defaultValue;
}
bool AdConfig::BoolValue(const std::string& key, bool defaultValue) const {
    return RemoteConfigReady() ? remoteConfig_->BoolValue(key) : defaultValue;
}
std::string AdConfig::StringValue(const std::string& key, const std::string& defaultValue) const {
    return RemoteConfigReady() ? remoteConfig_->StringValue(key) : defaultValue;
}
int AdConfig::IntVal(const std::string& key, int defaultValue) const {
    // The cast drops the fraction: 2.9 becomes 2.
    return static_cast<int>(DoubleValue(key, defaultValue));
}
bool AdConfig::HasKey(const std::string& key) const { return RemoteConfigReady() && remoteConfig_->HasKey(key); }

std::string AdConfig::GetRemoteString(const std::string& key, const std::string& defaultValue) {
    auto it = Overrides().find(key);
    if (it != Overrides().end()) return it->second;
    return Instance().StringValue(key, defaultValue);
}

int AdConfig::GetRemoteInt(const std::string& key, int defaultValue) {
    auto it = Overrides().find(key);
    // An override that is not an integer yields `defaultValue`; the provider is not consulted for
    // that key.
    if (it != Overrides().end()) {
        int v = 0;
        return ParseInt(it->second, v) ? v : defaultValue;
    }
    return Instance().IntVal(key, defaultValue);
}

void AdConfig::SetRemoteValue(const std::string& key, const std::string& value) { Overrides()[key] = value; }

// Drops overrides and instance alike, whereas ResetInstance keeps the overrides. Either way the
// next Instance() call builds one that needs Init again.
void AdConfig::Clear() {
    Overrides().clear();
    engine::World::Drop<AdConfig>();
}

void AdConfig::ResetInstance() { engine::World::Drop<AdConfig>(); }
