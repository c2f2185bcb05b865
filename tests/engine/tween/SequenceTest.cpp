/*
 * Builds sequences from tweens, intervals and callbacks, runs engine frames and compares node
 * positions and a trace of callback names with a timeline worked out by hand. Append puts a step
 * after the ones before it, Join starts one together with the step before, and Play returns a
 * Tween handle that can be looped, killed or nested in another sequence. The tests share the
 * engine of the fixture, so those that try several cases reset it before they make nodes. Sixty
 * standard frames make one second, which is the base of the numbers below.
 */
#include "engine/tween/Sequence.h"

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

using SequenceTest = testing::EngineTest;

// ---- sequences ----

TEST_F(SequenceTest, SequenceRunsStepsInOrderWhateverTheFrameSize) {
    // Filled by the first frame size, 1/60 s; the coarser sizes must then give the same trace. The
    // steps take 0.5 + 0.3 + 0.2 + 0.2 = 1.2 s, so the 10 s frame has to run all of them in one
    // go.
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
        // A frame of zero length comes first, so the start does not depend on the frame size being
        // tried.
        E().Frame(0);
        while (t.IsActive()) E().Frame(SecondsToMicros(frame));
        EXPECT_EQ(a.localPosition, (Vec3{0, 30, 0}));
        EXPECT_FLOAT_EQ(b.localPosition.y, 50);
        if (reference.empty()) reference = trace;
        EXPECT_EQ(trace, reference);
    }
    // "b moved" comes first because the joined move ends at 0.25 s and a's at 0.5 s. Steps that
    // end within one long frame must still complete by their time on the timeline, not by the
    // order they were added. The relative move ends at 100 - 100 = 0.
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
    // The interval fills the first 30 frames after Play. The three frames run before it must not
    // count, or x would already have moved at the first check.
    s.Play();
    E().RunFrames(15);
    EXPECT_FLOAT_EQ(n.localPosition.x, 10);
    n.localPosition.x = 40;  // the step captures this when reached
    E().RunFrames(30);
    // 45 frames are 0.75 s, half-way through the step: 40 + (100 - 40) * 0.5 = 70. A start value
    // read when the step was built would give 55.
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
    // Step a waits until 0.5 s. Step b joins at that point, not at 0, and adds its own 0.25 s, so
    // it moves from 0.75 s to 1.75 s. That gives b 25 at 1.0 s and 75 at 1.5 s, and makes b the
    // step that ends the sequence.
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
    // The two passes take 1 s together. At 0.75 s the second one is half-way back, so x is 50 and
    // neither callback has run.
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
    // A joined step takes the start of the entry before it. After the interval that is 0.5 s,
    // where the interval begins, and not 1.5 s, where it ends.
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
        // 0.125 s is half of the joined move, so x must be 50. Together with the 0 just before,
        // this pins the start from both sides.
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
    // The played inner sequence becomes one step of the outer one. One outer loop lasts 0.5 + 0.25
    // = 0.75 s, with the outer callback at 0.5 s and the inner one right after it.
    outer.Append(Tweens::MoveX(&n, 100, 0.5).SetEase(Ease::Linear))
        .AppendCallback([&] { ++outerCalls; })
        .Append(inner.Play());
    Tween t = outer.Play().SetLoops(3).OnComplete([&] { ++loopsDone; });
    E().RunSeconds(0.75 + 0.125);  // one loop and a quarter of the first step of the next
    EXPECT_EQ(outerCalls, 1);
    EXPECT_EQ(innerCalls, 1);
    EXPECT_FLOAT_EQ(n.localPosition.x, 25);  // restarted from the start value
    // This reaches 2.875 s, past the end of the third loop at 2.25 s. The completion callback runs
    // once for the whole sequence, not once per loop.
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
    // Ten whole loops of 0.1 s fit into 1.05 s. The spare 0.05 s keeps the count clear of rounding
    // at a loop's edge.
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
    // Half-way through the first step, so one card step is running and another is still waiting
    // when the card goes.
    E().RunSeconds(0.25);
    EXPECT_TRUE(E().tweens.HasTweensFor(card));
    card->Destroy();
    E().RunFrames(1);  // deleted at the end of this frame
    EXPECT_FALSE(E().tweens.HasTweensFor(card));
    E().RunSeconds(1.5);
    // The card's waiting step is dropped together with its callback, but the timeline goes on: the
    // joined keeper still moves and the last callback still runs.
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
    // After 10 frames the first step is still running. Completing must bring the later steps to
    // their ends as well, and the sequence's own callback comes last.
    t.Kill(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"x", "cb", "y", "seq"}));
    EXPECT_EQ(n.localPosition, (Vec3{10, 20, 0}));
    E().RunSeconds(3);
    EXPECT_EQ(trace.size(), 4u);
}

}  // namespace
}  // namespace engine
