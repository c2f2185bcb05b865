#include "engine/audio/Audio.h"
#include "engine/core/World.h"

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

namespace engine {
namespace {
// Joins the world: the sounds requested, and the sound device.
const World::Part kWorldPart{"the sounds requested", World::Floor::Engine, World::Kind::Game,
                                 [] { gRequested.clear(); }};
const World::Part kDevicePart{"the sound device", World::Floor::Engine, World::Kind::Outside,
                              [] { gDevice.reset(); }};
}  // namespace
}  // namespace engine
