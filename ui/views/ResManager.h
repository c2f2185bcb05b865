// Loader over the packaged resources: view and item templates, text files
// and the named sprites of the sprite sheets.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/resources/Resources.h"

namespace ui {

struct AtlasSprite {
    std::string sheet;
    std::string name;
    engine::SpriteInfo info;
};

class ResManager {
public:
    static constexpr const char* CARD_SHEET = "Texture/Card";
    static constexpr const char* UI_SHEET = "Texture/UI";
    static constexpr const char* THEME_SHEET = "Texture/theme_thumbnail";

    template <typename T>
    static std::unique_ptr<T> Load(const std::string& path) {
        if (!engine::Resources::HasTemplate(path)) return nullptr;
        return engine::Resources::InstantiateAs<T>(path);
    }
    static std::optional<std::string> ReadTextFile(const std::string& name);

    static std::optional<AtlasSprite> LoadAtlasSprite(const std::string& sheetPath, const std::string& spriteName);
    static std::optional<AtlasSprite> LoadCardSprite(const std::string& name) { return LoadAtlasSprite(CARD_SHEET, name); }
    static std::optional<AtlasSprite> LoadUISprite(const std::string& name) { return LoadAtlasSprite(UI_SHEET, name); }
    static std::optional<AtlasSprite> LoadThemeSprite(const std::string& name) { return LoadAtlasSprite(THEME_SHEET, name); }
    static std::optional<AtlasSprite> FindSpriteFormCache(const std::string& sheetPath, const std::string& spriteName);

    static void ClearCache() { sheetCache_.clear(); }
    static bool IsSheetCached(const std::string& sheetPath) { return sheetCache_.count(sheetPath) != 0; }

private:
    // Sheets looked at so far; sprites themselves stay in the registry.
    static std::set<std::string>& sheetCache_;  // held by the world
};

}  // namespace ui
