#include "engine/tween/Tween.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "engine/scene/AnimationPlayer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Image.h"
#include "engine/tween/Ease.h"

namespace engine {
namespace {

using TweenTest = testing::EngineTest;
using SequenceTest = testing::EngineTest;
using AnimationPlayerTest = testing::EngineTest;

// ---- ease curves ----

TEST(EaseTest, CurvesHitTheirKnownValuesAndStayInsideTheEnds) {
    struct Case {
        Ease ease;
        float t, expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},    {Ease::OutQuad, 0.5f, 0.75f},     {Ease::OutQuad, 0.25f, 0.4375f},
        {Ease::OutCubic, 0.5f, 0.875f},  {Ease::OutCubic, 0.25f, 0.578125f}, {Ease::InCubic, 0.5f, 0.125f},
        {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(Evaluate(c.ease, c.t), c.expected) << static_cast<int>(c.ease);
    for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::OutCubic, Ease::InOutQuad, Ease::InCubic, Ease::OutBack}) {
        EXPECT_FLOAT_EQ(Evaluate(e, 0), 0) << static_cast<int>(e);
        EXPECT_FLOAT_EQ(Evaluate(e, 1), 1) << static_cast<int>(e);
        EXPECT_FLOAT_EQ(Evaluate(e, -3), 0) << static_cast<int>(e);
        EXPECT_FLOAT_EQ(Evaluate(e, 7), 1) << static_cast<int>(e);
    }
}

// ---- single tweens ----

// Move x from 0 to 100 over one second and look at it half-way.
TEST_F(TweenTest, MoveFollowsItsEaseOverTheDuration) {
    struct Case {
        const char* name;
        std::function<void(Tween&)> configure;
        float halfWay;
    };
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
    Tweens::MoveX(&img, 50, 0.2);
    Tweens::MoveY(&img, -50, 0.2);
    Tweens::Scale(&img, {2, 3, 1}, 0.2);
    Tweens::Rotate(&img, 90, 0.2);
    Tweens::SizeY(&img, 40, 0.2);
    Tweens::Fade(&img, 0.25f, 0.2);
    Image tinted;
    Tweens::Color(&tinted, {0.5f, 0, 0.25f, 0.5f}, 0.2).SetEase(Ease::Linear);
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
    E().RunFrames(30);
    EXPECT_FLOAT_EQ(n.localPosition.x, 75);

    // With a delay the start value is read once the delay is over.
    Node d;
    Tweens::MoveX(&d, 100, 0.5).SetEase(Ease::Linear).SetDelay(0.5);
    E().RunFrames(15);
    EXPECT_FLOAT_EQ(d.localPosition.x, 0);
    d.localPosition.x = 60;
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
    EXPECT_EQ(n.localPosition, (Vec3{15, -15, 1}));
    EXPECT_FLOAT_EQ(n.localRotation, 75);
    EXPECT_EQ(x.localPosition, (Vec3{4, -2, 0}));
}

// Frame sizes must not change where a tween ends, nor how often it completes.
TEST_F(TweenTest, ATweenEndsTheSameWayWhateverTheFrameSize) {
    for (double frame : {1.0 / 60, 0.25, 0.5, 5.0}) {
        Engine::Reset();
        SCOPED_TRACE(frame);
        Node n;
        int completed = 0;
        Tweens::MoveX(&n, 100, 0.5).OnComplete([&] { ++completed; });
        Node z;
        int zeroCompleted = 0;
        Tweens::Scale(&z, {0, 0, 0}, 0).OnComplete([&] { ++zeroCompleted; });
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
    ta.Kill();
    tb.Kill(true);
    EXPECT_FLOAT_EQ(a.localPosition.x, 50);
    EXPECT_FLOAT_EQ(b.localPosition.x, 100);
    EXPECT_FALSE(ta.IsActive());
    tb.Kill(true);
    ta.Kill(true);  // a killed tween stays killed
    E().RunFrames(60);
    EXPECT_FLOAT_EQ(a.localPosition.x, 50);
    EXPECT_EQ(aDone, 0);
    EXPECT_EQ(bDone, 1);

    // Kill with completion before the tween ever ran, delay included.
    Node c;
    c.localPosition.x = 10;
    Tweens::MoveX(&c, 5, 1).SetRelative().SetDelay(2).Kill(true);
    EXPECT_FLOAT_EQ(c.localPosition.x, 15);
}

TEST_F(TweenTest, KillTargetCompletesOnlyThatTargetsTweens) {
    Node a, b;
    std::vector<std::string> done;
    Tweens::MoveX(&a, 10, 1).OnComplete([&] { done.push_back("a.x"); });
    Tweens::MoveY(&b, 10, 1).OnComplete([&] { done.push_back("b.y"); });
    Tweens::Rotate(&a, 10, 1).OnComplete([&] { done.push_back("a.r"); });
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
    Tween killer = Tweens::Custom(nullptr, 0.5, [](float) {}).OnComplete([&] {
        earlier.Kill();
        later.Kill();
    });
    later = Tweens::MoveX(&after, 100, 1).SetEase(Ease::Linear);
    Tween selfKilling;
    int selfCompleted = 0;
    selfKilling = Tweens::Custom(&self, 1, [&](float t) {
                      self.localPosition.x = t;
                      if (t >= 0.5f) selfKilling.Kill();
                  }).SetEase(Ease::Linear).OnComplete([&] { ++selfCompleted; });
    E().RunFrames(30);
    // `earlier` ran before the callback in the last frame, `later` did not.
    EXPECT_FLOAT_EQ(before.localPosition.x, 50);
    EXPECT_NEAR(after.localPosition.x, 100 * (29.0f / 30) * 0.5f, 0.01);
    E().RunFrames(60);
    EXPECT_FLOAT_EQ(before.localPosition.x, 50);
    EXPECT_NEAR(after.localPosition.x, 100 * (29.0f / 30) * 0.5f, 0.01);
    EXPECT_FLOAT_EQ(self.localPosition.x, 0.5f);
    EXPECT_EQ(selfCompleted, 0);
    EXPECT_EQ(E().tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, ACompletionCallbackThatDeletesItsTargetDropsTheTargetsOtherTweens) {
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
        held = Tween();
    });
    held.Kill(true);
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(n.localPosition.x, 10);
    E().RunFrames(70);
    EXPECT_EQ(completed, 1);
}

// ---- sequences ----

TEST_F(SequenceTest, SequenceRunsStepsInOrderWhateverTheFrameSize) {
    std::vector<std::string> reference;
    for (double frame : {1.0 / 60, 0.1, 0.35, 0.7, 10.0}) {
        Engine::Reset();
        SCOPED_TRACE(frame);
        Node a, b;
        std::vector<std::string> trace;
        Sequence s;
        s.AppendCallback([&] { trace.push_back("begin"); })
            .Append(Tweens::MoveX(&a, 100, 0.5).OnComplete([&] { trace.push_back("a moved x=" + std::to_string(int(a.localPosition.x))); }))
            .Join(Tweens::MoveY(&b, 50, 0.25).OnComplete([&] { trace.push_back("b moved"); }))
            .AppendInterval(0.3)
            .AppendCallback([&] { trace.push_back("after pause, a.y=" + std::to_string(int(a.localPosition.y))); })
            .Append(Tweens::MoveY(&a, 30, 0.2).OnComplete([&] { trace.push_back("a moved y"); }))
            .Append(Tweens::MoveX(&a, -100, 0.2).SetRelative().OnComplete([&] { trace.push_back("a back x=" + std::to_string(int(a.localPosition.x))); }));
        Tween t = s.Play().OnComplete([&] { trace.push_back("done"); });
        E().Frame(0);
        while (t.IsActive()) E().Frame(SecondsToMicros(frame));
        EXPECT_EQ(a.localPosition, (Vec3{0, 30, 0}));
        EXPECT_FLOAT_EQ(b.localPosition.y, 50);
        if (reference.empty()) reference = trace;
        EXPECT_EQ(trace, reference);
    }
    EXPECT_EQ(reference, (std::vector<std::string>{"begin", "b moved", "a moved x=100", "after pause, a.y=0",
                                                   "a moved y", "a back x=0", "done"}));
}

TEST_F(SequenceTest, SequenceStepsRunOnlyWhenTheSequenceReachesThem) {
    Node n;
    n.localPosition.x = 10;
    Sequence s;
    s.AppendInterval(0.5).Append(Tweens::MoveX(&n, 100, 0.5).SetEase(Ease::Linear));
    // The step exists for a few frames before the sequence gets it.
    E().RunFrames(3);
    s.Play();
    E().RunFrames(15);
    EXPECT_FLOAT_EQ(n.localPosition.x, 10);
    n.localPosition.x = 40;  // the step captures this when reached
    E().RunFrames(30);
    EXPECT_FLOAT_EQ(n.localPosition.x, 70);
    E().RunFrames(15);
    EXPECT_FLOAT_EQ(n.localPosition.x, 100);
    EXPECT_EQ(E().tweens.ActiveCount(), 0u);
}

// A delay shifts the step inside the sequence, and a joined step lines up
// with where the previous one really starts.
TEST_F(SequenceTest, SequenceStepsKeepTheirDelays) {
    Node a, b;
    Sequence s;
    s.Append(Tweens::MoveX(&a, 100, 1).SetEase(Ease::Linear).SetDelay(0.5))
        .Join(Tweens::MoveX(&b, 100, 1).SetEase(Ease::Linear).SetDelay(0.25));
    Tween t = s.Play();
    E().RunSeconds(0.5);
    EXPECT_FLOAT_EQ(a.localPosition.x, 0);
    EXPECT_FLOAT_EQ(b.localPosition.x, 0);
    E().RunSeconds(0.5);
    EXPECT_FLOAT_EQ(a.localPosition.x, 50);
    EXPECT_FLOAT_EQ(b.localPosition.x, 25);
    E().RunSeconds(0.5);
    EXPECT_FLOAT_EQ(a.localPosition.x, 100);
    EXPECT_FLOAT_EQ(b.localPosition.x, 75);
    EXPECT_TRUE(t.IsActive());
    E().RunSeconds(0.25);
    EXPECT_FLOAT_EQ(b.localPosition.x, 100);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(SequenceTest, ALoopingStepTakesAllItsLoopsInsideTheSequence) {
    Node n;
    std::vector<std::string> trace;
    Sequence s;
    s.Append(Tweens::MoveX(&n, 100, 0.5).SetEase(Ease::Linear).SetLoops(2, true).OnComplete([&] {
         trace.push_back("bounced");
     }))
        .AppendCallback([&] { trace.push_back("after"); });
    s.Play();
    E().RunSeconds(0.75);
    EXPECT_FLOAT_EQ(n.localPosition.x, 50);  // on its way back
    EXPECT_TRUE(trace.empty());
    E().RunSeconds(0.25);
    EXPECT_FLOAT_EQ(n.localPosition.x, 0);
    EXPECT_EQ(trace, (std::vector<std::string>{"bounced", "after"}));
}

TEST_F(SequenceTest, JoinRunsWithTheStepAppendedJustBefore) {
    struct Case {
        const char* name;
        std::function<void(Sequence&, Node&)> build;
        double joinedStartsAt;
    };
    const Case cases[] = {
        {"after a tween", [](Sequence& s, Node& n) { s.AppendInterval(0.5).Append(Tweens::MoveX(&n, 1, 1)); }, 0.5},
        {"after an interval", [](Sequence& s, Node& n) { s.Append(Tweens::MoveX(&n, 1, 0.5)).AppendInterval(1); }, 0.5},
        {"after a callback", [](Sequence& s, Node& n) { s.Append(Tweens::MoveX(&n, 1, 0.75)).AppendCallback([] {}); }, 0.75},
    };
    for (const Case& c : cases) {
        Engine::Reset();
        SCOPED_TRACE(c.name);
        Node other, joined;
        Sequence s;
        c.build(s, other);
        s.Join(Tweens::MoveX(&joined, 100, 0.25).SetEase(Ease::Linear));
        s.Play();
        E().RunSeconds(c.joinedStartsAt);
        EXPECT_FLOAT_EQ(joined.localPosition.x, 0);
        E().RunSeconds(0.125);
        EXPECT_FLOAT_EQ(joined.localPosition.x, 50);
    }
}

TEST_F(SequenceTest, LoopingSequenceReplaysEveryStepIncludingNestedSequences) {
    Node n;
    int outerCalls = 0, innerCalls = 0, loopsDone = 0;
    Sequence inner;
    inner.AppendCallback([&] { ++innerCalls; }).Append(Tweens::MoveY(&n, 10, 0.25));
    Sequence outer;
    outer.Append(Tweens::MoveX(&n, 100, 0.5).SetEase(Ease::Linear))
        .AppendCallback([&] { ++outerCalls; })
        .Append(inner.Play());
    Tween t = outer.Play().SetLoops(3).OnComplete([&] { ++loopsDone; });
    E().RunSeconds(0.75 + 0.125);  // one loop and a quarter of the first step of the next
    EXPECT_EQ(outerCalls, 1);
    EXPECT_EQ(innerCalls, 1);
    EXPECT_FLOAT_EQ(n.localPosition.x, 25);  // restarted from the start value
    E().RunSeconds(2);
    EXPECT_EQ(outerCalls, 3);
    EXPECT_EQ(innerCalls, 3);
    EXPECT_EQ(loopsDone, 1);
    EXPECT_FALSE(t.IsActive());

    // An endless one keeps count in a single long frame too.
    int calls = 0;
    Sequence endless;
    endless.AppendInterval(0.1).AppendCallback([&] { ++calls; });
    Tween e = endless.Play().SetLoops(-1);
    E().Frame(SecondsToMicros(1.05));
    EXPECT_EQ(calls, 10);
    e.Kill();
    E().RunSeconds(1);
    EXPECT_EQ(calls, 10);

    // Loops that take no time all happen in the frame that reaches them.
    int instantCalls = 0;
    Sequence instant;
    instant.AppendCallback([&] { ++instantCalls; });
    instant.Play().SetLoops(3);
    E().RunFrames(1);
    EXPECT_EQ(instantCalls, 3);
    EXPECT_EQ(E().tweens.ActiveCount(), 0u);
}

// A node deleted in the middle of a sequence must not be written to again.
TEST_F(SequenceTest, DeletingANodeDropsItsStepsInsideSequences) {
    Node root;
    Node* card = root.CreateChild<Node>("card");
    Node* keeper = root.CreateChild<Node>("keeper");
    std::vector<std::string> trace;
    Sequence s;
    s.Append(Tweens::MoveX(card, 100, 0.5))
        .Append(Tweens::MoveY(card, 100, 0.5).OnComplete([&] { trace.push_back("card step"); }))
        .Join(Tweens::MoveY(keeper, 100, 0.5))
        .AppendCallback([&] { trace.push_back("after"); });
    Tween t = s.Play();
    E().RunSeconds(0.25);
    EXPECT_TRUE(E().tweens.HasTweensFor(card));
    card->Destroy();
    E().RunFrames(1);  // deleted at the end of this frame
    EXPECT_FALSE(E().tweens.HasTweensFor(card));
    E().RunSeconds(1.5);
    EXPECT_EQ(trace, (std::vector<std::string>{"after"}));
    EXPECT_FLOAT_EQ(keeper->localPosition.y, 100);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(SequenceTest, KillingASequenceWithCompletionFinishesEveryStepInOrder) {
    Node n;
    std::vector<std::string> trace;
    Sequence s;
    s.Append(Tweens::MoveX(&n, 10, 1).OnComplete([&] { trace.push_back("x"); }))
        .AppendCallback([&] { trace.push_back("cb"); })
        .Append(Tweens::MoveY(&n, 20, 1).OnComplete([&] { trace.push_back("y"); }));
    Tween t = s.Play().OnComplete([&] { trace.push_back("seq"); });
    E().RunFrames(10);
    t.Kill(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"x", "cb", "y", "seq"}));
    EXPECT_EQ(n.localPosition, (Vec3{10, 20, 0}));
    E().RunSeconds(3);
    EXPECT_EQ(trace.size(), 4u);
}

// ---- animation clips ----

TEST_F(AnimationPlayerTest, AnimationClipsSampleFromTheStartAndFireTheirEndEventOnce) {
    Node owner;
    AnimationPlayer player(&owner);
    std::vector<float> samples;
    std::vector<std::string> events;
    player.AddClip("shake", {0.5, [&](float t) { samples.push_back(t); }, [&] { events.push_back("shake end"); }});
    player.AddClip("flip", {0.25, nullptr, [&] {
                                events.push_back("flip end");
                                player.Play("shake");  // an end event chaining the next clip
                            }});
    EXPECT_FALSE(player.Play("missing"));
    EXPECT_TRUE(player.Play("shake"));
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_FLOAT_EQ(samples[0], 0);
    E().RunFrames(15);
    EXPECT_NEAR(samples.back(), 0.5f, 1e-4);
    // Replacing the clip drops the first one's end event.
    EXPECT_TRUE(player.Play("flip"));
    E().RunSeconds(0.25);
    EXPECT_EQ(events, (std::vector<std::string>{"flip end"}));
    EXPECT_EQ(player.CurrentClip(), "shake");
    E().RunSeconds(0.5);
    EXPECT_EQ(events, (std::vector<std::string>{"flip end", "shake end"}));
    EXPECT_FLOAT_EQ(samples.back(), 1);
    EXPECT_FALSE(player.IsPlaying());
    player.Play("shake");
    player.Stop();
    E().RunSeconds(1);
    EXPECT_EQ(events.size(), 2u);
}

}  // namespace
}  // namespace engine
