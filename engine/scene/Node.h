// Scene node: a tree of named, tagged objects with a local transform and a
// rectangle (pivot at its centre). Parents own their children. Nothing here
// knows how the tree is drawn; backends walk it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"
#include "engine/core/Rect.h"

namespace engine {

class Node {
public:
    explicit Node(std::string name = {});
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // --- tree ---
    Node* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
    Node* ChildAt(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
    size_t ChildCount() const { return children_.size(); }

    // Null (and the child is deleted) when the child would end up owning itself.
    Node* AddChild(std::unique_ptr<Node> child);
    template <typename T, typename... Args>
    T* CreateChild(Args&&... args) {
        return static_cast<T*>(AddChild(std::make_unique<T>(std::forward<Args>(args)...)));
    }

    // Moves this node under `newParent` (as its last child). With
    // `keepWorldPosition` the node stays where it is on screen. Refused (and
    // logged) for a node under its own subtree and for a root, whose owner is
    // outside the tree. With no parent the node is deleted at the end of the frame.
    void SetParent(Node* newParent, bool keepWorldPosition = false);
    // Takes the node out of the tree and hands its ownership to the caller.
    std::unique_ptr<Node> Detach();
    // Takes the node out of the tree and deletes it at the end of the frame
    // (at once while the engine shuts down), so callers up the stack stay valid.
    void Destroy();
    void DestroyChildren();

    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();  // "bring to front": drawn over its siblings
    void SetAsFirstSibling();

    // --- identity ---
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    void AddTag(const std::string& tag);
    bool HasTag(const std::string& tag) const;
    // Depth-first search of this subtree (this node included).
    Node* FindByTag(const std::string& tag);
    Node* FindByName(const std::string& name);
    template <typename T>
    T* FindComponent() {
        if (auto* self = dynamic_cast<T*>(this)) return self;
        for (auto& c : children_)
            if (auto* found = c->FindComponent<T>()) return found;
        return nullptr;
    }

    // --- state ---
    bool ActiveSelf() const { return active_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active) { active_ = active; }

    // --- transform ---
    Vec3 localPosition;
    Vec3 localScale{1, 1, 1};
    float localRotation = 0;  // degrees about z, counter-clockwise
    // The scale is an animation's, passing (a box popping up): a backend may
    // draw the subtree from its pictures at scale 1, stretched, instead of
    // painting them anew at every size the animation passes through.
    bool scaleIsAnimated = false;
    // The subtree moves as one piece (a dialog's panel sliding in and out):
    // while it moves and nothing in it changes, a backend may draw it from
    // one picture of it instead of item by item.
    bool movesAsOne = false;
    Vec2 size;                // rectangle size in local units, centred on the pivot

    void SetLocalPosition(Vec3 p) { localPosition = p; }
    // Affine map local -> parent space: p' = M * p + t.
    struct Affine {
        float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;  // [a c tx; b d ty]
        Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
        Affine operator*(const Affine& o) const;  // this after o
        Affine Inverse() const;
    };
    Affine LocalMatrix() const;
    Affine WorldMatrix() const;  // local -> root space
    Vec2 WorldPosition() const { return WorldMatrix().Apply({0, 0}); }
    void SetWorldPosition(Vec2 world);
    Vec2 WorldToLocal(Vec2 world) const;  // root space -> this node's local space
    // Bounds of the node's rectangle in root space.
    Rect WorldRect() const;

    // A draw-order key for backends that want one; children draw after parents.
    virtual const char* KindName() const { return "Node"; }

private:
    void RemoveChild(Node* child, std::unique_ptr<Node>* out);

    std::string name_;
    std::vector<std::string> tags_;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    bool active_ = true;
};

}  // namespace engine
