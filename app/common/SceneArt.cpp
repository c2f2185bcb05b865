#include "app/common/SceneArt.h"

#include <memory>

#include "flow/GameManager.h"
#include "player/MyOrientation.h"
#include "player/SettingManager.h"
#include "ui/art/ArtSprites.h"
#if __has_include("present/i18n/FontFinder.h")
#include "present/i18n/FontFinder.h"
#include "present/i18n/I18NManager.h"
#define SPIDER_HAS_FONT_FINDER 1
#endif

namespace scene_render {

void RegisterArt() { art::ArtSprites::Instance().RegisterSheets(); }

const PictureSprites& Sprites(PictureSprites::PngReader readPng) {
    static const PictureSprites sprites(art::ArtSprites::Instance(), readPng);
    return sprites;
}

engine::sdl::SdlRenderer::FontPicker GameFontPicker() {
#ifdef SPIDER_HAS_FONT_FINDER
    // Asked for every text of every frame drawn: the answer is kept per
    // language, script (Chinese, Japanese or Korean or not) and weight (the
    // finder keeps its own too, but behind a lock and a key built per question).
    struct Answers {
        std::string language;
        bool known[4] = {};
        engine::sdl::SdlRenderer::FontChoice faces[4];
    };
    return [answers = std::make_shared<Answers>()](const std::string& text, bool bold) -> engine::sdl::SdlRenderer::FontChoice {
        std::string lang = I18NManager::HasInstance() ? I18NManager::Instance().GetLanguage() : "English";
        if (lang != answers->language) {
            *answers = Answers();
            answers->language = std::move(lang);
        }
        const bool cjk = engine::sdl::ContainsCjk(text);
        const int k = (cjk ? 2 : 0) + (bold ? 1 : 0);
        if (!answers->known[k]) {
            // Language names on the languages list mix scripts whatever the language in use.
            const bool mixed = cjk && !FontFinder::NeedsCjkFont(answers->language);
            FontFace f = mixed ? FontFinder::FindFontForAllLanguages(bold) : FontFinder::FindFont(answers->language, bold);
            answers->faces[k] = f.Found() ? engine::sdl::SdlRenderer::FontChoice{f.file, f.index} : engine::sdl::DefaultFont(text, bold);
            answers->known[k] = true;
        }
        return answers->faces[k];
    };
#else
    return engine::sdl::DefaultFont;
#endif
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
