/*
 * Checks that a sound request goes to the current device and is also kept in a process-wide list,
 * with or without a device. The list is emptied first because earlier code in the same process may
 * have added to it.
 */
#include "engine/audio/Audio.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

TEST(AudioTest, RequestsReachTheDeviceAndAreTakenOnce) {
    struct Recorder : AudioDevice {
        explicit Recorder(std::vector<std::string>* out) : out_(out) {}
        void Play(const std::string& name) override { out_->push_back(name); }
        std::vector<std::string>* out_;
    };
    std::vector<std::string> played;
    Audio::TakeRequested();
    Audio::Play("silent");
    Audio::SetDevice(std::make_unique<Recorder>(&played));
    Audio::Play("deal");
    Audio::Play("flip");
    // The device holds a pointer to the local vector, so it is removed before the test ends.
    Audio::SetDevice(nullptr);
    EXPECT_EQ(played, (std::vector<std::string>{"deal", "flip"}));
    EXPECT_EQ(Audio::TakeRequested(), (std::vector<std::string>{"silent", "deal", "flip"}));
    EXPECT_TRUE(Audio::Requested().empty());
}

}  // namespace
}  // namespace engine
