// A view with one body for portrait and one for landscape; only the body of
// the current layout is shown. Automation finds fields in the shown body.
#pragma once

#include <initializer_list>
#include <utility>

#include "engine/scene/Button.h"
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

protected:
    // Makes the two bodies, named "Portrait" and "Landscape", as the view's bodies.
    template <class Body>
    void CreateBodies(Body*& portrait, Body*& landscape) {
        portrait = CreateChild<Body>("Portrait");
        landscape = CreateChild<Body>("Landscape");
        portraitGameObj = portrait;
        landscapeGameObj = landscape;
    }

    // Both bodies carry the same buttons: each button of each body calls the
    // view's handler paired with it.
    template <class View, class Body>
    void ConnectBodies(Body* portrait, Body* landscape,
                       std::initializer_list<std::pair<engine::Button* Body::*, void (View::*)()>> links) {
        for (Body* body : {portrait, landscape}) {
            if (!body) continue;
            for (const auto& [button, handler] : links) {
                View* view = static_cast<View*>(this);
                (body->*button)->AddListener([view, handler = handler] { (view->*handler)(); });
            }
        }
    }
};

}  // namespace ui
