/*
 * Builds small node trees and checks their order, re-parenting, searches, transforms and deletion.
 * A parent owns its children through unique pointers, so the raw pointers used here are only
 * borrowed. Destroying a node takes it out of the tree at once but keeps the object until the
 * frame ends, so the deletion tests run a frame before they look at the flags set by destructors.
 * The later tests add tweens, routines and update hooks, which must not outlive the node they
 * belong to.
 */
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "engine/scene/Image.h"
#include "engine/scene/Text.h"
#include "engine/scene/Canvas.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace {

using NodeTest = testing::EngineTest;
using testing::ExpectNear;

// Returns the names in sibling order, so one comparison checks both which children exist and how
// they are ordered.
std::vector<std::string> ChildNames(const Node& n) {
    std::vector<std::string> out;
    for (auto& c : n.Children()) out.push_back(c->Name());
    return out;
}

// A node that reports its deletion.
struct Tracked : Node {
    Tracked(std::string name, std::function<void()> onDelete) : Node(std::move(name)), onDelete_(std::move(onDelete)) {}
    // This body runs before the Node destructor, so the callback is called while the base part
    // still exists. The check is needed because calling an empty std::function throws.
    ~Tracked() override {
        if (onDelete_) onDelete_();
    }
    std::function<void()> onDelete_;
};

// ---- tree ----

TEST_F(NodeTest, SiblingOrderFollowsInsertionAndCanBeChanged) {
    Node root("root");
    Node* a = root.CreateChild<Node>("a");
    root.CreateChild<Node>("b");
    Node* c = root.CreateChild<Node>("c");
    EXPECT_EQ(a->Parent(), &root);
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"a", "b", "c"}));
    a->SetAsLastSibling();  // bring to front
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"b", "c", "a"}));
    c->SetAsFirstSibling();
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"c", "b", "a"}));
    // Indexes out of range are clamped: -5 means the first place and 99 the last, which is index 2
    // among three children.
    a->SetSiblingIndex(-5);
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"a", "c", "b"}));
    a->SetSiblingIndex(99);
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(a->SiblingIndex(), 2);
    // Re-parenting under the same parent also brings the node to the front.
    c->SetParent(&root);
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"b", "a", "c"}));
}

