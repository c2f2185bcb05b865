// The network adapter that speaks to the studio's services server: every
// format's unit id names a route /v1/ads/{id} answering one house
// advertisement ({"id", "picture", "duration"}, or "frames" and
// "frame_seconds" for a short animation). Its pictures come from the
// server's content and are cached on disk; an advertisement counts as
// loaded once they are all there. Loads run on worker threads;
// failed loads are retried with growing intervals on the game's clock, each
// show is followed by a new load, and every step is reported as an AdEvent.
// A shown advertisement plays for its duration (a rewarded video pays only
// then) unless it is closed first.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "services/ads/AdBase.h"

namespace engine {
class Node;
}

class AdServerAdapter : public AdBase {
public:
    explicit AdServerAdapter(std::string networkName) : name_(std::move(networkName)) {}
    ~AdServerAdapter() override;

    std::string ToString() const override { return name_; }
    void OnInit() override;
    void OnRequestBanner() override { Load(kBanner); }
    void OnRequestInterstitial() override { Load(kInterstitial); }
    void OnRequestVideo() override { Load(kVideo); }
    void OnRequestRewardedInti() override { Load(kRewardInti); }
    void OnRequestOpen() override { Load(kOpen); }
    void ShowBanner() override;
    void HideBanner() override;
    void ShowInterstitial() override { Show(kInterstitial); }
    void ShowRewardedVideo() override { Show(kVideo); }
    void ShowRewardedInterstitial() override { Show(kRewardInti); }
    void ShowOpen() override { Show(kOpen); }
    bool IsBannerLoaded() override { return f_[kBanner].loaded; }
    bool IsInterstitalLoaded() override { return f_[kInterstitial].loaded; }
    bool IsVideoLoaded() override { return f_[kVideo].loaded; }
    bool IsOpenLoaded() override { return f_[kOpen].loaded; }
    bool IsRewardedIntiLoaded() override { return f_[kRewardInti].loaded; }
    bool CloseShowing() override;
    bool IsShowing() const override { return view_ != nullptr; }
    void SetMute() override { muted_ = true; }

    // The advertisement on screen, if any (tests, the window's drawing).
    engine::Node* ShowingView() const { return view_; }
    bool getVideoReward = false;

    // A server answer as a house advertisement; false for a malformed one.
    struct HouseAd {
        std::string id, picture;
        double duration = 0;
        std::vector<std::string> frames;  // an animation's pictures, in order
        double frameSeconds = 0.5;
        std::vector<std::string> files;   // the cached pictures (frames, else the picture)
        // The pictures to fetch: the frames, else the one picture.
        std::vector<std::string> Pictures() const;
        double revenue = 0;  // what one showing earns, in USD, as the studio values it
    };
    static constexpr const char* PICTURE_ROUTE = "/v1/content/";
    // The sprite name that draws a picture file.
    static std::string FileSprite(const std::string& path) { return "file:" + path; }
    static bool ParseAd(const std::string& body, HouseAd& ad, std::string& error);

private:
    enum Format { kBanner, kInterstitial, kVideo, kRewardInti, kOpen, kFormats };
    struct FormatState {
        bool loading = false, loaded = false;
        HouseAd ad;
    };
    void Load(Format f);
    void OnLoaded(Format f, int status, const std::string& body, const std::string& error);
    void FetchPictures(Format f, HouseAd ad, std::size_t next);
    void Loaded(Format f, const HouseAd& ad);
    void LoadFailed(Format f, const std::string& why);
    void NextFrame(std::size_t frame);
    void Show(Format f);
    void Hidden(bool watchedToEnd);
    int& Retry(Format f);
    int& Interval(Format f);
    const std::string& Unit(Format f) const;
    void Request(Format f);
    void ReportPaid(Format f, const HouseAd& ad);

    std::string name_;
    FormatState f_[kFormats];
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    engine::Node* view_ = nullptr;
    engine::Node* bannerView_ = nullptr;
    bool bannerPaid_ = true;  // the loaded banner's showing was reported
    Format showing_ = kFormats;
    std::uint64_t showTimer_ = 0, frameTimer_ = 0;
    engine::Node* picture_ = nullptr;
    HouseAd shown_;
    bool muted_ = false;
};
