#include "app/common/SceneRenderer.h"

#include "flow/GameManager.h"
#include "ui/art/ArtSprites.h"
#if __has_include("present/i18n/FontFinder.h")
#include "present/i18n/FontFinder.h"
#include "present/i18n/I18NManager.h"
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
    // Device orientation kinds: 1 portrait, 3 landscape (left).
    if (GameManager::HasInstance()) GameManager::Instance().OnDeviceOrientationChange(width > height ? 3 : 1);
}

}  // namespace scene_render
