#include "app/common/SceneRenderer.h"

#include "flow/GameManager.h"
#include "player/MyOrientation.h"
#include "player/SettingManager.h"
#include "ui/art/ArtSprites.h"
#if __has_include("ui/i18n/FontFinder.h")
#include "ui/i18n/FontFinder.h"
#include "ui/i18n/I18NManager.h"
#define SPIDER_HAS_FONT_FINDER 1
#endif

namespace scene_render {

void RegisterArt() { art::ArtSprites::Instance().RegisterSheets(); }

void Configure(engine::sdl::SdlRenderer& renderer) {
    renderer.SetSprites(&art::ArtSprites::Instance());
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

void OnScreenResized(AppHost& host, int width, int height) {
    host.Resize(width, height);
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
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
