// The start-up cover's figure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/Device.h"
#include "engine/scene/Image.h"
#include "ui/views/DeviceOrientationChange.h"
#include "ui/views/LoadingScene.h"
#include "ui/views/ScreenOrientationTools.h"
#include "ui/views/ThemeOrientation.h"
#include "engine/scene/Text.h"
#include "support/ResetWorld.h"

namespace {

// Steps the start-up cover frame by frame, recording each new figure it shows, then checks when it
// lifts.
TEST(LoadingSceneTest, CountsUpToAHundredThenLiftsHalfASecondLater) {
    engine::Engine::Reset();
    std::unique_ptr<ui::LoadingScene> cover = ui::LoadingScene::Build();
    cover->Start();
    std::vector<std::string> figures{cover->textLoading->text};
    auto& e = engine::Engine::Current();
    // The limit of 200 frames ends the loop if the figure never reaches 100%; the comparison below
    // then fails instead of the test hanging.
    while (cover->textLoading->text != "100%" && e.FrameCount() < 200) {
        e.RunFrames(1);
        if (figures.back() != cover->textLoading->text) figures.push_back(cover->textLoading->text);
    }
    // The figure jumps over 25% and 70%, and from 80% on it counts singly.
    std::vector<std::string> expected{"10%", "15%", "20%", "30%", "35%", "40%", "45%", "50%", "55%", "60%", "65%", "75%"};
    for (int n = 80; n <= 100; ++n) expected.push_back(std::to_string(n) + "%");
    EXPECT_EQ(figures, expected);
    EXPECT_TRUE(cover->IsShow());
    // The two waits bracket the half second: still shown after 0.45, gone after 0.55.
    e.RunSeconds(0.45);
    EXPECT_TRUE(cover->IsShow());
    e.RunSeconds(0.1);
    EXPECT_FALSE(cover->IsShow());
    engine::Engine::Reset();
}

}  // namespace
