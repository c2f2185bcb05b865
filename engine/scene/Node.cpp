/*
 * Keeps the tree of owned children and derives transforms from it. A child sits in its parent's
 * list as a unique_ptr and points back with a raw parent_, and AddChild and RemoveChild change the
 * two together. Destroying a node, or moving it to another parent, starts with Detach, which pulls
 * the ownership out of that list; deletion is then put off through the engine's Graveyard. World
 * transforms are not stored but multiplied up the parent chain at each call, so a change to a
 * local field shows at once.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// True when `node` is `ancestor` or lies somewhere below it.
bool IsWithin(const Node* node, const Node* ancestor) {
    for (const Node* n = node; n; n = n->Parent())
        if (n == ancestor) return true;
    return false;
}
}  // namespace

Node::Node(std::string name) : name_(std::move(name)) {}

Node::~Node() {
    // Children go first so their own clean-up still sees a valid parent chain.
    children_.clear();
    if (Engine* e = Engine::CurrentOrNull()) e->ForgetNode(this);
}

Node* Node::AddChild(std::unique_ptr<Node> child) {
    if (!child) return nullptr;
    if (IsWithin(this, child.get())) {
        // The node would own itself; nothing could ever delete it.
        Log::Error("Node: ", child->Name(), " cannot become a child of its own subtree");
        return nullptr;
    }
    Node* raw = child.get();
    raw->parent_ = this;
    children_.push_back(std::move(child));
    return raw;
}

void Node::RemoveChild(Node* child, std::unique_ptr<Node>* out) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](auto& c) { return c.get() == child; });
    if (it == children_.end()) return;
    // Ownership leaves the slot first, so the erase drops an empty pointer and the child outlives
    // it.
    if (out) *out = std::move(*it);
    children_.erase(it);
    child->parent_ = nullptr;
}

void Node::SetParent(Node* newParent, bool keepWorldPosition) {
    if (newParent == parent_ && newParent) {
        SetAsLastSibling();
        return;
    }
    if (newParent && IsWithin(newParent, this)) {
        Log::Error("Node: ", name_, " cannot move under its own subtree");
        return;
    }
    if (newParent && !parent_) {
        // A root (or a destroyed node) is owned outside the tree; taking it would delete it twice.
        Log::Error("Node: ", name_, " has no parent to take it from");
        return;
    }
    // Read before Detach, because the parent chain that yields it is cut there.
    Vec2 world = WorldPosition();
    std::unique_ptr<Node> self = Detach();
    if (!newParent) {
        // Without a parent nothing would own the node; keep it alive until the frame ends.
        if (Engine* e = Engine::CurrentUnlessShuttingDown()) e->Graveyard(std::move(self));
        return;
    }
    // The subtree check above matters here: a refusal by AddChild would delete this very node.
    newParent->AddChild(std::move(self));
    // Only the position is kept; the rotation and scale seen on screen follow the new parent.
    if (keepWorldPosition) SetWorldPosition(world);
}

std::unique_ptr<Node> Node::Detach() {
    std::unique_ptr<Node> self;
    if (parent_) parent_->RemoveChild(this, &self);
    return self;
}

void Node::Destroy() {
    std::unique_ptr<Node> self = Detach();
    if (!self) return;  // a root or already detached: the owner decides
    // With no engine to hold it, `self` deletes this node on return, so nothing may touch its
    // members after this.
    if (Engine* e = Engine::CurrentUnlessShuttingDown()) e->Graveyard(std::move(self));
}

// Each Destroy detaches the last child from the list, which is what ends the loop.
void Node::DestroyChildren() {
    while (!children_.empty()) children_.back()->Destroy();
}

int Node::SiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    int from = SiblingIndex();
    index = std::clamp(index, 0, static_cast<int>(s.size()) - 1);
    if (from == index) return;
    std::unique_ptr<Node> self = std::move(s[from]);
    s.erase(s.begin() + from);
    // `index` is the final place, counted after the removal: in A B C D, moving A to 2 leaves B C
    // D and then gives B C A D.
    s.insert(s.begin() + index, std::move(self));
}

void Node::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
}
void Node::SetAsFirstSibling() { SetSiblingIndex(0); }

void Node::AddTag(const std::string& tag) {
    if (!HasTag(tag)) tags_.push_back(tag);
}
bool Node::HasTag(const std::string& tag) const {
    return std::find(tags_.begin(), tags_.end(), tag) != tags_.end();
}

Node* Node::FindByTag(const std::string& tag) {
    if (HasTag(tag)) return this;
    for (auto& c : children_)
        if (Node* n = c->FindByTag(tag)) return n;
    return nullptr;
}

Node* Node::FindByName(const std::string& name) {
    if (name_ == name) return this;
    for (auto& c : children_)
        if (Node* n = c->FindByName(name)) return n;
    return nullptr;
}

bool Node::ActiveInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->active_) return false;
    return true;
}

Node::Affine Node::Affine::operator*(const Affine& o) const {
    Affine r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    // The offset of `o` goes through this matrix: scale 2 and tx 10 over an o.tx of 5 give 2 * 5 +
    // 10 = 20.
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
}

Node::Affine Node::Affine::Inverse() const {
    float det = a * d - b * c;
    // A zero scale has no inverse; the identity avoids the division, and callers get their point
    // back unchanged.
    if (det == 0) return {};
    Affine r;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    // Uses the inverted terms already in r: scale 2 and tx 10 give r.a 0.5 and r.tx -5, which maps
    // 20 back to 5.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

Node::Affine Node::LocalMatrix() const {
    float rad = localRotation * 3.14159265358979f / 180.0f;
    float cs = std::cos(rad), sn = std::sin(rad);
    Affine m;
    m.a = cs * localScale.x;
    m.b = sn * localScale.x;
    m.c = -sn * localScale.y;
    m.d = cs * localScale.y;
    m.tx = localPosition.x;
    m.ty = localPosition.y;
    return m;
}

Node::Affine Node::WorldMatrix() const {
    Affine m = LocalMatrix();
    for (const Node* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
    return m;
}

void Node::SetWorldPosition(Vec2 world) {
    Vec2 local = world;
    if (parent_) local = parent_->WorldMatrix().Inverse().Apply(world);
    localPosition.x = local.x;
    localPosition.y = local.y;
}

Vec2 Node::WorldToLocal(Vec2 world) const { return WorldMatrix().Inverse().Apply(world); }

Rect Node::WorldRect() const {
    Affine m = WorldMatrix();
    float hw = size.x * 0.5f, hh = size.y * 0.5f;
    // All four corners are needed once the node is turned: a 100 by 100 square at 45 degrees gets
    // a box about 141 wide.
    Vec2 pts[4] = {m.Apply({-hw, -hh}), m.Apply({hw, -hh}), m.Apply({hw, hh}), m.Apply({-hw, hh})};
    float minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
    for (auto& p : pts) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