TEST_F(NodeTest, SetParentMovesTheNodeAndCanKeepItsPlaceOnScreen) {
    struct Case {
        const char* name;
        Vec3 fromPos, toPos;
        float toRotation;
        Vec3 toScale;
    };
    // In the rotated row the card starts at world (15, 25). Seen from the new parent at (100, 0)
    // that is an offset of (-85, 25), and undoing the 90 degree turn gives local (25, 85). Without
    // keeping the place, local stays (15, 25) and the card jumps on screen.
    const Case cases[] = {
        {"translated", {10, 20, 0}, {-30, 5, 0}, 0, {1, 1, 1}},
        {"rotated", {0, 0, 0}, {100, 0, 0}, 90, {1, 1, 1}},
        {"scaled and rotated", {7, -3, 0}, {40, 40, 0}, -30, {2, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tree is rebuilt for both modes, since the first move would otherwise leave the card
        // under its new parent.
        for (bool keep : {true, false}) {
            Node root("root");
            Node* from = root.CreateChild<Node>("from");
            Node* to = root.CreateChild<Node>("to");
            to->CreateChild<Node>("existing");
            from->localPosition = c.fromPos;
            to->localPosition = c.toPos;
            to->localRotation = c.toRotation;
            to->localScale = c.toScale;
            Node* card = from->CreateChild<Node>("card");
            card->localPosition = {15, 25, 0};
            Vec2 before = card->WorldPosition();
            card->SetParent(to, keep);
            EXPECT_EQ(card->Parent(), to);
            EXPECT_EQ(from->ChildCount(), 0u);
            EXPECT_EQ(ChildNames(*to), (std::vector<std::string>{"existing", "card"}));
            if (keep) ExpectNear(card->WorldPosition(), before);
            else EXPECT_EQ(card->localPosition, (Vec3{15, 25, 0}));
        }
    }
}

TEST_F(NodeTest, SetParentRefusesMovesThatWouldBreakTheTree) {
    Node root("root");
    Node* a = root.CreateChild<Node>("a");
    Node* b = a->CreateChild<Node>("b");
    Node* c = b->CreateChild<Node>("c");
    // Accepting this move would make a, b and c own each other in a ring that the root no longer
    // reaches.
    a->SetParent(c);  // under its own grandchild
    a->SetParent(a);
    EXPECT_EQ(a->Parent(), &root);
    EXPECT_EQ(c->Parent(), b);
    EXPECT_EQ(root.ChildCount(), 1u);
    // A root is owned from outside the tree; it cannot be handed to another parent.
    Node loose("loose");
    loose.SetParent(c);
    EXPECT_EQ(loose.Parent(), nullptr);
    EXPECT_EQ(c->ChildCount(), 0u);
    // One log entry for each refused move: under a descendant, under itself, and the root handed
    // to a parent.
    EXPECT_EQ(logged.size(), 3u);
}

TEST_F(NodeTest, FindByTagAndNameSearchDepthFirstIncludingTheNodeItself) {
    Node root("root");
    Node* a = root.CreateChild<Node>("a");
    Node* a1 = a->CreateChild<Node>("a1");
    Node* b = root.CreateChild<Node>("b");
    auto* label = b->CreateChild<Text>("label", "hello");
    a1->AddTag("card");
    b->AddTag("card");
    b->AddTag("card");
    b->AddTag("pile");
    root.AddTag("table");
    // Both a1 and b carry the tag. The search goes down through a before it reaches b, so the
    // deeper node wins over the shallower one.
    EXPECT_EQ(root.FindByTag("card"), a1);
    EXPECT_EQ(b->FindByTag("card"), b);
    EXPECT_EQ(root.FindByTag("table"), &root);
    EXPECT_EQ(a->FindByTag("pile"), nullptr);
    EXPECT_EQ(root.FindByName("label"), label);
    EXPECT_EQ(root.FindByName("nobody"), nullptr);
    EXPECT_EQ(root.FindComponent<Text>(), label);
    EXPECT_EQ(a->FindComponent<Text>(), nullptr);
    // Switching b off reaches its descendants only through the hierarchy check: the label's own
    // flag stays on, and a1 in the other branch is unaffected.
    b->SetActive(false);
    EXPECT_FALSE(label->ActiveInHierarchy());
    EXPECT_TRUE(label->ActiveSelf());
    EXPECT_TRUE(a1->ActiveInHierarchy());
}

// ---- transforms ----

TEST_F(NodeTest, WorldTransformComposesParentsAndInvertsBack) {
    struct Case {
        const char* name;
        Vec3 parentPos;
        float parentRot;
        Vec3 parentScale;
        Vec3 childPos;
        float childRot;
        Vec3 childScale;
        Vec2 localPoint, worldPoint;
    };
    // Each point is scaled, turned and moved by the child, then by the parent. In "scale before
    // rotation" (10, 0) becomes (20, 0), then (0, 20), then (0, 70), and the parent shifts it to
    // (100, 70). Positive angles turn x towards y.
    const Case cases[] = {
        {"identity", {0, 0, 0}, 0, {1, 1, 1}, {0, 0, 0}, 0, {1, 1, 1}, {3, 4}, {3, 4}},
        {"translations add", {10, 20, 5}, 0, {1, 1, 1}, {1, 2, 9}, 0, {1, 1, 1}, {3, 4}, {14, 26}},
        {"parent rotation turns the child offset", {0, 0, 0}, 90, {1, 1, 1}, {10, 0, 0}, 0, {1, 1, 1}, {0, 0}, {0, 10}},
        {"scale before rotation", {100, 0, 0}, 0, {1, 1, 1}, {0, 50, 0}, 90, {2, 2, 1}, {10, 0}, {100, 70}},
        {"non-uniform parent scale", {0, 0, 0}, 0, {2, 3, 1}, {5, 5, 0}, 0, {1, 1, 1}, {1, 1}, {12, 18}},
        {"clockwise", {0, 0, 0}, -90, {1, 1, 1}, {0, 0, 0}, 0, {1, 1, 1}, {1, 0}, {0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node parent;
        parent.localPosition = c.parentPos;
        parent.localRotation = c.parentRot;
        parent.localScale = c.parentScale;
        Node* child = parent.CreateChild<Node>();
        child->localPosition = c.childPos;
        child->localRotation = c.childRot;
        child->localScale = c.childScale;
        ExpectNear(child->WorldMatrix().Apply(c.localPoint), c.worldPoint);
        ExpectNear(child->WorldToLocal(c.worldPoint), c.localPoint);
        // The world position has to be converted through the parent's inverse. With the parent at
        // (10, 20), for example, the local position must become (-17, -9).
        child->SetWorldPosition({-7, 11});
        ExpectNear(child->WorldPosition(), {-7, 11});
    }
}

TEST_F(NodeTest, WorldRectBoundsTheTurnedRectangle) {
    Node parent;
    parent.localPosition = {100, 0, 0};
    Node* child = parent.CreateChild<Node>();
    child->localPosition = {0, 50, 0};
    child->localRotation = 90;
    child->localScale = {2, 2, 1};
    child->size = {40, 20};
    // Scaled to 80x40 and turned upright, the box is 40 wide and 80 high around world (100, 50),
    // so its corner is (80, 10).
    ExpectNear(child->WorldRect(), {80, 10, 40, 80});
    child->localRotation = 45;
    float half = (40 + 20) * 0.5f * 2 * 0.70710678f;  // half-diagonal extent of the 80x40 box turned 45 degrees
    ExpectNear(child->WorldRect(), {100 - half, 50 - half, 2 * half, 2 * half});
}

// ---- destruction ----

TEST_F(NodeTest, DestroyDetachesAtOnceAndDeletesAtTheEndOfTheFrame) {
    Node root("root");
    bool deleted = false, childDeleted = false;
    // The tree takes ownership here. The returned pointer stays usable after Destroy only until
    // the frame's deletions run.
    auto* doomed = static_cast<Tracked*>(root.AddChild(std::make_unique<Tracked>("doomed", [&] { deleted = true; })));
    doomed->AddTag("card");
    doomed->AddChild(std::make_unique<Tracked>("inner", [&] { childDeleted = true; }));
    doomed->Destroy();
    doomed->Destroy();  // twice is harmless
    EXPECT_FALSE(deleted);
    EXPECT_EQ(root.ChildCount(), 0u);
    EXPECT_EQ(root.FindByTag("card"), nullptr);
    EXPECT_FALSE(doomed->ActiveInHierarchy());
    doomed->localPosition.x = 3;  // still safe to touch until the frame ends
    E().RunFrames(1);
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(childDeleted);

    // A node let go of its parent is deleted the same way.
    bool released = false;
    root.AddChild(std::make_unique<Tracked>("released", [&] { released = true; }))->SetParent(nullptr);
    EXPECT_EQ(root.ChildCount(), 0u);
    EXPECT_FALSE(released);
    E().RunFrames(1);
    EXPECT_TRUE(released);

    // All children at once; the parent stays.
    int gone = 0;
    for (int i = 0; i < 3; ++i) root.AddChild(std::make_unique<Tracked>("c", [&] { ++gone; }));
    root.DestroyChildren();
    EXPECT_EQ(root.ChildCount(), 0u);
    E().RunFrames(1);
    EXPECT_EQ(gone, 3);
}

// Counts one tick for each resume and nothing before the first one. It never finishes by itself,
// so it stops only when it is dropped, and the counter must live until then.
Routine Forever(int* ticks) {
    for (;;) {
        co_await NextFrame{};
        ++*ticks;
    }
}

// Everything that points at a deleted node goes with it, for the node and its children.
TEST_F(NodeTest, ADeletedNodesTweensRoutinesAndHooksAreDropped) {
    Node root;
    Node* card = root.CreateChild<Node>("card");
    Node* face = card->CreateChild<Node>("face");
    int ticks = 0, hookCalls = 0, faceTicks = 0, completions = 0;
    Tweens::Move(card, {100, 0, 0}, 1).OnComplete([&] { ++completions; });
    Tweens::Scale(face, {0, 1, 1}, 1).OnComplete([&] { ++completions; });
    E().StartRoutine(Forever(&ticks), card);
    E().StartRoutine(Forever(&faceTicks), face);
    E().AddUpdate(card, [&](double) { ++hookCalls; });
    E().RunFrames(3);
    card->Destroy();
    // The counters are read after this frame, not before it, because callbacks may still run in
    // the frame that deletes their node. Only later changes count as a failure.
    E().RunFrames(1);  // the frame that deletes it
    int ticksAtDeletion = ticks, hooksAtDeletion = hookCalls, faceTicksAtDeletion = faceTicks;
    // Two seconds outlast both one-second tweens, so a tween that survived would have completed
    // and raised the completion count. Dropped tweens must end without their callback.
    E().RunSeconds(2);
    EXPECT_EQ(ticks, ticksAtDeletion);
    EXPECT_EQ(faceTicks, faceTicksAtDeletion);
    EXPECT_EQ(hookCalls, hooksAtDeletion);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(E().scheduler.Count(), 0u);
    EXPECT_EQ(E().tweens.ActiveCount(), 0u);
}

// Destroy called from each kind of frame step.
TEST_F(NodeTest, ANodeCanBeDestroyedFromAnyStepOfTheFrame) {
    enum class From { Hook, Routine, TweenCallback, TweenStep, EndOfFrame, OwnRoutine };
    struct Local {
        // The function is taken by value so that it is stored in the coroutine frame. A reference
        // to the caller's temporary would dangle by the time the routine resumes.
        static Routine Then(std::function<void()> fn) {
            co_await NextFrame{};
            fn();
            co_await NextFrame{};
        }
        static Routine AtEnd(std::function<void()> fn) {
            co_await EndOfFrame{};
            fn();
        }
    };
    for (From from : {From::Hook, From::Routine, From::TweenCallback, From::TweenStep, From::EndOfFrame, From::OwnRoutine}) {
        // Starts each round without tweens, routines or hooks left by the previous one, so a
        // failure belongs to the step named in the trace.
        Engine::Reset();
        SCOPED_TRACE(static_cast<int>(from));
        Node root;
        bool deleted = false;
        Node* n = root.AddChild(std::make_unique<Tracked>("n", [&] { deleted = true; }));
        // This tween targets the node in every round, so there is always something that must be
        // dropped along with it.
        Tweens::MoveX(n, 10, 1);
        auto kill = [n] { n->Destroy(); };
        switch (from) {
            case From::Hook: E().AddUpdate(n, [kill](double) { kill(); }); break;
            case From::Routine: E().StartRoutine(Local::Then(kill)); break;
            // With a duration of zero the tween completes within the single frame run below.
            case From::TweenCallback: Tweens::Custom(nullptr, 0, [](float) {}).OnComplete(kill); break;
            case From::TweenStep: Tweens::Custom(n, 1, [kill](float) { kill(); }); break;
            case From::EndOfFrame: E().StartRoutine(Local::AtEnd(kill)); break;
            // The routine belongs to the node it destroys, so its coroutine frame must survive
            // until fn returns and the routine suspends again. Freeing it inside Destroy would
            // pull the frame away from running code.
            case From::OwnRoutine: E().StartRoutine(Local::Then(kill), n); break;
        }
        E().RunFrames(1);
        EXPECT_TRUE(deleted);
        // The one-second move would still be in progress here, so anything left attached would now
        // write to a deleted node.
        E().RunFrames(2);
        EXPECT_EQ(root.ChildCount(), 0u);
    }
}

// Deleting a node can delete more nodes (a routine's frame going away, a
// destructor); those must not be lost or deleted twice.
TEST_F(NodeTest, DestroyCalledWhileTheGraveyardIsEmptiedStillDeletesThatFrame) {
    Node root;
    bool otherDeleted = false;
    Node* other = root.AddChild(std::make_unique<Tracked>("other", [&] { otherDeleted = true; }));
    Node* owner = root.CreateChild<Node>("owner");
    struct OnExit {
        Node* node;
        ~OnExit() { node->Destroy(); }
    };
    struct Local {
        static Routine HoldsOther(Node* n) {
            // The loop never ends, so the guard is released only when the suspended coroutine is
            // destroyed. That happens because its owner goes away, and it adds another node to the
            // deletions already under way.
            OnExit guard{n};
            for (;;) co_await NextFrame{};
        }
    };
    E().StartRoutine(Local::HoldsOther(other), owner);
    // A destructor destroying a sibling works the same way.
    bool lastDeleted = false;
    Node* last = root.AddChild(std::make_unique<Tracked>("last", [&] { lastDeleted = true; }));
    // Only "first" is destroyed by hand. Its destructor then destroys "last", which is still a
    // child of the root, so the list of pending deletions grows while it is being worked through.
    root.AddChild(std::make_unique<Tracked>("first", [last] { last->Destroy(); }))->Destroy();
    owner->Destroy();
    E().RunFrames(1);
    EXPECT_TRUE(otherDeleted);
    EXPECT_TRUE(lastDeleted);
    EXPECT_EQ(root.ChildCount(), 0u);
}

}  // namespace
}  // namespace engine
