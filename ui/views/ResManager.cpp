#include "ui/views/ResManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace ui {

std::set<std::string> ResManager::sheetCache_;

std::optional<std::string> ResManager::ReadTextFile(const std::string& name) {
    std::optional<std::string> text = engine::Resources::LoadText(name);
    if (!text) engine::Log::Warning("ReadTextFile not find ", name);
    return text;
}

std::optional<AtlasSprite> ResManager::FindSpriteFormCache(const std::string& sheetPath, const std::string& spriteName) {
    if (!sheetCache_.count(sheetPath)) return std::nullopt;
    if (const engine::SpriteInfo* info = engine::Resources::FindSprite(sheetPath, spriteName))
        return AtlasSprite{sheetPath, spriteName, *info};
    engine::Log::Warning("图片名:", spriteName, "; 在图集中找不到");
    return std::nullopt;
}

std::optional<AtlasSprite> ResManager::LoadAtlasSprite(const std::string& sheetPath, const std::string& spriteName) {
    sheetCache_.insert(sheetPath);
    return FindSpriteFormCache(sheetPath, spriteName);
}

}  // namespace ui

namespace {
// Joins the world: the sprite sheet cache.
const engine::World::Part kWorldPart{"the sprite sheet cache", engine::World::Floor::Screens, engine::World::Kind::Game,
                                 [] { ui::ResManager::ClearCache(); }};
}  // namespace
