// Self-promotion: the studio's other apps, described by a campaign
// configuration (JSON) from the services server, with their pictures and
// icons downloaded once into the file cache. The registry hands out the
// campaign for the self-promotion interstitial, the exit prompt and the gift
// icon, each rotated on use.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"

struct SelfAdAsset {
    static constexpr const char* AD_ASSET_DOWNLOAD_COMPLETED = "AD_ASSET_DOWNLOAD_COMPLETED";
    std::string id;        // the campaign's package name
    std::string assetUrl;  // the remote address, then the local file once it is on disk
    int priority = 1;
    bool isLoaded = false;
    std::string ToString() const;
};

struct SelfAdCampaign {
    std::vector<std::shared_ptr<SelfAdAsset>> assetsPortrait, assetsLandscape, assetsIcon;
    std::string id, title, desc, url;
    int priority = 0, reward = 0;
    bool packageInstalled = false;

    std::string GetIconUnit();
    std::string GetInterstitial(bool isPortrait) const;
    bool IsPortraitLoaded();
    bool IsLandscapeLoaded();
    bool IsIconLoaded();
    bool IsInterstitialLoaded(bool isPortrait) { return isPortrait ? IsPortraitLoaded() : IsLandscapeLoaded(); }

private:
    bool portraitLoaded_ = false, landscapeLoaded_ = false, iconLoaded_ = false;
};

class SelfAd {
public:
    static constexpr engine::World::Place kWorldPlace{"SelfAd", engine::World::Floor::Services, engine::World::Kind::Game, 20};
    // The game's own identifier: its own campaign and icons are never shown.
    static constexpr const char* APP_ID = "org.spider.solitaire";
    // Built-in endpoints on the services server, used where the configuration names none.
    static constexpr const char* conf_url = "/v1/campaigns";
    static constexpr const char* icon_url = "/v1/content/";
    static constexpr const char* pic_url = "/v1/content/";

    static SelfAd& Instance();
    static void ResetInstance();

    void Init(const std::string& confUrl, const std::string& iconUrl, const std::string& picUrl);
    bool IsInit() const { return isInit_; }

    std::shared_ptr<SelfAdCampaign> GetInterstitial(bool isPortrait);
    bool TryGetAdCampaign(const std::string& id, bool isPortrait, std::shared_ptr<SelfAdCampaign>& campaign);
    bool InterstitialReady(bool isPortrait);
    const std::vector<std::shared_ptr<SelfAdCampaign>>& Campaigns() const { return selfAdUnitList_; }

    // Reads a campaign configuration; false (nothing added) for one that is
    // not a JSON object of the expected shape. Entries with an unsafe file
    // name, a missing id or a link that is not a web address are skipped.
    bool OnFetchConfig(const std::string& content);

    // A file name from a server answer: letters, digits, "_", "-", "." only,
    // no leading dot, no "..": it is appended to an address and nothing else.
    static bool IsSafeFileName(const std::string& name);
    // A link the desktop may open: "http://" or "https://" and no blanks or controls.
    static bool IsWebLink(const std::string& url);

    // Opens a campaign's link; tests replace it (none: the desktop's opener).
    std::function<void(const std::string&)> linkOpener;

private:
    std::shared_ptr<SelfAdAsset> Fetch(const std::string& url, int priority, const std::string& id);
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

public:
    ~SelfAd() { *alive_ = false; }

    std::vector<std::shared_ptr<SelfAdCampaign>> selfAdUnitList_;
    bool isInit_ = false, isPortraitReady_ = false, isLandscapeReady_ = false;
    std::string mConfUrl_, mIconUrl_, mPicUrl_;
};

// The only installed app this desktop build knows is itself.
class PackageInstalledUtils {
public:
    static bool IsInstalled(const std::string& packageName);
};

class KivSelfAdUtils {
public:
    // Opens the campaign's link with the desktop's opener (xdg-open), as one
    // argument and never through a shell; nothing for no campaign or a link
    // that is not a web address.
    static void OpenAd(const SelfAdCampaign* campaign);
};
