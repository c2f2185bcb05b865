// A view with one body for portrait and one for landscape; only the body of
// the current layout is shown. Automation finds fields in the shown body.
#pragma once

#include "ui/views/UIView.h"

namespace ui {

// One body: a node that keeps its own field map.
class UIViewBody : public engine::Node, public UIFields {
public:
    using engine::Node::Node;
};

class UIViewOrientation : public UIView {
public:
    using UIView::UIView;

    UIViewBody* portraitGameObj = nullptr;
    UIViewBody* landscapeGameObj = nullptr;

    void Layout() override;
    engine::Node* FindField(const std::string& field) const override;
    UIViewBody* CurrentBody() const { return isLandscape ? landscapeGameObj : portraitGameObj; }
};

}  // namespace ui
