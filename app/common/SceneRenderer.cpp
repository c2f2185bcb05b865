#include "app/common/SceneRenderer.h"

#include "app/common/PictureSprites.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>
#include <thread>
#include <tuple>

#include "engine/core/Color.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Image.h"
#include "flow/GameManager.h"
#include "player/PlayerManager.h"
#include "player/SettingManager.h"
#include "rules/ShareData.h"
#include "ui/art/ArtSprites.h"
#include "ui/views/ScreenRehearsal.h"
#include "ui/views/UIDeveloper.h"
#if __has_include("present/i18n/FontFinder.h")
#include "present/i18n/FontFinder.h"
#include "present/i18n/I18NManager.h"
#define SPIDER_HAS_FONT_FINDER 1
#endif

namespace scene_render {

WarmSprites& Warmup() {
    // A few threads at most, whatever the machine: the warm-up is a
    // convenience, not worth a large share of the processor.
    static WarmSprites warm(Sprites(engine::sdl::LoadPng), static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 4, 1u, 3u)));
    return warm;
}

namespace {

// The texts still to make, in the screens' order. Frame thread only; not
// game state: a list of the run's drawing, like the warm-up's pictures.
struct TextsAhead {
    std::vector<ui::ScreenText> list;
    size_t next = 0;
    // From here on the list holds texts in another script than the
    // language's (the languages list's own names in Chinese, Japanese,
    // Korean): their face, megabytes of tables, is opened for them only once
    // the warm-up's painting is over (its memory's peak), and closed again
    // once they are made.
    size_t otherScript = 0;
    int canvasW = 0, canvasH = 0;
    bool replaced = false;  // a new list: what the last one made is released
};
TextsAhead& Ahead() {
    static TextsAhead ahead;
    return ahead;
}

}  // namespace

bool TextsAheadLeft() { return Ahead().next < Ahead().list.size(); }

bool MakeTextsAhead(engine::sdl::SdlRenderer& renderer, long long budgetMicros) {
    TextsAhead& a = Ahead();
    if (a.replaced) {
        renderer.ReleaseTextsAhead();
        a.replaced = false;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(budgetMicros);
    while (a.next < a.list.size()) {
        // The slice's time spent waiting for the painting rather than in a loop of slices doing nothing.
        if (a.next == a.otherScript &&
            !Warmup().WaitIdle(std::max(std::chrono::milliseconds(0),
                                        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()))))
            break;
        const ui::ScreenText& t = a.list[a.next++];
        renderer.MakeTextAhead(t.text, t.bold, t.align, t.fontPx, t.width, t.height, a.canvasW, a.canvasH);
        if (std::chrono::steady_clock::now() >= until) break;
    }
    if (a.next >= a.list.size()) {
        for (size_t i = a.otherScript; i < a.list.size(); ++i) renderer.CloseFontOf(a.list[i].text, a.list[i].bold);
        a.list = {};
    }
    return TextsAheadLeft();
}

namespace {

// A text in Chinese, Japanese or Korean where the language is none of them
// (the languages list's own names, the developer panel's deal line).
bool OtherScript(const std::string& text) {
#ifdef SPIDER_HAS_FONT_FINDER
    return engine::sdl::ContainsCjk(text) && I18NManager::HasInstance() && !FontFinder::NeedsCjkFont(I18NManager::Instance().GetLanguage());
#else
    return engine::sdl::ContainsCjk(text);
#endif
}

// The developer panel opens only in developer mode: its texts are made ahead
// once the mode is on, all of them (its deal line is in Chinese whatever the
// language), and are not made at all for a player who never turns it on.
bool ForDevelopersOnly(const std::string& screen) { return screen == ui::UIDeveloper::ClassName; }

// The screens rehearsed: their texts listed to be made ahead, and with
// `paint` their artwork handed to the warm-up's threads.
void Rehearse(AppHost& host, bool paint) {
    const engine::Canvas& canvas = *host.Scene().canvas;
    const bool landscape = GameManager::HasInstance() && GameManager::Instance().IsLandscape();
    const art::ArtSprites& art = art::ArtSprites::Instance();
    std::vector<WarmSprites::Picture> pictures;
    std::vector<ui::ScreenText> texts, otherScript, screenTexts;
    // A text several screens show at one size is made once.
    std::set<std::tuple<std::string, bool, int, float, float, float>> listed;
    const bool developer = SettingManager::IsDeveloperMode();
    for (const std::string& screen : ui::RehearsedScreens()) {
        screenTexts.clear();
        const bool developersOnly = ForDevelopersOnly(screen);
        for (const ui::ScreenPicture& p : ui::RehearseScreen(screen, canvas, landscape, &screenTexts)) {
            // As the renderer asks for them: upright or turned by quarters,
            // at their size along their own axes; cards and the table's
            // background are painted at start-up already.
            int naturalW = 0, naturalH = 0;
            if (!art.Has(p.sprite) || art.Fit(p.sprite) == engine::SpriteFit::FillScreen ||
                art.SqueezedOnlyInMotion(p.sprite, naturalW, naturalH) ||
                std::fabs(p.angle - std::lround(p.angle / 90) * 90.f) > 0.01f)
                continue;
            pictures.push_back({p.sprite, static_cast<int>(std::lround(p.width)), static_cast<int>(std::lround(p.height))});
        }
        if (developersOnly && !developer) continue;
        for (ui::ScreenText& t : screenTexts)
            if (listed.emplace(t.text, t.bold, static_cast<int>(t.align), t.fontPx, t.width, t.height).second)
                (OtherScript(t.text) ? otherScript : texts).push_back(std::move(t));
    }
    if (paint) {
        Warmup().Cancel();
        Warmup().Prepaint(pictures);
        // A dialog's first opening takes up to the screen's size twice: its panel and its sliding picture.
        Warmup().KeepRoom(static_cast<size_t>(std::max(0, canvas.ScreenWidth())) * static_cast<size_t>(std::max(0, canvas.ScreenHeight())));
    }
    TextsAhead& a = Ahead();
    a.otherScript = texts.size();
    texts.insert(texts.end(), std::make_move_iterator(otherScript.begin()), std::make_move_iterator(otherScript.end()));
    a.list = std::move(texts);
    a.next = 0;
    a.canvasW = canvas.ScreenWidth();
    a.canvasH = canvas.ScreenHeight();
    a.replaced = true;
}

}  // namespace

