/*
 * Searches in the reverse of draw order, last sibling first and children before their parent, so
 * the first hit is the front-most.
 */
#include "engine/scene/Pick.h"

#include "engine/scene/Canvas.h"

namespace engine {
namespace {
Node* Walk(Node& node, Vec2 screen, const std::function<bool(Node&)>& accept) {
    if (!node.ActiveSelf()) return nullptr;
    const auto& kids = node.Children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
        if (Node* hit = Walk(**it, screen, accept)) return hit;
    if (accept(node) && ScreenRectOf(node).Contains(screen)) return &node;
    return nullptr;
}
}  // namespace

Node* PickFrontmost(Node& root, Vec2 screen, const std::function<bool(Node&)>& accept) {
    // Walk looks only downwards, so inactive ancestors are ruled out here.
    if (!root.ActiveInHierarchy()) return nullptr;
    return Walk(root, screen, accept);
}

}  // namespace engine
