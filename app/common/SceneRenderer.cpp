#include "app/common/SceneRenderer.h"

#include "app/common/PictureSprites.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "engine/core/Color.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Image.h"
#include "flow/GameManager.h"
#include "player/MyOrientation.h"
#include "player/SettingManager.h"
#include "ui/art/ArtSprites.h"
#include "ui/views/ScreenRehearsal.h"
#if __has_include("present/i18n/FontFinder.h")
#include "present/i18n/FontFinder.h"
#include "present/i18n/I18NManager.h"
#define SPIDER_HAS_FONT_FINDER 1
#endif

namespace scene_render {

void RegisterArt() { art::ArtSprites::Instance().RegisterSheets(); }

namespace {
// Our artwork and the downloaded pictures; the decoded pictures are kept for the process.
const PictureSprites& Pictures() {
    static const PictureSprites sprites(art::ArtSprites::Instance());
    return sprites;
}
}  // namespace

WarmSprites& Warmup() {
    // A few threads at most, whatever the machine: the warm-up is a
    // convenience, not worth a large share of the processor.
    static WarmSprites warm(Pictures(), static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 4, 1u, 3u)));
    return warm;
}

void WarmScreens(AppHost& host) {
    const engine::Canvas& canvas = *host.Scene().canvas;
    const bool landscape = GameManager::HasInstance() && GameManager::Instance().IsLandscape();
    const art::ArtSprites& art = art::ArtSprites::Instance();
    std::vector<WarmSprites::Picture> pictures;
    for (const std::string& screen : ui::RehearsedScreens())
        for (const ui::ScreenPicture& p : ui::RehearseScreen(screen, canvas, landscape)) {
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
    Warmup().Cancel();
    Warmup().Prepaint(pictures);
}

void Configure(engine::sdl::SdlRenderer& renderer) {
    renderer.SetSprites(&Warmup());
#ifdef SPIDER_HAS_FONT_FINDER
    renderer.SetFontPicker([](const std::string& text, bool bold) -> engine::sdl::SdlRenderer::FontChoice {
        std::string lang = I18NManager::HasInstance() ? I18NManager::Instance().GetLanguage() : "English";
        // Language names on the languages list mix scripts whatever the language in use.
        FontFace f = engine::sdl::ContainsCjk(text) && !FontFinder::NeedsCjkFont(lang) ? FontFinder::FindFontForAllLanguages(bold)
                                                                                       : FontFinder::FindFont(lang, bold);
        if (!f.Found()) return engine::sdl::DefaultFont(text, bold);
        return {f.file, f.index};
    });
#endif
}

std::unique_ptr<engine::sdl::SdlRenderer> CreateOffscreen(int width, int height, std::string* error) {
    auto r = engine::sdl::SdlRenderer::CreateOffscreen(width, height, error);
    if (r) Configure(*r);
    return r;
}

namespace {
engine::Image* AddIconPart(engine::Node* parent, const std::string& sprite, float x, float y, float w, float h, float degrees,
                           engine::Color color = {1, 1, 1, 1}) {
    const char* sheet = sprite.rfind("ui_", 0) == 0 ? "Texture/UI/" : "Texture/Card/";
    auto* i = parent->CreateChild<engine::Image>(sprite, sheet + sprite);
    i->size = {w, h};
    i->localPosition = {x, y, 0};
    i->localRotation = degrees;
    i->color = color;
    return i;
}
}  // namespace

bool PaintAppIcon(int n, engine::Bitmap& out) {
    RegisterArt();
    engine::Canvas canvas;
    canvas.SetScreenSize(n, n);
    canvas.SetReferenceResolution(100, 100);
    AddIconPart(&canvas, "ui_rect_round", 0, 0, 96, 96, 0, {0.13f, 0.45f, 0.27f, 1});
    AddIconPart(&canvas, "card_back_1", -13, 2, 46, 66, 12);
    engine::Node* face = AddIconPart(&canvas, "card_front", 13, -1, 46, 66, -10);
    const engine::Color ink{0.08f, 0.08f, 0.1f, 1};
    AddIconPart(face, "card_color_s1_1_big", 0, -4, 30, 30, 0, ink);
    AddIconPart(face, "card_num_s1_1", -12, 22, 14, 16, 0, ink);
    auto renderer = engine::sdl::SdlRenderer::CreateOffscreen(n, n);
    if (!renderer) return false;
    renderer->SetSprites(&art::ArtSprites::Instance());
    renderer->Draw(canvas, true);
    return renderer->ReadPixels(out);
}

void OnScreenResized(AppHost& host, int width, int height) {
    host.Resize(width, height);
    if (!GameManager::HasInstance()) return;
    GameManager* gm = &GameManager::Instance();
    const bool wide = width > height;
    // In Auto the layout follows the screen's shape both ways: a window is
    // made taller as readily as wider, unlike a phone lying on its side.
    if (SettingManager::Instance().GetScreenOrientation() == MyOrientation::Auto) {
        gm->ChangeOrientation(wide ? MyOrientation::Landscape : MyOrientation::Portrait);
        return;
    }
    // Device orientation kinds: 1 portrait, 3 landscape (left).
    gm->OnDeviceOrientationChange(wide ? 3 : 1);
    // The table and the views laid out again for the new size.
    gm->ChangeOrientation(gm->GetCurrentMyOrientation());
}

}  // namespace scene_render
