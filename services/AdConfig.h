// The remote configuration of the services: which networks run, which ad
// formats are on, the pacing of full-screen advertisements, retries, and the
// option groups other parts read. One provider is chosen at start-up; the
// packaged table takes over when it has no values after ten seconds.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "services/config/RemoteConfigProvider.h"

class AdConfig {
public:
    static constexpr int FULL_MODE_TIMES = 0, FULL_MODE_CD = 1;
    static constexpr int BANNER_TYPE_ADAPTIVE = 0, BANNER_TYPE_STANDARD = 1, BANNER_TYPE_SMART = 2;
    static constexpr int RemoteWaitTicks = 10;
    static constexpr const char* MESSAGE_ADCONFIG_READY = "MESSAGE_ADCONFIG_READY";

    static AdConfig& Instance();
    static constexpr engine::World::Place kWorldPlace{"AdConfig", engine::World::Floor::Services, engine::World::Kind::Game, 14};

    std::vector<std::string> providers;
    std::vector<std::string> mediation_providers;
    int rate_pop = 0;
    std::string redirect_url;
    int force_redirect = 0;
    bool adSwitchMenu = false;
    bool adAfterRate = false;
    int adResume = 0;
    bool showBanner = false;
    bool showInterstitial = false;
    bool showRewardedInti = false;
    bool showRewardedVideo = false;
    bool showOpen = false;
    int retry_times = 0;
    int retry_interval = 0;
    std::string skip_version;
    int bannerType = 0;
    int video_menu = 10;
    int show_interval = 3;
    int show_delay = 0;
    int show_cd = 0;
    int full_mode = 0;
    std::vector<std::string> adBreaks;
    int forChildAge = 0;
    bool isInit = false;
    bool ready = false;

    // Once only: the candidates in order; the one of the wanted mode is used.
    void Init(std::vector<std::unique_ptr<RemoteConfigProvider>> remotes);
    void SetAvailableRemotes(std::vector<std::unique_ptr<RemoteConfigProvider>> remotes);
    void SetDefaultValue();
    bool RemoteConfigReady() const;
    RemoteConfigProvider* Provider() const { return remoteConfig_.get(); }

    std::map<std::string, std::string> GetOpts(const std::string& key) const;
    static std::map<std::string, std::string> ParserParams2Dict(const std::string& text);
    static std::vector<std::pair<std::string, std::string>> ParserParams(const std::string& text);
    static int GetOptAsInt(const std::map<std::string, std::string>& opts, const std::string& key, int defaultValue);
    static std::string GetOptAsString(const std::map<std::string, std::string>& opts, const std::string& key,
                                      const std::string& defaultValue);
    static double GetOptAsDoublt(const std::map<std::string, std::string>& opts, const std::string& key, int defaultValue);

    double DoubleValue(const std::string& key, double defaultValue) const;
    bool BoolValue(const std::string& key, bool defaultValue) const;
    std::string StringValue(const std::string& key, const std::string& defaultValue) const;
    int IntVal(const std::string& key, int defaultValue) const;
    bool HasKey(const std::string& key) const;

    // The game's plain queries: a value set by a test or tool first, then the configuration.
    static std::string GetRemoteString(const std::string& key, const std::string& defaultValue);
    static int GetRemoteInt(const std::string& key, int defaultValue);
    static void SetRemoteValue(const std::string& key, const std::string& value);  // tests and tools
    // Forgets everything: overrides, providers, parsed values (tests).
    static void Clear();
    // Forgets the providers and parsed values, keeping the set values (a restart).
    static void ResetInstance();

private:
    AdConfig() = default;
    void Check();
    void Parse();
    std::vector<std::unique_ptr<RemoteConfigProvider>> availableRemotes_;
    std::unique_ptr<RemoteConfigProvider> remoteConfig_;
    int waits_ = 0;
    bool chosen_ = false;
};
