/*
 * Registers the table backgrounds as templates and places copies of them in the scene.
 * RegisterTemplates has to run before Create, which looks a background up by the same path and
 * returns null if it is not there.
 */
#include "ui/views/UIGameBgItem.h"

#include "engine/resources/Resources.h"
#include "engine/scene/Image.h"
#include "present/i18n/I18NManager.h"
#include "ui/views/ThemeOrientation.h"

namespace ui {
namespace {
// Turns "table_bg_1" into "Prefabs/theme/table_bg_1"; registering and creating share it so their
// paths agree.
std::string PathOf(const std::string& bg) { return I18NManager::Format(UIGameBgItem::PREFAB, {bg}); }
}  // namespace

engine::Node* UIGameBgItem::Create(const std::string& bg, engine::Node* parent) {
    const std::string path = PathOf(bg);
    if (!parent || !engine::Resources::HasTemplate(path)) return nullptr;
    std::unique_ptr<engine::Node> node = engine::Resources::Instantiate(path);
    if (!node) return nullptr;
    // The placement is noted before attaching and written back after, so joining the parent cannot
    // alter it.
    const engine::Vec3 pos = node->localPosition, scale = node->localScale;
    const engine::Vec2 sz = node->size;
    node->SetName(bg);
    // The parent takes ownership here; the pointer returned to the caller is for use, not for
    // deleting.
    engine::Node* placed = parent->AddChild(std::move(node));
    if (!placed) return nullptr;
    placed->localPosition = pos;
    placed->localScale = scale;
    placed->size = sz;
    return placed;
}

void UIGameBgItem::RegisterTemplates() {
    for (int n = 1; n <= 4; ++n) {
        const std::string name = "table_bg_" + std::to_string(n);
        // The name is captured by value because the builder runs later, when the loop's string is
        // gone.
        engine::Resources::RegisterTemplate(PathOf(name), [name]() -> std::unique_ptr<engine::Node> {
            auto bg = std::make_unique<ThemeOrientation>(name);
            // One felt picture per body, designed for 9:16 and 16:9.
            auto* portrait = bg->CreateChild<engine::Image>("Portrait", name);
            portrait->size = {720, 1280};
            portrait->raycastTarget = false;
            auto* landscape = bg->CreateChild<engine::Image>("Landscape", name);
            landscape->size = {1280, 720};
            landscape->raycastTarget = false;
            bg->portraitGo = portrait;
            bg->landscapeGo = landscape;
            // The flag marks the body each picture belongs to: false for portrait, true for
            // landscape.
            bg->sprites.emplace_back(portrait, false);
            bg->sprites.emplace_back(landscape, true);
            bg->SetScreenOrientation(false);
            return bg;
        });
    }
}

}  // namespace ui
