/*
 * Looks up text files and sheet sprites in the engine's resources and logs a warning for a miss.
 * The sprite lookups share one set of sheet names: LoadAtlasSprite adds the name, then asks
 * FindSpriteFormCache, which answers only for sheets in that set.
 */
#include "ui/views/ResManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace ui {

namespace {
struct SheetCache {
    static constexpr engine::World::Place kWorldPlace{"the sprite sheet cache", engine::World::Floor::Screens,
                                                      engine::World::Kind::Game, 0, engine::World::Life::Rebuilt};
    std::set<std::string> sheets;
};
}  // namespace

std::set<std::string>& ResManager::sheetCache_ = engine::World::Get<SheetCache>().sheets;

std::optional<std::string> ResManager::ReadTextFile(const std::string& name) {
    std::optional<std::string> text = engine::Resources::LoadText(name);
    if (!text) engine::Log::Warning("ReadTextFile not find ", name);
    return text;
}

std::optional<AtlasSprite> ResManager::FindSpriteFormCache(const std::string& sheetPath, const std::string& spriteName) {
    // A sheet not in the set gives nullopt with no warning, even if the registry holds the sprite.
    if (!sheetCache_.count(sheetPath)) return std::nullopt;
    if (const engine::SpriteInfo* info = engine::Resources::FindSprite(sheetPath, spriteName))
        return AtlasSprite{sheetPath, spriteName, *info};
    engine::Log::Warning("图片名:", spriteName, "; 在图集中找不到");
    return std::nullopt;
}

std::optional<AtlasSprite> ResManager::LoadAtlasSprite(const std::string& sheetPath, const std::string& spriteName) {
    // Must come before the lookup, which would otherwise stop at its first test. The name stays in
    // the set even when the sprite is not found.
    sheetCache_.insert(sheetPath);
    return FindSpriteFormCache(sheetPath, spriteName);
}

}  // namespace ui
