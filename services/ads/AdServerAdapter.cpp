/*
 * Runs five advertisement formats through one shared path, with a state slot for each. Load asks
 * the server, OnLoaded checks the answer, FetchPictures gathers its files one after another, and
 * Loaded or LoadFailed reports the outcome. Show takes a loaded full-screen advertisement and
 * starts a timer; either that timer or CloseShowing ends in Hidden, which reports the close and
 * requests the next one. The banner has its own view and stays loaded while shown. Only one
 * full-screen view exists at a time, and delayed callbacks check a shared alive flag before they
 * touch the adapter.
 */
#include "services/ads/AdServerAdapter.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Button.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Image.h"
#include "engine/scene/Text.h"
#include "present/i18n/I18NManager.h"
#include "services/AdSdk.h"
#include "services/selfad/AssetDownloader.h"
#include "services/selfad/SelfAd.h"
#include "services/selfad/SelfAdWrapper.h"
#include "services/ads/AdImpression.h"
#include "services/util/Messenger.h"
#include "services/net/ServicesConnection.h"
#include "services/util/ServicesClock.h"

namespace {
using Event = AdBase::AdEvent;
constexpr double kMaxDuration = 120;  // seconds; a longer "advertisement" is a broken answer
constexpr std::size_t kMaxFrames = 24;
constexpr double kMaxRevenue = 100;   // USD for one showing; more is a broken answer

// What the shared code needs to know about a format, so that Load, Show and Hidden hardly have to
// branch on it.
struct FormatInfo {
    const char* label;  // log prefix
    const char* format;  // the format's name in revenue reports
    Event loaded, failed, opened, showFailed, showSuccess, closed;
};
// Indexed by Format, so the rows must stay in that enum's order. A banner has no show_failed or
// closed event, so its row fills those places with banner_failed.
const FormatInfo kInfo[] = {
    {"Banner", "BANNER", Event::banner_loaded, Event::banner_failed, Event::banner_show, Event::banner_failed, Event::banner_show,
     Event::banner_failed},
    {"Inti", "INTER", Event::interstitial_loaded, Event::interstitial_failed, Event::interstitial_opened,
     Event::interstitial_show_failed, Event::interstitial_show_success, Event::interstitial_closed},
    {"RewardedVideo", "REWARDED", Event::rewardvideo_loaded, Event::rewardvideo_failed, Event::rewardvideo_opened,
     Event::rewardvideo_show_failed, Event::rewardvideo_show_success, Event::rewardvideo_closed},
    {"RewardedInti", "REWARDED_INTER", Event::reward_inti_loaded, Event::reward_inti_failed, Event::reward_inti_opened,
     Event::reward_inti_show_failed, Event::reward_inti_show_success, Event::reward_inti_closed},
    {"OpenAd", "APPOPEN", Event::open_loaded, Event::open_failed, Event::open_opened, Event::open_show_failed,
     Event::open_show_success, Event::open_closed},
};
}  // namespace

// Callbacks still waiting hold their own copy of the flag's pointer, so they can read false after
// the adapter is gone and return without using it. A view in the scene is destroyed through the
// scene; one without a parent belongs to the adapter and is deleted directly.
AdServerAdapter::~AdServerAdapter() {
    *alive_ = false;
    if (showTimer_) services::ServicesClock::Cancel(showTimer_);
    if (frameTimer_) services::ServicesClock::Cancel(frameTimer_);
    if (view_ && view_->Parent()) view_->Destroy();
    else delete view_;
    if (bannerView_) bannerView_->Destroy();
}

