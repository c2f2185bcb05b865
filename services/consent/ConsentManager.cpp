/*
 * Decides whether the player must be asked for consent, has the question shown and stores the
 * answer. GetConsentStatus works the status out afresh on each call from the region and the stored
 * purposes, so the object itself holds no status. CheckConsentInformation either reports that
 * status at once or parks the caller's callback in pending_ and calls the presenter. Answer then
 * writes the preferences, reports to the analytics and releases the callback.
 */
#include "services/consent/ConsentManager.h"

#include <cstdlib>
#include <memory>

#include "engine/core/Log.h"
#include "engine/store/PlayerPrefs.h"
#include "services/analytics/AnalyticsManager.h"

namespace {
// Installed by the screens.
struct Presenter {
    static constexpr engine::World::Place kWorldPlace{"the consent presenter", engine::World::Floor::Services, engine::World::Kind::Game, 17, engine::World::Life::Rebuilt};
    std::function<void()> show;
};
const char* const kEeaAndUk[] = {"AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE", "IT",
                                 "LV", "LT", "LU", "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "IS", "LI", "NO",
                                 "GB", "UK"};
const char* const APPLIES = "IABTCF_gdprApplies";
const char* const PURPOSES = "IABTCF_PurposeConsents";

void Report(const char* event, const char* key, const char* value) {
    AnalyticsManager::Instance().OnEvent(event, AnalyticsManager::Params{{key, value}});
}
}  // namespace

ConsentManager& ConsentManager::Instance() {
    if (auto* c = engine::World::Find<ConsentManager>()) return *c;
    return engine::World::Put(std::unique_ptr<ConsentManager>(new ConsentManager()));
}
void ConsentManager::ResetInstance() {
    engine::World::Drop<ConsentManager>();
    // The presenter lives in the world apart from the manager, so dropping the manager alone would
    // leave it installed.
    presenter = nullptr;
}

std::function<void()>& ConsentManager::presenter = engine::World::Get<Presenter>().show;

std::string ConsentManager::Region() {
    std::string r = engine::PlayerPrefs::GetString(REGION_KEY, "");
    if (!r.empty()) return r;
    // The first variable that is set and not empty decides, even when it names no country: with
    // LC_ALL as "C" the region is empty whatever LANG says.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string s(v);  // "de_DE.UTF-8"
        auto us = s.find('_');
        // In "de_DE.UTF-8" the '_' is at 2, so the two letters from 3 are taken: "DE". "de_D" has
        // 4 characters, fewer than 2 + 3, and gives an empty region.
        if (us == std::string::npos || us + 3 > s.size()) return {};
        return s.substr(us + 1, 2);
    }
    return {};
}

bool ConsentManager::RegionNeedsConsent(const std::string& iso) {
    std::string up;
    for (char c : iso) up += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    for (const char* c : kEeaAndUk)
        if (up == c) return true;
    return false;
}

int ConsentManager::GetConsentStatus() const {
    if (!RegionNeedsConsent(Region())) return NotRequired;
    // Obtained means answered, not accepted: a refusal stores its zeros under the same key, so
    // CanRequestAds holds after it too. HasUserConsent tells the two apart.
    return engine::PlayerPrefs::HasKey(PURPOSES) ? Obtained : Required;
}

bool ConsentManager::HasUserConsent() const {
    const std::string s = engine::PlayerPrefs::GetString(PURPOSES, "");
    // Only the first purpose is looked at; Answer writes all ten alike.
    bool yes = !s.empty() && s[0] == '1';
    engine::Log::Debug("[Kiv] HasUserConsent:", yes);
    return yes;
}

bool ConsentManager::CanRequestAds() const {
    int s = GetConsentStatus();
    return s == NotRequired || s == Obtained;
}

void ConsentManager::CheckConsentInformationByRemoteConfig(std::function<void(int)> onResult) {
    // The configured variant is the same check here: the law does not depend on the configuration.
    CheckConsentInformation(std::move(onResult));
}

void ConsentManager::CheckConsentInformation(std::function<void(int)> onResult) {
    engine::Log::Debug("[Kiv] UmpManager ConsentInformationUpdate");
    if (start_) start_();
    const int status = GetConsentStatus();
    if (status == NotRequired) {
        engine::PlayerPrefs::SetInt(APPLIES, 0);
        Report("cmp_pop_show", "result", "not_request");
        Report("cmp_pop_status", "action", "not_request");
        if (onResult) onResult(NotRequired);
        return;
    }
    if (status == Obtained) {
        if (onResult) onResult(Obtained);
        return;
    }
    if (!presenter) {
        // No dialog in this program (a tool): nothing is asked and nothing is requested.
        Report("cmp_pop_show", "result", "show_fail");
        if (onResult) onResult(Required);
        return;
    }
    pending_ = std::move(onResult);
    presenter();
}

void ConsentManager::Answer(bool accepted) {
    engine::PlayerPrefs::SetInt(APPLIES, 1);
    // Ten purposes, all given or all refused.
    engine::PlayerPrefs::SetString(PURPOSES, accepted ? "1111111111" : "0000000000");
    engine::PlayerPrefs::Save();
    Report("cmp_pop_show", "result", "show_success");
    Report("cmp_pop_status", "action", "obtained");
    // The callback is taken out before it runs, so Waiting() is already false inside it and a new
    // check started there can park its own.
    auto cb = std::move(pending_);
    pending_ = nullptr;
    if (cb) cb(Obtained);
}

void ConsentManager::Reset() {
    engine::PlayerPrefs::DeleteKey(PURPOSES);
    engine::PlayerPrefs::DeleteKey(APPLIES);
    engine::PlayerPrefs::Save();
}
