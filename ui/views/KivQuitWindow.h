// The plain exit prompt of the back key: asks whether to leave, in the
// player's language; yes leaves the game (saved before it asked), no keeps
// playing. Built like the other question boxes.
#pragma once

#include <memory>

#include "ui/views/UIMessageBox.h"

namespace ui {

class KivQuitWindow : public UIMessageBox {
public:
    static constexpr const char* ClassName = "KivQuitWindow";

    KivQuitWindow() : UIMessageBox(ClassName) {}

    void Refresh() override;

    static std::unique_ptr<engine::Node> Build();
};

}  // namespace ui