// Reads everything into locals and fills the result only after the last check, so a refused answer
// leaves ad untouched and error holding the reason. Only id and duration are required. ad.files is
// not set here but by FetchPictures.
bool AdServerAdapter::ParseAd(const std::string& body, HouseAd& ad, std::string& error) {
    // With exceptions switched off, broken JSON comes back as a discarded value, which the next
    // line turns into an ordinary error.
    nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return error = "not a JSON object", false;
    if (!j.contains("id") || !j["id"].is_string() || j["id"].get_ref<const std::string&>().empty())
        return error = "no id", false;
    if (!j.contains("duration") || !j["duration"].is_number()) return error = "no duration", false;
    const double d = j["duration"].get<double>();
    // Written as a negated range so that a NaN is refused too. 120 passes, while 0 and 120.5 do
    // not.
    if (!(d > 0 && d <= kMaxDuration)) return error = "duration out of range", false;
    if (j.contains("picture") && !j["picture"].is_string()) return error = "picture is not a text", false;
    const std::string picture = j.value("picture", "");
    // A picture is a file of the server's content: a plain name, nothing that walks elsewhere.
    if (!picture.empty() && !SelfAd::IsSafeFileName(picture)) return error = "bad picture name", false;
    std::vector<std::string> frames;
    // A list that is present must be usable: an empty one, or one of 25 frames, refuses the whole
    // advertisement rather than falling back to the picture.
    if (j.contains("frames")) {
        if (!j["frames"].is_array() || j["frames"].empty() || j["frames"].size() > kMaxFrames)
            return error = "frames is not a short list", false;
        for (auto& v : j["frames"]) {
            // Each frame name becomes part of a request path, so it passes the same name check as
            // the picture.
            if (!v.is_string() || !SelfAd::IsSafeFileName(v.get<std::string>())) return error = "bad frame name", false;
            frames.push_back(v.get<std::string>());
        }
    }
    double frameSeconds = 0.5;
    if (j.contains("frame_seconds")) {
        if (!j["frame_seconds"].is_number()) return error = "frame_seconds is not a number", false;
        frameSeconds = j["frame_seconds"].get<double>();
        if (!(frameSeconds >= 0.05 && frameSeconds <= 10)) return error = "frame_seconds out of range", false;
    }
    double revenue = 0;
    if (j.contains("revenue")) {
        if (!j["revenue"].is_number()) return error = "revenue is not a number", false;
        revenue = j["revenue"].get<double>();
        if (!(revenue >= 0 && revenue <= kMaxRevenue)) return error = "revenue out of range", false;
    }
    ad.id = j["id"];
    ad.picture = picture;
    ad.duration = d;
    ad.frames = std::move(frames);
    ad.frameSeconds = frameSeconds;
    ad.revenue = revenue;
    return true;
}

std::vector<std::string> AdServerAdapter::HouseAd::Pictures() const {
    // Frames win: when both are given, the single picture is not fetched.
    if (!frames.empty()) return frames;
    if (!picture.empty()) return {picture};
    return {};
}

// Nothing is fetched or awaited here, so the adapter reports itself ready at once.
void AdServerAdapter::OnInit() {
    DebugLog("services server " + services::ServicesConnection::Instance().Url() + ", ads may be requested");
    Report(Event::mediation_inited);
}

// Maps a format to its counter in the base class. The table follows the order of Format, as do the
// two below, and kFormats must not be passed.
int& AdServerAdapter::Retry(Format f) {
    int* r[] = {&bannerRetry, &interstitialRetry, &rewardVideoRetry, &rewardInterstitialRetry, &openRetry};
    return *r[f];
}
int& AdServerAdapter::Interval(Format f) {
    int* r[] = {&bannerInterval, &interstitialInterval, &rewardVideoInterval, &rewardInterstitialInterval, &openInterval};
    return *r[f];
}
const std::string& AdServerAdapter::Unit(Format f) const {
    const std::string* r[] = {&idBanner, &idInterstitail, &idVideo, &idRewardedInti, &idOpen};
    return *r[f];
}

// Goes through the base class's public request instead of calling Load, so retries and reloads
// take the same way in as the facade's own requests.
void AdServerAdapter::Request(Format f) {
    switch (f) {
        case kBanner: RequestBanner(); break;
        case kInterstitial: RequestInterstitial(); break;
        case kVideo: RequestVideo(); break;
        case kRewardInti: RequestRewardedInti(); break;
        default: RequestOpen(); break;
    }
}

// Starts the chain that ends in Loaded or LoadFailed. A missing unit id only writes to the log: no
// failure is reported and no retry is planned.
void AdServerAdapter::Load(Format f) {
    const std::string label = kInfo[f].label;
    DebugLog(label + "-Request");
    const std::string& unit = Unit(f);
    if (unit.empty()) {
        DebugLog(label + "-Request Error: id is empty!");
        return;
    }
    // One load at a time per format; a loaded full-screen one waits for its
    // show. A banner is not used up by showing: asked again (after a turn of
    // the screen hid it), it loads anew and the facade shows it again.
    if (f_[f].loading || (f_[f].loaded && f != kBanner) || (showing_ == f && view_)) return;
    // Set before the request goes out, so that a second call for this format returns at the check
    // above.
    f_[f].loading = true;
    std::shared_ptr<bool> alive = alive_;
    services::ServicesConnection::Instance().Get("/v1/ads/" + unit, [this, alive, f](const services::HttpResult& r) {
        if (*alive) OnLoaded(f, r.status, r.body, r.error);
    });
}

