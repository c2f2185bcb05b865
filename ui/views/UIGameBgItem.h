// Table backgrounds of the themes: each is a template "Prefabs/theme/{name}"
// holding a portrait and a landscape body of the felt, each picture scaled
// to cover any screen shape.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Node.h"

namespace ui {

class UIGameBgItem {
public:
    static constexpr const char* PREFAB = "Prefabs/theme/{0}";

    // A new background of that name under `parent`, keeping the template's
    // placement; none when there is no such template.
    static engine::Node* Create(const std::string& bg, engine::Node* parent);
    // Registers the backgrounds of our felts ("table_bg_1" ...).
    static void RegisterTemplates();
};

}  // namespace ui