void WarmScreens(AppHost& host) { Rehearse(host, true); }

void ListScreenTexts(AppHost& host) { Rehearse(host, false); }

void WarmNextTheme(AppHost& host, ThemeWarmth& last) {
    const engine::Canvas& canvas = *host.Scene().canvas;
    if (!GameManager::HasInstance() || !GameManager::Instance().IsStarted() || GameManager::Instance().IsInitializing() ||
        ShareData::cards.empty() || !PlayerManager::HasInstance())
        return;
    const ThemeWarmth now{canvas.ScreenWidth(), canvas.ScreenHeight(), PlayerManager::Instance().GetThemeList().GetSelectId()};
    if (now.width == last.width && now.height == last.height && now.theme == last.theme) return;
    last = now;
    // Its felt takes tens of milliseconds to paint, its cards a few.
    const art::ArtSprites& art = art::ArtSprites::Instance();
    std::vector<WarmSprites::Picture> pictures;
    // A felt does not pack (its grain differs texel by texel): held as it
    // is, it is left out on screens so large that it would weigh more than
    // the rest of the warm-up together.
    constexpr double kLargestFeltBytes = 16e6;
    for (const ui::ScreenPicture& p : ui::NextThemePictures(canvas))
        if (art.Has(p.sprite) && (p.fill ? static_cast<double>(p.width) * p.height * 4 <= kLargestFeltBytes
                                         : std::fabs(p.angle - std::lround(p.angle / 90) * 90.f) <= 0.01f))
            pictures.push_back({p.sprite, static_cast<int>(std::lround(p.width)), static_cast<int>(std::lround(p.height))});
    Warmup().Prepaint(pictures);
}

void Configure(engine::sdl::SdlRenderer& renderer) {
    renderer.SetSprites(&Warmup());
    renderer.SetFontPicker(GameFontPicker());
}

std::unique_ptr<engine::sdl::SdlRenderer> CreateOffscreen(int width, int height, std::string* error) {
    auto r = engine::sdl::SdlRenderer::CreateOffscreen(width, height, error);
    if (r) Configure(*r);
    return r;
}

engine::Image* AddSprite(engine::Node* parent, const std::string& sprite, float x, float y, float w, float h, float degrees,
                         engine::Color color) {
    const char* sheet = sprite.rfind("ui_", 0) == 0 || sprite.rfind("icon_", 0) == 0 ? "Texture/UI/"
                        : sprite.rfind("table_bg_", 0) == 0                              ? "Texture/Theme/"
                                                                                          : "Texture/Card/";
    auto* i = parent->CreateChild<engine::Image>(sprite, sheet + sprite);
    i->size = {w, h};
    i->localPosition = {x, y, 0};
    i->localRotation = degrees;
    i->color = color;
    return i;
}

bool PaintAppIcon(int n, engine::Bitmap& out) {
    RegisterArt();
    engine::Canvas canvas;
    canvas.SetScreenSize(n, n);
    canvas.SetReferenceResolution(100, 100);
    AddSprite(&canvas, "ui_rect_round", 0, 0, 96, 96, 0, {0.13f, 0.45f, 0.27f, 1});
    AddSprite(&canvas, "card_back_1", -13, 2, 46, 66, 12);
    engine::Node* face = AddSprite(&canvas, "card_front", 13, -1, 46, 66, -10);
    const engine::Color ink{0.08f, 0.08f, 0.1f, 1};
    AddSprite(face, "card_color_s1_1_big", 0, -4, 30, 30, 0, ink);
    AddSprite(face, "card_num_s1_1", -12, 22, 14, 16, 0, ink);
    auto renderer = engine::sdl::SdlRenderer::CreateOffscreen(n, n);
    if (!renderer) return false;
    renderer->SetSprites(&art::ArtSprites::Instance());
    renderer->Draw(canvas, true);
    return renderer->ReadPixels(out);
}

}  // namespace scene_render
