#include "ui/views/DeviceOrientationChange.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "ui/views/UIView.h"
#include "engine/core/World.h"

namespace ui {

int DeviceOrientationChange::orientation = 0;
std::function<int()> DeviceOrientationChange::deviceOrientationSource;

int DeviceOrientationChange::ReadDeviceOrientation() {
    if (deviceOrientationSource) return deviceOrientationSource();
    return engine::Device::IsLandscapeShape() ? 3 : 1;
}

DeviceOrientationChange::~DeviceOrientationChange() {
    isAlive = false;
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
        auto listeners = OnResolutionChange;
        for (auto& l : listeners) l(w, h);
    }
    const int device = ReadDeviceOrientation();
    // Flat and undetermined readings are never stored: lifting the device back
    // into the stored position announces nothing.
    if (device < 1 || device > 4 || device == orientation) return;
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

namespace {
// Joins the world: the sensor the host reads the device's orientation from.
const engine::World::Part kWorldPart{"the orientation sensor", engine::World::Floor::Screens, engine::World::Kind::Outside,
                                     [] { ui::DeviceOrientationChange::deviceOrientationSource = nullptr; }};
}  // namespace
