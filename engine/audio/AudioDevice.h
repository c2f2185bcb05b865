// Where the game's sound effects are played: the window backend installs a
// real device; without one the effects are only remembered.
#pragma once

#include <string>

namespace engine {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void Play(const std::string& name) = 0;
};

}  // namespace engine
