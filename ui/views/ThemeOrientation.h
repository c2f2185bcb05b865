// Theme backgrounds in both layouts: the background's two bodies, each
// picture scaled to cover the screen.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "ui/views/FullScreenSprite.h"

namespace ui {

class ThemeOrientation : public engine::Node {
public:
    explicit ThemeOrientation(std::string name) : engine::Node(std::move(name)) {}
    engine::Node* portraitGo = nullptr;
    engine::Node* landscapeGo = nullptr;
    bool isLandscape = false;
    std::vector<FullScreenSprite> sprites;

    void SetScreenOrientation(bool landscape);
};

}  // namespace ui