// Sorts the answer into usable or failed. Status 0 keeps the connection's own error text, another
// status than 200 is named by its number, such as "status 404", and a bad body keeps the reason
// from ParseAd.
void AdServerAdapter::OnLoaded(Format f, int status, const std::string& body, const std::string& error) {
    f_[f].loading = false;
    const std::string label = kInfo[f].label;
    HouseAd ad;
    std::string why = error;
    bool ok = status == 200 && ParseAd(body, ad, why);
    if (status != 0 && status != 200) why = "status " + std::to_string(status);
    if (!ok) return LoadFailed(f, why);
    // Raised again because the pictures may still have to be downloaded; without it, another
    // request could start a second load meanwhile.
    f_[f].loading = true;  // until its pictures are on disk
    FetchPictures(f, ad, 0);
}

// Handles the picture at index next, then calls itself for the following one, so ad.files ends up
// in frame order. Cached files go on at once, others when their download ends. With three frames
// it runs for 0, 1 and 2, and at 3 hands over to Loaded. An advertisement without pictures gets
// there on the first call.
void AdServerAdapter::FetchPictures(Format f, HouseAd ad, std::size_t next) {
    const std::vector<std::string> pictures = ad.Pictures();
    if (next >= pictures.size()) return Loaded(f, ad);
    const std::string url = PICTURE_ROUTE + pictures[next];
    AssetDownloader& d = AssetDownloader::Instance();
    const std::string cached = d.GetCachedAssetFilePath(url);
    if (!cached.empty()) {
        ad.files.push_back(cached);
        return FetchPictures(f, std::move(ad), next + 1);
    }
    // One failed picture fails the whole load; files already cached are found again by the retry.
    std::shared_ptr<bool> alive = alive_;
    d.DownloadFile(
        url, 0, 1,
        [this, alive, f, ad, next](const std::string& path) mutable {
            if (!*alive) return;
            ad.files.push_back(path);
            FetchPictures(f, std::move(ad), next + 1);
        },
        [this, alive, f, url] {
            if (*alive) LoadFailed(f, "picture " + url + " could not be fetched");
        });
}

// The state is complete before the loaded event goes out, because its handler may ask whether the
// format is loaded, or show it, right away.
void AdServerAdapter::Loaded(Format f, const HouseAd& ad) {
    f_[f].loading = false;
    const std::string label = kInfo[f].label;
    {
        DebugLog(label + "-Ready");
        f_[f].loaded = true;
        f_[f].ad = ad;
        // A success ends the row of failures, and the next failure starts counting and waiting
        // from the base values again.
        Retry(f) = 0;
        if (f != kBanner) Interval(f) = retryInterval;
        if (f == kBanner) {
            // A new banner may be reported as paid once. The old view is hidden because it still
            // draws the previous advertisement until ShowBanner builds a new one.
            bannerPaid_ = false;
            HideBanner();
        }
        Report(kInfo[f].loaded);
    }
}

// The end of every failed load, whether the request, the answer or a picture was at fault. The
// loading flag is cleared first, or the retry would be turned away in Load.
void AdServerAdapter::LoadFailed(Format f, const std::string& why) {
    f_[f].loading = false;
    const std::string label = kInfo[f].label;
    int& retry = Retry(f);
    int& interval = Interval(f);
    ++retry;
    // Retry and Interval return references, so these lines change the base class's fields. After a
    // successful load with retryInterval 10, the first failure waits 10 and the second 20.
    interval = GetRetryInterval(retry, interval);
    DebugLog(label + "-LoadFailed:" + why + ", Retry:" + std::to_string(retry) + ", Interval:" + std::to_string(interval));
    Report(kInfo[f].failed);
    // Banners are refreshed by the next request of the facade, not retried here.
    if (f != kBanner && CanRetryReq(retry)) {
        std::shared_ptr<bool> alive = alive_;
        AdSdk::DelayCallback(static_cast<float>(interval), [this, alive, f] {
            if (*alive) Request(f);
        });
    }
}

