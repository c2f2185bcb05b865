// The orientation watcher: what a turn, a size change or lying flat announces.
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

// Feeds the orientation watcher made-up sensor readings and records what it announces. The fixture
// points the watcher's static source at its own reading and collects turns and sizes through the
// two callbacks before starting it. Each test then changes the reading or the screen size and lets
// the engine run long enough for the watcher to notice.
class DeviceOrientationChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetWorld();
        engine::Device::SetScreenSize(720, 1280);
        ui::DeviceOrientationChange::deviceOrientationSource = [this] { return device; };
        watcher.OnOrientationChange.push_back([this](int o) { turns.push_back(o); });
        watcher.OnResolutionChange.push_back([this](int w, int h) { sizes.push_back(std::to_string(w) + "x" + std::to_string(h)); });
        watcher.Start();
    }
    void TearDown() override {
        // The source is static and captures this fixture, so it must be cleared before the fixture
        // is destroyed.
        ui::DeviceOrientationChange::deviceOrientationSource = nullptr;
        testing_support::ResetWorld();
    }
    void Hold(int reading) {
        device = reading;
        engine::Engine::Current().RunSeconds(0.2);
    }
    int device = 1;
    ui::DeviceOrientationChange watcher;
    std::vector<int> turns;
    std::vector<std::string> sizes;
};

TEST_F(DeviceOrientationChangeTest, LyingFlatAndLiftingBackAnnouncesNothing) {
    Hold(5);
    Hold(1);
    Hold(6);
    Hold(0);
    Hold(1);
    EXPECT_TRUE(turns.empty());
    Hold(3);
    Hold(5);
    // Coming back to 3 from lying flat is no second turn, so the list holds a single 3.
    Hold(3);
    EXPECT_EQ(turns, std::vector<int>{3});
}

TEST_F(DeviceOrientationChangeTest, ASizeChangeIsAnnouncedWithoutATurn) {
    engine::Device::SetScreenSize(800, 1280);
    Hold(1);
    EXPECT_EQ(sizes, std::vector<std::string>{"800x1280"});
    EXPECT_TRUE(turns.empty());
}

TEST_F(DeviceOrientationChangeTest, ATurnWhileTheGameIsAwayIsStoredAndNeverAnnounced) {
    watcher.SetGameDisappear();
    Hold(4);
    watcher.SetGameAppear();
    Hold(4);
    EXPECT_TRUE(turns.empty());
    // The reading is stored although no callback ran, so the same reading after the return is no
    // longer news.
    EXPECT_EQ(ui::DeviceOrientationChange::orientation, 4);
}

TEST_F(DeviceOrientationChangeTest, WithoutASensorTheWindowShapeIsTheDevice) {
    ui::DeviceOrientationChange::deviceOrientationSource = nullptr;
    engine::Device::SetScreenSize(1280, 720);
    // With no source set, a screen wider than tall reads as 3, a turn from the upright start.
    engine::Engine::Current().RunSeconds(0.2);
    EXPECT_EQ(turns, std::vector<int>{3});
}

}  // namespace
