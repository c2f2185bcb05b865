/*
 * Polls the screen size and the device orientation at intervals and tells listeners about changes.
 * Start takes the first readings as a baseline and hooks into the engine's frame update; Check
 * compares against them and stores what is new before announcing it. SetGameDisappear and
 * SetGameAppear mute and unmute the orientation news only, not that of the resolution.
 */
#include "ui/views/DeviceOrientationChange.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "ui/views/UIView.h"
#include "engine/core/World.h"

namespace ui {

namespace {
struct Accepted {
    static constexpr engine::World::Place kWorldPlace{"the accepted orientation", engine::World::Floor::Screens,
                                                      engine::World::Kind::Game, 0, engine::World::Life::Rebuilt};
    int orientation = 0;
};
// The sensor the host reads the device's orientation from.
struct Sensor {
    static constexpr engine::World::Place kWorldPlace{"the orientation sensor", engine::World::Floor::Screens,
                                                      engine::World::Kind::Outside, 0, engine::World::Life::Rebuilt};
    std::function<int()> source;
};
}  // namespace

// References, so writing through these static members changes the objects held by the World.
int& DeviceOrientationChange::orientation = engine::World::Get<Accepted>().orientation;
std::function<int()>& DeviceOrientationChange::deviceOrientationSource = engine::World::Get<Sensor>().source;

int DeviceOrientationChange::ReadDeviceOrientation() {
    if (deviceOrientationSource) return deviceOrientationSource();
    return engine::Device::IsLandscapeShape() ? 3 : 1;
}

DeviceOrientationChange::~DeviceOrientationChange() {
    isAlive = false;
    // The hook captures this, so it must go before the object does; the engine itself may already
    // be gone.
    if (auto* e = engine::Engine::CurrentOrNull()) e->RemoveUpdates(this);
}

void DeviceOrientationChange::Start() {
    if (isAlive) return;
    isAlive = true;
    orientation = ReadDeviceOrientation();
    resolutionWidth = engine::Device::ScreenWidth();
    resolutionHeight = engine::Device::ScreenHeight();
    // A frame hook rather than an endless routine, so that the game can
    // still count as quiet while the watcher runs.
    engine::Engine::Current().AddUpdate(this, [this](double dt) {
        if (!isAlive) return;
        sinceCheck_ += dt;
        // The tolerance absorbs rounding: ten frames of 0.1 s add up to slightly less than 1,
        // which could otherwise put a check off by a frame.
        if (sinceCheck_ + 1e-9 < CheckDelay) return;
        sinceCheck_ = 0;
        Check();
    });
}

void DeviceOrientationChange::Check() {
    const int w = engine::Device::ScreenWidth(), h = engine::Device::ScreenHeight();
    if (w != resolutionWidth || h != resolutionHeight) {
        resolutionWidth = w;
        resolutionHeight = h;
        // Loops over a copy, so a listener may add or remove listeners during the call.
        auto listeners = OnResolutionChange;
        for (auto& l : listeners) l(w, h);
    }
    const int device = ReadDeviceOrientation();
    // Flat and undetermined readings are never stored: lifting the device back
    // into the stored position announces nothing.
    if (device < 1 || device > 4 || device == orientation) return;
    // Stored before the flag is looked at: a turn made while the game is away is taken over
    // silently and not announced on return.
    orientation = device;
    if (gameDisappear) return;
    auto listeners = OnOrientationChange;
    for (auto& l : listeners) l(device);
}

void DeviceOrientationChange::SetGameDisappear() {
    gameDisappear = true;
    engine::Log::Debug("[DeviceOrientationChange] SetGameDisappear : ", FlagText(gameDisappear));
}

void DeviceOrientationChange::SetGameAppear() {
    gameDisappear = false;
    engine::Log::Debug("[DeviceOrientationChange] SetGameAppear : ", FlagText(gameDisappear));
}

}  // namespace ui