// Builds the view anew on each call, so it matches the current advertisement and screen size. The
// loaded flag stays set, so the banner can be hidden and shown again without a new load.
void AdServerAdapter::ShowBanner() {
    if (!f_[kBanner].loaded || !goParent) return;
    const HouseAd& ad = f_[kBanner].ad;
    if (bannerView_) bannerView_->Destroy();
    // The banner's strip along the bottom edge of the canvas, whatever the
    // screen's shape: its picture, else its name. A press on it is the
    // banner's click and goes no further (not to the table beneath).
    const engine::Canvas* canvas = engine::CanvasOf(*goParent);
    const engine::Vec2 screen = canvas ? canvas->size
                                       : (AdSdk::IsLandscape() ? engine::Vec2{1280, 720} : engine::Vec2{720, 1280});
    const float height = static_cast<float>(SelfAdWrapper::BANNER_HEIGHT);
    auto* banner = goParent->CreateChild<engine::Button>("HouseBanner");
    banner->color = engine::Color{0.1f, 0.1f, 0.1f, 0.85f};
    banner->size = {screen.x, height};
    // Positions count from the middle of the screen: with a height of 1280 and a strip of 100, y
    // is -640 + 50 = -590.
    banner->localPosition = {0, -screen.y / 2 + height / 2, 0};
    std::shared_ptr<bool> alive = alive_;
    banner->onClick = {[this, alive] {
        if (!*alive) return;
        DebugLog("Banner-Click");
        Report(Event::banner_click);
    }};
    if (!ad.files.empty()) {
        auto* pic = banner->CreateChild<engine::Image>("Picture", FileSprite(ad.files.front()));
        pic->size = {screen.x, height};
    } else {
        auto* text = banner->CreateChild<engine::Text>("Label", ad.id);
        text->fontSize = 28;
        text->size = {screen.x - 40, 60};
    }
    bannerView_ = banner;
    bannerView_->SetActive(true);
    bannerView_->SetAsLastSibling();
    // Hiding and showing the same banner again earns nothing more: the flag is cleared only by the
    // next load.
    if (!bannerPaid_) {
        bannerPaid_ = true;
        ReportPaid(kBanner, f_[kBanner].ad);
    }
}

// Sent with the format's unit id as the key; the advertisement's own id travels as the placement.
void AdServerAdapter::ReportPaid(Format f, const HouseAd& ad) {
    DebugLog(std::string(kInfo[f].label) + "-RevenuePaidEvent");
    AdImpression paid{ad.revenue, name_, kInfo[f].format, ad.id};
    services::Messenger::Broadcast<std::string, AdImpression>(AdImpression::MESSAGE_PAID, Unit(f), paid);
}

void AdServerAdapter::HideBanner() {
    if (bannerView_) bannerView_->SetActive(false);
}

// Uses up the loaded advertisement and puts it over the scene. It fails when nothing is loaded or
// another full-screen view is up; in the second case a loaded advertisement stays loaded for a
// later try.
void AdServerAdapter::Show(Format f) {
    const std::string label = kInfo[f].label;
    if (!f_[f].loaded || view_) {
        DebugLog(label + "-ShowFailed");
        Report(kInfo[f].showFailed);
        std::shared_ptr<bool> alive = alive_;
        // Deferred, so the request starts after this call and its event handlers have returned.
        AdSdk::DelayCallback(0, [this, alive, f] {
            if (*alive) Request(f);
        });
        return;
    }
    // A copy, because the slot is given up here while the event handlers below may run other code
    // before the payment is reported.
    HouseAd ad = f_[f].ad;
    f_[f].loaded = false;
    showing_ = f;
    // Cleared so that an earlier video's result cannot pay for this one.
    if (f == kVideo) getVideoReward = false;
    DebugLog(label + "-Showed " + ad.id);
    // The advertisement covers the screen: its picture (or animation) over a
    // dark veil, a small "Advertisement" mark, and a close button that ends it early.
    const bool landscape = AdSdk::IsLandscape();
    const engine::Vec2 screen = landscape ? engine::Vec2{1280, 720} : engine::Vec2{720, 1280};
    // A button with no action: presses on the advertisement go no further.
    auto view = std::make_unique<engine::Button>("HouseAd");
    view->color = engine::Color{0, 0, 0, 0.92f};
    // Far larger than either screen shape, so the veil reaches past the edges on screens of other
    // proportions.
    view->size = {4000, 4000};
    // Stays null when there is only a title to show. NextFrame reads the picture node and shown_,
    // so both are set before it starts.
    picture_ = nullptr;
    shown_ = ad;
    if (!ad.files.empty()) {
        auto* pic = view->CreateChild<engine::Image>("Picture", FileSprite(ad.files.front()));
        pic->size = {screen.x - 60, screen.y - 200};
        pic->localPosition = {0, -20, 0};
        pic->raycastTarget = false;
        picture_ = pic;
    } else {
        auto* title = view->CreateChild<engine::Text>("Title", ad.id);
        title->fontSize = 40;
        title->size = {screen.x - 80, 80};
    }
    const std::string mark = I18NManager::HasInstance() ? I18NManager::Instance().Localize("ad.label") : "ad.label";
    auto* markText = view->CreateChild<engine::Text>("Mark", mark);
    markText->fontSize = 24;
    markText->size = {screen.x - 240, 40};
    markText->localPosition = {0, screen.y / 2 - 60, 0};
    markText->color = engine::Color{0.85f, 0.85f, 0.85f, 1};
    auto* close = view->CreateChild<engine::Button>("closeButton", "Texture/UI/ui_button_round");
    close->size = {80, 80};
    close->localPosition = {screen.x / 2 - 60, screen.y / 2 - 60, 0};
    close->color = engine::Color{0.93f, 0.94f, 0.95f, 1};
    auto* cross = close->CreateChild<engine::Image>("Cross", "Texture/UI/icon_close");
    cross->size = {44, 44};
    cross->color = engine::Color{0.2f, 0.22f, 0.25f, 1};
    cross->raycastTarget = false;
    std::shared_ptr<bool> alive = alive_;
    close->AddListener([this, alive] {
        if (*alive) CloseShowing();
    });
    // The parent takes ownership and view_ merely points at the node. Without a parent, view_ owns
    // it, which is why Hidden has two ways of removing it.
    if (goParent) view_ = goParent->AddChild(std::move(view));
    else view_ = view.release();  // no scene (headless tests): kept until it closes
    Report(kInfo[f].opened);
    Report(kInfo[f].showSuccess);
    // Frame 0 is already on screen, so the animation goes on with 1; a single picture needs no
    // timer.
    if (shown_.files.size() > 1) NextFrame(1);
    ReportPaid(f, ad);
    // Reaching the full duration is the only way to Hidden(true). The id is zeroed first because a
    // timer that has fired needs no cancelling.
    showTimer_ = services::ServicesClock::After(ad.duration, [this, alive] {
        if (!*alive) return;
        showTimer_ = 0;
        if (showing_ == kVideo) {
            DebugLog("RewardedVideo-ReceivedReward");
            getVideoReward = true;
        }
        Hidden(true);
    });
}

