// The player's privacy consent, asked by our own dialog where the law wants
// it: when the configured region, or else the locale's country, is in the
// EEA or the UK. The answer is stored in the standard TCF keys
// ("IABTCF_gdprApplies", "IABTCF_PurposeConsents"). Advertising starts only
// after the check has ended.
#pragma once

#include <functional>
#include <string>

#include "engine/core/World.h"
class ConsentManager {
public:
    enum Status { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
    static constexpr const char* REGION_KEY = "Services_Region";

    static ConsentManager& Instance();
    static constexpr engine::World::Place kWorldPlace{"ConsentManager", engine::World::Floor::Services, engine::World::Kind::Game, 17};
    static void ResetInstance();

    // The ISO country the player is treated as being in: the region setting,
    // else the country of the locale (LC_ALL, LC_MESSAGES, LANG), else empty.
    static std::string Region();
    static bool RegionNeedsConsent(const std::string& isoCountry);

    // Ends with the status; a required answer not given yet opens the dialog
    // (through the presenter) and ends when the player answers.
    void CheckConsentInformation(std::function<void(int)> onResult);
    void CheckConsentInformationByRemoteConfig(std::function<void(int)> onResult);
    void SetConsentInfoStartCallback(std::function<void()> cb) { start_ = std::move(cb); }
    bool CanRequestAds() const;
    bool HasUserConsent() const;
    int GetConsentStatus() const;
    void Reset();

    // The dialog: shown by the screens layer, which answers through Answer().
    static std::function<void()>& presenter;  // held by the world
    void Answer(bool accepted);
    bool Waiting() const { return static_cast<bool>(pending_); }

private:
    ConsentManager() = default;
    std::function<void(int)> pending_;
    std::function<void()> start_;
};
