/*
 * Records each requested sound name in state held by World, then passes it to the output device if
 * one is set. The record grows until TakeRequested empties it, even while a device is playing the
 * sounds.
 */
#include "engine/audio/Audio.h"
#include "engine/core/World.h"

namespace engine {
namespace {
struct Requested {
    static constexpr World::Place kWorldPlace{"the sounds requested", World::Floor::Engine, World::Kind::Game};
    std::vector<std::string> names;
};
struct SoundDevice {
    static constexpr World::Place kWorldPlace{"the sound device", World::Floor::Engine, World::Kind::Outside};
    std::unique_ptr<AudioDevice> device;
};
std::vector<std::string>& Names() { return World::Get<Requested>().names; }
}  // namespace

void Audio::Play(const std::string& name) {
    Names().push_back(name);
    if (auto& device = World::Get<SoundDevice>().device) device->Play(name);
}

void Audio::SetDevice(std::unique_ptr<AudioDevice> device) { World::Get<SoundDevice>().device = std::move(device); }

std::vector<std::string> Audio::TakeRequested() {
    std::vector<std::string> out;
    out.swap(Names());
    return out;
}

// This is the live list, so a later Play or TakeRequested changes what the caller sees.
const std::vector<std::string>& Audio::Requested() { return Names(); }

}  // namespace engine
