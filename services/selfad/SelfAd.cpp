/*
 * Turns a downloaded JSON text into a list of campaigns whose icons and pictures fill in later,
 * and picks from that list on request. Init starts the configuration download and its answer goes
 * to OnFetchConfig, which calls Fetch for the icons and pictures it accepts. Fetch returns an
 * asset at once, already loaded if the file is cached, otherwise marked loaded by the download's
 * callback. Campaigns hold these assets by shared pointer, so a finished download shows in the
 * next query without the list being touched. Until a configuration has been read, the queries find
 * an empty list.
 */
#include "services/selfad/SelfAd.h"

#include <spawn.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "services/selfad/AssetDownloader.h"
#include "services/util/Messenger.h"

extern char** environ;

namespace {
template <typename... Args>
void Debug(const Args&... args) {
    engine::Log::Debug("[Kiv] ", args...);
}

// "file,priority[,package]": the parts of an entry.
struct Entry {
    std::string file, package;
    int priority = 1;
    bool ok = false;
};
// Cuts at every comma and keeps empty parts: "a.png,5,org.x" gives priority 5 and package org.x,
// while "a.png,,org.x" leaves the priority at 1. Parts after the third are ignored. Callers must
// check ok before using the rest.
Entry Split(const std::string& text) {
    Entry e;
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    e.file = parts[0];
    if (parts.size() > 1 && !parts[1].empty()) {
        // A priority that is not a small decimal number makes the entry unusable.
        if (parts[1].size() > 6 || parts[1].find_first_not_of("0123456789") != std::string::npos) return e;
        // At most six digits get here, so the value is no more than 999999, which fits an int and
        // keeps stoi from throwing.
        e.priority = std::stoi(parts[1]);
    }
    if (parts.size() > 2) e.package = parts[2];
    e.ok = SelfAd::IsSafeFileName(e.file);
    return e;
}

// A missing key passes, as the lists are optional. Checking each element here lets OnFetchConfig
// call get<std::string>() later without a type error being thrown.
bool StringList(const nlohmann::json& j, const char* key) {
    if (!j.contains(key)) return true;
    if (!j[key].is_array()) return false;
    for (auto& v : j[key])
        if (!v.is_string()) return false;
    return true;
}

// Moves the asset it returns to the back, so repeated calls go round the loaded ones. With A not
// loaded, [A, B, C] returns B and becomes [A, C, B]; the next call returns C and leaves [A, B, C].
// Null, with the order unchanged, when none is loaded.
std::shared_ptr<SelfAdAsset> FirstLoadedRotated(std::vector<std::shared_ptr<SelfAdAsset>>& list) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]->isLoaded) {
            auto a = list[i];
            list.erase(list.begin() + static_cast<long>(i));
            list.push_back(a);
            return a;
        }
    return nullptr;
}

bool AnyLoaded(const std::vector<std::shared_ptr<SelfAdAsset>>& list) {
    for (auto& a : list)
        if (a->isLoaded) return true;
    return false;
}
}  // namespace

std::string SelfAdAsset::ToString() const {
    return "SelfAdAsset id: " + id + ", assetUrl: " + assetUrl + ", isLoaded: " + (isLoaded ? "True" : "False") +
           ", priority: " + std::to_string(priority);
}

std::string SelfAdCampaign::GetIconUnit() {
    auto a = FirstLoadedRotated(assetsIcon);
    if (!a) return {};
    Debug("GetIconUnit ", a->ToString());
    return a->assetUrl;
}

// Picks at random among the loaded pictures and leaves the lists in order, unlike the icon
// rotation.
std::string SelfAdCampaign::GetInterstitial(bool isPortrait) const {
    std::vector<std::string> loaded;
    for (auto& a : isPortrait ? assetsPortrait : assetsLandscape)
        if (a->isLoaded) loaded.push_back(a->assetUrl);
    if (loaded.empty()) return {};
    static std::mt19937 rng{std::random_device{}()};
    // The distribution includes both ends, hence size() - 1; the empty check above keeps that from
    // wrapping round.
    return loaded[std::uniform_int_distribution<std::size_t>(0, loaded.size() - 1)(rng)];
}

// A yes is remembered, so later calls stay true whatever the assets say. An installed package
// never sets the flag. The landscape and icon versions work the same way.
bool SelfAdCampaign::IsPortraitLoaded() {
    if (!packageInstalled && AnyLoaded(assetsPortrait)) portraitLoaded_ = true;
    return portraitLoaded_;
}
bool SelfAdCampaign::IsLandscapeLoaded() {
    if (!packageInstalled && AnyLoaded(assetsLandscape)) landscapeLoaded_ = true;
    return landscapeLoaded_;
}
bool SelfAdCampaign::IsIconLoaded() {
    if (!packageInstalled && AnyLoaded(assetsIcon)) iconLoaded_ = true;
    return iconLoaded_;
}