// Each tick sets the timer for the next, and the remainder makes the animation loop: with three
// files, frames 1, 2, 3 and 4 show files 1, 2, 0 and 1. It ends when Hidden cancels the timer or
// the view is gone.
void AdServerAdapter::NextFrame(std::size_t frame) {
    std::shared_ptr<bool> alive = alive_;
    frameTimer_ = services::ServicesClock::After(shown_.frameSeconds, [this, alive, frame] {
        if (!*alive) return;
        frameTimer_ = 0;
        if (!view_ || !picture_) return;
        if (auto* pic = dynamic_cast<engine::Image*>(picture_)) pic->sprite = FileSprite(shown_.files[frame % shown_.files.size()]);
        NextFrame(frame + 1);
    });
}

// Ends the showing early. The timer is cancelled first, or it would later grant the reward and
// hide a second time. False means nothing was on screen.
bool AdServerAdapter::CloseShowing() {
    if (!view_) return false;
    if (showTimer_) services::ServicesClock::Cancel(showTimer_);
    showTimer_ = 0;
    Hidden(false);
    return true;
}

// The common end of a showing. The view and showing state are cleared before any event goes out,
// so a handler finds the adapter free and may show another format.
void AdServerAdapter::Hidden(bool watchedToEnd) {
    const Format f = showing_;
    if (frameTimer_) services::ServicesClock::Cancel(frameTimer_);
    frameTimer_ = 0;
    picture_ = nullptr;
    if (view_) {
        if (view_->Parent()) view_->Destroy();
        else delete view_;
    }
    view_ = nullptr;
    showing_ = kFormats;
    if (f == kFormats) return;
    DebugLog(std::string(kInfo[f].label) + "-Hidden");
    std::shared_ptr<bool> alive = alive_;
    if (f == kVideo || f == kRewardInti) {
        // The reward is told a frame after the hide, before the close.
        const bool paid = f == kVideo ? getVideoReward : watchedToEnd;
        services::ServicesClock::After(0, [this, alive, f, paid] {
            if (!*alive) return;
            if (paid) Report(f == kVideo ? Event::rewardvideo_finished : Event::reward_inti_finished);
            if (f == kVideo) getVideoReward = false;
            DebugLog(std::string(kInfo[f].label) + "-Closed");
            Report(kInfo[f].closed);
            // Last, so the next load begins only after the handlers have dealt with the reward and
            // the close.
            Request(f);
        });
        return;
    }
    Report(kInfo[f].closed);
    AdSdk::DelayCallback(0, [this, alive, f] {
        if (*alive) Request(f);
    });
}
