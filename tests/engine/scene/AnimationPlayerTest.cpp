/*
 * Plays two named clips on one player and checks when each is sampled and when its end event
 * fires. The callbacks append to shared vectors, so these hold the whole history while frames are
 * run by hand, and every expectation depends on the clips played before it.
 */
#include "engine/scene/AnimationPlayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Image.h"

namespace engine {
namespace {

using AnimationPlayerTest = testing::EngineTest;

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
    // The sampler gets progress from 0 to 1, not seconds: fifteen frames are 0.25 s, half of the
    // 0.5 s clip, hence 0.5.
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
    // Stopping drops the end event too: one second outlasts the clip, yet the count stays at two.
    player.Play("shake");
    player.Stop();
    E().RunSeconds(1);
    EXPECT_EQ(events.size(), 2u);
}

}  // namespace
}  // namespace engine
