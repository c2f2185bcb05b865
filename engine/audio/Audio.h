// Audio output seen by the game: play a named effect. The default device is
// silent and remembers what was asked (tests and the headless driver read
// it); the window backend installs a real one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

class Audio {
public:
    static void Play(const std::string& name);
    static void SetDevice(std::unique_ptr<AudioDevice> device);  // none: silent
    // Names requested since the last call.
    static std::vector<std::string> TakeRequested();
    static const std::vector<std::string>& Requested();
};

}  // namespace engine
