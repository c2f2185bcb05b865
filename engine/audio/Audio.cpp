#include "engine/audio/Audio.h"

namespace engine {
namespace {
std::unique_ptr<AudioDevice> gDevice;
std::vector<std::string> gRequested;
}  // namespace

void Audio::Play(const std::string& name) {
    gRequested.push_back(name);
    if (gDevice) gDevice->Play(name);
}

void Audio::SetDevice(std::unique_ptr<AudioDevice> device) { gDevice = std::move(device); }

std::vector<std::string> Audio::TakeRequested() {
    std::vector<std::string> out;
    out.swap(gRequested);
    return out;
}

const std::vector<std::string>& Audio::Requested() { return gRequested; }

}  // namespace engine
