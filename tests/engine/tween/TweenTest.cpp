/*
 * Drives single tweens frame by frame and checks the values they write, when they read their start
 * value and how often they complete. The Tweens functions register a tween with the engine and
 * return a handle; settings chained on it count as long as they are made before the first frame
 * runs it. The later tests kill tweens, start new ones or delete nodes from inside callbacks,
 * while the engine is still going through its list. Sixty standard frames make one second.
 */
#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Image.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace {

using TweenTest = testing::EngineTest;

// ---- single tweens ----

// Move x from 0 to 100 over one second and look at it half-way.
TEST_F(TweenTest, MoveFollowsItsEaseOverTheDuration) {
    struct Case {
        const char* name;
        std::function<void(Tween&)> configure;
        float halfWay;
    };
    // At half time OutQuad gives 1 - 0.5 * 0.5 = 0.75 and OutCubic 1 - 0.5 * 0.5 * 0.5 = 0.875.
    // The first case sets nothing and expects 75, so the default must match OutQuad there.
    const Case cases[] = {
        {"default ease", [](Tween&) {}, 75.0f},
        {"out-quad", [](Tween& t) { t.SetEase(Ease::OutQuad); }, 75.0f},
        {"out-cubic", [](Tween& t) { t.SetEase(Ease::OutCubic); }, 87.5f},
        {"linear", [](Tween& t) { t.SetEase(Ease::Linear); }, 50.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node n;
        n.localPosition = {0, 10, 3};
        Tween t = Tweens::Move(&n, {100, 10, 3}, 1.0);
        // The ease is set on a tween that already exists. It still shapes the whole move because
        // no frame has run yet.
        c.configure(t);
        E().RunFrames(30);
        EXPECT_FLOAT_EQ(n.localPosition.x, c.halfWay);
        EXPECT_FLOAT_EQ(n.localPosition.z, 3);
        EXPECT_TRUE(t.IsActive());
        E().RunFrames(30);
        EXPECT_EQ(n.localPosition, (Vec3{100, 10, 3}));
        EXPECT_FALSE(t.IsActive());
    }
}

TEST_F(TweenTest, EachKindOfTweenReachesItsTarget) {
    Image img;
    img.localPosition = {1, 2, 0};
    img.color = {1, 1, 1, 1};
    // MoveX and MoveY run together on one position, so each must leave the other's axis alone.
    // Fade likewise changes only the alpha of the colour.
    Tweens::MoveX(&img, 50, 0.2);
    Tweens::MoveY(&img, -50, 0.2);
    Tweens::Scale(&img, {2, 3, 1}, 0.2);
    Tweens::Rotate(&img, 90, 0.2);
    Tweens::SizeY(&img, 40, 0.2);
    Tweens::Fade(&img, 0.25f, 0.2);
    Image tinted;
    Tweens::Color(&tinted, {0.5f, 0, 0.25f, 0.5f}, 0.2).SetEase(Ease::Linear);
    // 6 of 12 frames. Red and alpha both go from 1 to 0.5, so half-way they are 0.75.
    E().RunFrames(6);
    EXPECT_FLOAT_EQ(tinted.color.r, 0.75f);  // half-way
    EXPECT_FLOAT_EQ(tinted.color.a, 0.75f);
    E().RunFrames(6);
    EXPECT_EQ(img.localPosition, (Vec3{50, -50, 0}));
    EXPECT_EQ(img.localScale, (Vec3{2, 3, 1}));
    EXPECT_FLOAT_EQ(img.localRotation, 90);
    EXPECT_FLOAT_EQ(img.size.y, 40);
    EXPECT_FLOAT_EQ(img.color.a, 0.25f);
    EXPECT_EQ(tinted.color, (Color{0.5f, 0, 0.25f, 0.5f}));
    EXPECT_EQ(E().tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, ATweenTakesItsStartValueWhenItStartsNotWhenItIsMade) {
    Node n;
    Tweens::MoveX(&n, 100, 1.0).SetEase(Ease::Linear);
    n.localPosition.x = 50;  // changed before the first frame
    // Half-way from 50 to 100 is 75; a start value taken when the tween was made would give 50.
    E().RunFrames(30);
    EXPECT_FLOAT_EQ(n.localPosition.x, 75);

    // With a delay the start value is read once the delay is over.
    Node d;
    Tweens::MoveX(&d, 100, 0.5).SetEase(Ease::Linear).SetDelay(0.5);
    E().RunFrames(15);
    EXPECT_FLOAT_EQ(d.localPosition.x, 0);
    d.localPosition.x = 60;
    // These frames end exactly when the delay does, so the tween takes 60 as its start and has not
    // moved yet. Half of its 0.5 s later it stands at 60 + (100 - 60) * 0.5 = 80.
    E().RunFrames(15);
    EXPECT_FLOAT_EQ(d.localPosition.x, 60);
    E().RunFrames(15);
    EXPECT_FLOAT_EQ(d.localPosition.x, 80);
}

TEST_F(TweenTest, RelativeTweensAddToTheValueTheyStartFrom) {
    Node n;
    n.localPosition = {5, 5, 1};
    n.localRotation = 30;
    Tweens::Move(&n, {10, -20, 0}, 0.5).SetRelative();
    Tweens::Rotate(&n, 45, 0.5).SetRelative();
    Node x;
    x.localPosition = {7, 7, 0};
    Tweens::MoveX(&x, 3, 0.5).SetRelative();
    Tweens::MoveY(&x, -3, 0.5).SetRelative();
    x.localPosition = {1, 1, 0};  // the offset applies to the value at start
    E().RunSeconds(0.5);
    // A relative target is an offset on each axis: 5 + 10, 5 - 20, and z stays 1 because its
    // offset is 0.
    EXPECT_EQ(n.localPosition, (Vec3{15, -15, 1}));
    EXPECT_FLOAT_EQ(n.localRotation, 75);
    // 1 + 3 = 4 and 1 - 3 = -2. Offsets added to the 7 seen at creation would give 10 and 4.
    EXPECT_EQ(x.localPosition, (Vec3{4, -2, 0}));
}

// Frame sizes must not change where a tween ends, nor how often it completes.
TEST_F(TweenTest, ATweenEndsTheSameWayWhateverTheFrameSize) {
    // With 0.25 and 0.5 a frame ends exactly on the tween's end, and 5.0 jumps far past it.
    // Neither may complete it twice or overshoot 100.
    for (double frame : {1.0 / 60, 0.25, 0.5, 5.0}) {
        Engine::Reset();
        SCOPED_TRACE(frame);
        Node n;
        int completed = 0;
        Tweens::MoveX(&n, 100, 0.5).OnComplete([&] { ++completed; });
        Node z;
        int zeroCompleted = 0;
        Tweens::Scale(&z, {0, 0, 0}, 0).OnComplete([&] { ++zeroCompleted; });
        // At most four frames of the tried size. At 1/60 s the move is not finished by then, and
        // the second of standard frames below completes it.
        for (int i = 0; i < 4 && E().tweens.ActiveCount() > 0; ++i) E().Frame(SecondsToMicros(frame));
        E().RunSeconds(1);
        EXPECT_FLOAT_EQ(n.localPosition.x, 100);
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(z.localScale, (Vec3{0, 0, 0}));
        EXPECT_EQ(zeroCompleted, 1);
    }
}

TEST_F(TweenTest, AZeroLengthTweenAppliesItsEndOnTheNextFrameEvenWithNoTimePassing) {
    Node n;
    int completed = 0;
    Tweens::MoveX(&n, 9, 0).OnComplete([&] { ++completed; });
    // Creating the tween writes nothing, even when its length is zero. The value and the callback
    // come with the next frame.
    EXPECT_FLOAT_EQ(n.localPosition.x, 0);
    E().Frame(0);
    EXPECT_FLOAT_EQ(n.localPosition.x, 9);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, LoopsRepeatFromTheStartValue) {
    struct Case {
        int loops;
        bool yoyo;
        double at;
        float expected;
        bool active;
        int completed;
    };
    // Three loops at 2.5 s are half-way through the third pass: 50. With yoyo, 1.25 s is a quarter
    // of the way back: 75, and an even number of passes ends at the start value, 0. An endless
    // yoyo at 3.5 s is in its fourth pass, which runs backwards: 50.
    const Case cases[] = {
        {3, false, 0.25, 25, true, 0},  {3, false, 2.5, 50, true, 0},   {3, false, 3.0, 100, false, 1},
        {3, false, 9.0, 100, false, 1}, {-1, false, 10.25, 25, true, 0}, {-1, false, 1000.5, 50, true, 0},
        {2, true, 1.25, 75, true, 0},   {2, true, 2.0, 0, false, 1},     {-1, true, 3.5, 50, true, 0},
        {-1, true, 4.25, 25, true, 0},
    };
    // Each case runs in one frame and in standard frames: the outcome must match.
    for (bool oneFrame : {true, false}) {
        for (const Case& c : cases) {
            Engine::Reset();
            SCOPED_TRACE(::testing::Message() << "loops " << c.loops << (c.yoyo ? " yoyo" : "") << " at " << c.at
                                              << (oneFrame ? " in one frame" : ""));
            Node n;
            int completed = 0;
            Tween t = Tweens::MoveX(&n, 100, 1.0).SetEase(Ease::Linear).SetLoops(c.loops, c.yoyo).OnComplete([&] {
                ++completed;
            });
            if (oneFrame) E().Frame(SecondsToMicros(c.at));
            else if (c.at < 20) E().RunSeconds(c.at);
            else continue;
            EXPECT_NEAR(n.localPosition.x, c.expected, 1e-3);
            EXPECT_EQ(t.IsActive(), c.active);
            EXPECT_EQ(completed, c.completed);
        }
    }
}

TEST_F(TweenTest, KillStopsWhereItIsOrJumpsToTheEndAndCompletesOnce) {
    Node a, b;
    int aDone = 0, bDone = 0;
    Tween ta = Tweens::MoveX(&a, 100, 1.0).SetEase(Ease::Linear).OnComplete([&] { ++aDone; });
    Tween tb = Tweens::MoveX(&b, 100, 1.0).SetEase(Ease::Linear).OnComplete([&] { ++bDone; });
    E().RunFrames(30);
    // A plain kill leaves the value where the last frame put it, 50, and runs no callback. A kill
    // with completion writes the end value and runs the callback before it returns.
    ta.Kill();
    tb.Kill(true);
    EXPECT_FLOAT_EQ(a.localPosition.x, 50);
    EXPECT_FLOAT_EQ(b.localPosition.x, 100);
    EXPECT_FALSE(ta.IsActive());
    // Killing a finished tween again must change nothing, or bDone would become 2.
    tb.Kill(true);
    ta.Kill(true);  // a killed tween stays killed
    E().RunFrames(60);
    EXPECT_FLOAT_EQ(a.localPosition.x, 50);
    EXPECT_EQ(aDone, 0);
    EXPECT_EQ(bDone, 1);

    // Kill with completion before the tween ever ran, delay included.
    Node c;
    c.localPosition.x = 10;
    // The tween has no start value yet, so completing must read it now: 10 + 5 = 15, without
    // waiting for the delay.
    Tweens::MoveX(&c, 5, 1).SetRelative().SetDelay(2).Kill(true);
    EXPECT_FLOAT_EQ(c.localPosition.x, 15);
}

TEST_F(TweenTest, KillTargetCompletesOnlyThatTargetsTweens) {
    Node a, b;
    std::vector<std::string> done;
    Tweens::MoveX(&a, 10, 1).OnComplete([&] { done.push_back("a.x"); });
    Tweens::MoveY(&b, 10, 1).OnComplete([&] { done.push_back("b.y"); });
    Tweens::Rotate(&a, 10, 1).OnComplete([&] { done.push_back("a.r"); });
    // The two tweens of a are separated in the list by one of b. The count leaves b's out, and the
    // callbacks run in the order the tweens were made.
    EXPECT_EQ(Tweens::KillTarget(&a, true), 2);
    EXPECT_EQ(done, (std::vector<std::string>{"a.x", "a.r"}));
    EXPECT_FLOAT_EQ(a.localRotation, 10);
    EXPECT_FALSE(E().tweens.HasTweensFor(&a));
    EXPECT_TRUE(E().tweens.HasTweensFor(&b));
    EXPECT_EQ(Tweens::KillTarget(&a, true), 0);
}

// A completion callback may chain further tweens while others are being completed.
TEST_F(TweenTest, KillTargetWithCompletionSurvivesCallbacksThatStartTweens) {
    Node n, other;
    int completed = 0;
    // Four tweens fill the list to its capacity; each callback adds one more.
    for (int i = 0; i < 4; ++i)
        Tweens::MoveX(&n, 10, 1).OnComplete([&] {
            ++completed;
            // The new tweens are added while KillTarget is still going through the list, so the
            // list may grow and move in memory. They belong to another node, so they are neither
            // killed nor counted and finish on their own later.
            Tweens::MoveY(&other, 10, 0.1);
        });
    EXPECT_EQ(Tweens::KillTarget(&n, true), 4);
    EXPECT_EQ(completed, 4);
    E().RunSeconds(0.2);
    EXPECT_FLOAT_EQ(other.localPosition.y, 10);
}

// ---- re-entrancy inside the tween pass ----

TEST_F(TweenTest, ACompletionCallbackCanChainAMoveFromWhereTheFirstEnded) {
    Node n;
    Tweens::MoveX(&n, 100, 0.5).SetEase(Ease::Linear).OnComplete([&n] {
        Tweens::MoveX(&n, 0, 0.5).SetEase(Ease::Linear);
    });
    E().RunFrames(30);
    // The chained move has not changed x in the frame that created it. It starts from 100, so 15
    // of its 30 frames later x is 50.
    EXPECT_FLOAT_EQ(n.localPosition.x, 100);
    E().RunFrames(15);
    EXPECT_NEAR(n.localPosition.x, 50, 1e-3);
    E().RunFrames(15);
    EXPECT_FLOAT_EQ(n.localPosition.x, 0);
    EXPECT_EQ(E().tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, TweensKilledDuringThePassStopBeforeTheirNextStep) {
    Node before, after, self;
    Tween earlier = Tweens::MoveX(&before, 100, 1).SetEase(Ease::Linear);
    Tween later;
    // Tweens run in the order they were made, so this one sits between `earlier` and `later`. The
    // callback holds `later` by reference because that handle gets its tween only below.
    Tween killer = Tweens::Custom(nullptr, 0.5, [](float) {}).OnComplete([&] {
        earlier.Kill();
        later.Kill();
    });
    later = Tweens::MoveX(&after, 100, 1).SetEase(Ease::Linear);
    Tween selfKilling;
    int selfCompleted = 0;
    selfKilling = Tweens::Custom(&self, 1, [&](float t) {
                      self.localPosition.x = t;
                      // The value is written before the kill, so 0.5 is the last one seen. Killing
                      // itself must not count as completing.
                      if (t >= 0.5f) selfKilling.Kill();
                  }).SetEase(Ease::Linear).OnComplete([&] { ++selfCompleted; });
    E().RunFrames(30);
    // `earlier` ran before the callback in the last frame, `later` did not.
    EXPECT_FLOAT_EQ(before.localPosition.x, 50);
    // `later` was killed before its 30th step, so it keeps the value of frame 29: 100 * 29 / 60,
    // about 48.33.
    EXPECT_NEAR(after.localPosition.x, 100 * (29.0f / 30) * 0.5f, 0.01);
    E().RunFrames(60);
    EXPECT_FLOAT_EQ(before.localPosition.x, 50);
    EXPECT_NEAR(after.localPosition.x, 100 * (29.0f / 30) * 0.5f, 0.01);
    EXPECT_FLOAT_EQ(self.localPosition.x, 0.5f);
    EXPECT_EQ(selfCompleted, 0);
    EXPECT_EQ(E().tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, ACompletionCallbackThatDeletesItsTargetDropsTheTargetsOtherTweens) {
    // Destroy leaves the card alive until the end of the frame. Detach and reset delete it at
    // once, in the middle of the pass over the tweens.
    for (bool deferred : {true, false}) {
        Engine::Reset();
        SCOPED_TRACE(deferred ? "Destroy" : "Detach and delete");
        Node root;
        Node* card = root.CreateChild<Node>("card");
        int scaleDone = 0;
        Tweens::MoveX(card, 10, 0.1).OnComplete([card, deferred] {
            if (deferred) card->Destroy();
            else card->Detach().reset();
        });
        Tweens::Scale(card, {2, 2, 2}, 1).OnComplete([&] { ++scaleDone; });
        // Ends in the same frame as the move but comes after it in the list. It is due right after
        // the callback has deleted the card and must not write to it.
        Tweens::Rotate(card, 90, 0.1);
        E().RunSeconds(2);
        EXPECT_EQ(root.ChildCount(), 0u);
        EXPECT_EQ(scaleDone, 0);
        EXPECT_EQ(E().tweens.ActiveCount(), 0u);
    }
}

TEST_F(TweenTest, KillWithCompletionToleratesACallbackThatDropsTheHandle) {
    Node n;
    Tween held;
    int completed = 0;
    held = Tweens::MoveX(&n, 10, 1).OnComplete([&] {
        ++completed;
        // This drops the handle that Kill was called on, while Kill is still running. The tween
        // must stay alive until its callback has returned.
        held = Tween();
    });
    held.Kill(true);
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(n.localPosition.x, 10);
    // Runs past the tween's original length of one second, so a tween left in the list would show
    // up as a second completion.
    E().RunFrames(70);
    EXPECT_EQ(completed, 1);
}

}  // namespace
}  // namespace engine