SelfAd& SelfAd::Instance() { return engine::World::Get<SelfAd>(); }

void SelfAd::ResetInstance() { engine::World::Drop<SelfAd>(); }

bool SelfAd::IsSafeFileName(const std::string& name) {
    if (name.empty() || name.size() > 128 || name[0] == '.' || name.find("..") != std::string::npos) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

bool SelfAd::IsWebLink(const std::string& url) {
    if (url.size() > 2048) return false;
    const std::size_t scheme = url.rfind("https://", 0) == 0 ? 8 : url.rfind("http://", 0) == 0 ? 7 : 0;
    if (scheme == 0 || url.size() == scheme) return false;
    // Read as unsigned, bytes from 0x80 up, as in UTF-8 text, are not negative and so not taken
    // for controls.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

// isInit_ is set before the request goes out, so a later call returns at once even if the download
// failed. Each empty address falls back to its built-in endpoint separately.
void SelfAd::Init(const std::string& confUrl, const std::string& iconUrl, const std::string& picUrl) {
    if (isInit_) return;
    isInit_ = true;
    mConfUrl_ = confUrl.empty() ? conf_url : confUrl;
    mIconUrl_ = iconUrl.empty() ? icon_url : iconUrl;
    mPicUrl_ = picUrl.empty() ? pic_url : picUrl;
    // The callback keeps its own share of the flag, so it can still read it when this object, and
    // with it `this`, is gone.
    std::shared_ptr<bool> alive = alive_;
    AssetDownloader::Instance().DownloadContent(mConfUrl_, 0, 3, [this, alive](const std::string& content) {
        if (!*alive) return;  // a registry of an earlier start
        Debug("AdSdk selfad DownloadContent content: ", content);
        OnFetchConfig(content);
    });
}

std::shared_ptr<SelfAdAsset> SelfAd::Fetch(const std::string& url, int priority, const std::string& id) {
    auto asset = std::make_shared<SelfAdAsset>();
    asset->id = id;
    asset->assetUrl = url;
    asset->priority = priority;
    AssetDownloader& d = AssetDownloader::Instance();
    const std::string cached = d.GetCachedAssetFilePath(url);
    if (!cached.empty()) {
        asset->assetUrl = cached;
        asset->isLoaded = true;
        return asset;
    }
    // Weak, so a queued download does not keep its asset alive. An icon whose package has no
    // campaign is released when OnFetchConfig ends, and this callback then does nothing.
    std::weak_ptr<SelfAdAsset> weak = asset;
    d.DownloadFile(url, 2.5f, 1, [weak](const std::string& path) {
        auto a = weak.lock();
        if (!a) return;
        // Both fields change before the broadcast, so a listener sees the local path with isLoaded
        // true.
        a->assetUrl = path;
        a->isLoaded = true;
        services::Messenger::Broadcast<std::shared_ptr<SelfAdAsset>>(SelfAdAsset::AD_ASSET_DOWNLOAD_COMPLETED, a);
    });
    return asset;
}

// The top level is checked before the first Fetch, so a rejected configuration starts no download.
// Leaving out "icon" or "app" is accepted. A second call adds to the campaigns already listed.
bool SelfAd::OnFetchConfig(const std::string& content) {
    if (content.empty()) return false;
    // With exceptions off, a syntax error gives a discarded value, which is tested first below.
    nlohmann::json j = nlohmann::json::parse(content, nullptr, false);
    std::string why;
    if (j.is_discarded()) why = "not JSON";
    else if (!j.is_object()) why = "not a JSON object";
    else if (!StringList(j, "icon")) why = "\"icon\" is not a list of texts";
    else if (j.contains("app") && !j["app"].is_array()) why = "\"app\" is not a list";
    if (!why.empty()) {
        engine::Log::Error("[Kiv] SelfAd FromJson ex : ", why, " ,content : ", content.substr(0, 200));
        return false;
    }
    // Icons are gathered by package first, because each "app" entry further down looks up its own
    // by id.
    std::map<std::string, std::vector<std::shared_ptr<SelfAdAsset>>> icons;
    if (j.contains("icon"))
        for (auto& v : j["icon"]) {
            Entry e = Split(v.get<std::string>());
            if (!e.ok) {
                engine::Log::Warning("[Kiv] SelfAd icon entry skipped: ", v.get<std::string>());
                continue;
            }
            if (e.package == APP_ID) continue;
            auto asset = Fetch(mIconUrl_ + e.file, e.priority, e.package);
            Debug("SelfAd OnFetchConfig ", asset->ToString());
            icons[e.package].push_back(asset);
        }
    if (!j.contains("app")) return true;
    for (auto& a : j["app"]) {
        // A missing or wrongly typed field reads as "" or 0, so a campaign without title or
        // priority is still accepted.
        auto text = [&](const char* key) { return a.contains(key) && a[key].is_string() ? a[key].get<std::string>() : ""; };
        auto number = [&](const char* key) { return a.contains(key) && a[key].is_number_integer() ? a[key].get<int>() : 0; };
        std::string bad;
        if (!a.is_object()) bad = "not an object";
        else if (text("id").empty()) bad = "no id";
        else if (!IsWebLink(text("url"))) bad = "the link is not a web address";
        else if (!StringList(a, "portrait_pic") || !StringList(a, "lanscape_pic")) bad = "pictures are not lists of texts";
        if (!bad.empty()) {
            engine::Log::Warning("[Kiv] SelfAd campaign skipped: ", bad);
            continue;
        }
        if (text("id") == APP_ID) continue;
        auto c = std::make_shared<SelfAdCampaign>();
        c->id = text("id");
        c->url = text("url");
        c->title = text("title");
        c->desc = text("desc");
        c->priority = number("priority");
        c->reward = number("reward");
        c->packageInstalled = PackageInstalledUtils::IsInstalled(c->id);
        // The pointers are copied, so an icon that finishes later is marked in the campaign too.
        // An id without icons gets an empty list.
        c->assetsIcon = icons[c->id];
        // An installed app stays in the list but fetches no pictures, since its loaded checks
        // cannot turn true.
        if (!c->packageInstalled) {
            for (const char* key : {"portrait_pic", "lanscape_pic"}) {
                if (!a.contains(key)) continue;
                auto& list = std::string(key) == "portrait_pic" ? c->assetsPortrait : c->assetsLandscape;
                for (auto& v : a[key]) {
                    Entry e = Split(v.get<std::string>());
                    if (!e.ok) {
                        engine::Log::Warning("[Kiv] SelfAd picture entry skipped: ", v.get<std::string>());
                        continue;
                    }
                    list.push_back(Fetch(mPicUrl_ + e.file, e.priority, c->id));
                }
            }
        }
        selfAdUnitList_.push_back(c);
    }
    return true;
}

bool SelfAd::InterstitialReady(bool isPortrait) {
    bool& ready = isPortrait ? isPortraitReady_ : isLandscapeReady_;
    if (!ready)
        for (auto& c : selfAdUnitList_)
            if (c->IsInterstitialLoaded(isPortrait)) ready = true;
    return ready;
}

// Rotates like the icons: with X and Y both loaded, successive calls return X, Y, X. Campaigns not
// yet loaded are passed over.
std::shared_ptr<SelfAdCampaign> SelfAd::GetInterstitial(bool isPortrait) {
    for (std::size_t i = 0; i < selfAdUnitList_.size(); ++i)
        if (selfAdUnitList_[i]->IsInterstitialLoaded(isPortrait)) {
            auto c = selfAdUnitList_[i];
            selfAdUnitList_.erase(selfAdUnitList_.begin() + static_cast<long>(i));
            selfAdUnitList_.push_back(c);
            return c;
        }
    return nullptr;
}

// The first campaign with this id decides; if it is not ready the search ends. `campaign` is null
// whenever the result is false, and the list is not rotated.
bool SelfAd::TryGetAdCampaign(const std::string& id, bool isPortrait, std::shared_ptr<SelfAdCampaign>& campaign) {
    campaign = nullptr;
    for (auto& c : selfAdUnitList_) {
        if (c->id != id) continue;
        if (c->packageInstalled || !c->IsIconLoaded() || !c->IsInterstitialLoaded(isPortrait)) break;
        Debug("TryGetAdCampaign id: ", id, ", IsIconLoaded: ", c->IsIconLoaded(),
              ", IsInterstitialLoaded: ", c->IsInterstitialLoaded(isPortrait), ", isPortrait: ", isPortrait);
        campaign = c;
        return true;
    }
    Debug("TryGetAdCampaign id: ", id, " not found!");
    return false;
}

bool PackageInstalledUtils::IsInstalled(const std::string& packageName) {
    if (packageName == SelfAd::APP_ID) return true;
    Debug("Not Installed : ", packageName);
    return false;
}

void KivSelfAdUtils::OpenAd(const SelfAdCampaign* campaign) {
    if (!campaign) return;
    if (!SelfAd::IsWebLink(campaign->url)) {
        engine::Log::Warning("[Kiv] not opened, not a web address: ", campaign->url.substr(0, 200));
        return;
    }
    if (SelfAd::Instance().linkOpener) return SelfAd::Instance().linkOpener(campaign->url);
    // The link is one argument of a fixed program; no shell ever reads it.
    std::string url = campaign->url;
    // waitpid blocks until the opener exits, so this runs on a thread of its own; waiting also
    // reaps the child. The address is captured by value because the campaign may be gone by then.
    std::thread([url] {
        pid_t pid = 0;
        const char* argv[] = {"xdg-open", url.c_str(), nullptr};
        if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            engine::Log::Warning("[Kiv] no xdg-open to open ", url);
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
}
