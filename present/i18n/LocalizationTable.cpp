#include "present/i18n/LocalizationTable.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

bool LocalizationTable::Load(const std::string& resourceName) {
    std::optional<std::string> text = engine::Resources::LoadText(resourceName);
    if (!text) {
        engine::Log::Error("LocalizationTable: no resource ", resourceName);
        entries_.clear();
        loaded_ = false;
        return false;
    }
    return LoadFromText(*text);
}

bool LocalizationTable::LoadFromText(const std::string& json) {
    entries_.clear();
    loaded_ = false;
    reportedMissing_.clear();
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Error("LocalizationTable: the table is not a JSON object");
        return false;
    }
    for (const auto& [key, row] : doc.items()) {
        if (!row.is_object()) {
            engine::Log::Warning("LocalizationTable: key ", key, " has no language map");
            continue;
        }
        auto& cells = entries_[key];
        for (const auto& [language, value] : row.items()) {
            if (value.is_string()) {
                cells[language] = value.get<std::string>();
            } else {
                engine::Log::Warning("LocalizationTable: ", key, "/", language, " is not a text");
            }
        }
    }
    loaded_ = true;
    return true;
}

void LocalizationTable::SetCurrentLanguage(const std::string& id) {
    if (id == current_) return;
    current_ = id;
    // A listener may register or remove listeners; walk a copy.
    std::vector<Callback> calls;
    calls.reserve(listeners_.size());
    for (const auto& [handle, callback] : listeners_) calls.push_back(callback);
    for (const auto& callback : calls) {
        if (callback) callback();
    }
}

std::optional<std::string> LocalizationTable::Find(const std::string& key, const std::string& language) const {
    auto row = entries_.find(key);
    if (row == entries_.end()) return std::nullopt;
    auto cell = row->second.find(language);
    if (cell == row->second.end()) return std::nullopt;
    return cell->second;
}

std::string LocalizationTable::Get(const std::string& key) const {
    if (auto text = Find(key, current_)) return *text;
    // Each gap is reported once, so a text read every frame does not flood the log.
    if (auto text = Find(key, FALLBACK_LANGUAGE)) {
        if (reportedMissing_.insert(current_ + "/" + key).second)
            engine::Log::Warning("LocalizationTable: no ", current_, " text for key ", key, ", using English");
        return *text;
    }
    if (reportedMissing_.insert(key).second) engine::Log::Warning("LocalizationTable: no text for key ", key);
    return {};
}

int LocalizationTable::AddChangedListener(Callback callback) {
    static int nextHandle = 1;  // only keeps handles apart; nothing reads its value
    int handle = nextHandle++;
    listeners_[handle] = std::move(callback);
    return handle;
}

void LocalizationTable::RemoveChangedListener(int handle) { listeners_.erase(handle); }
