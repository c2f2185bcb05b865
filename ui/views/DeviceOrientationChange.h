// Watches the screen size and the device orientation every 0.15 s and
// announces changes. On the desktop the device is the window: a window wider
// than tall is a device turned to landscape.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace ui {

class DeviceOrientationChange : public engine::Node {
public:
    using ResolutionListener = std::function<void(int width, int height)>;
    using OrientationListener = std::function<void(int deviceOrientation)>;

    static constexpr double CheckDelay = 0.15;
    // The last accepted device orientation (1 to 4).
    static int& orientation;  // held by the world, as the source below
    // Where the device orientation is read; by default the screen's shape.
    static std::function<int()>& deviceOrientationSource;
    static int ReadDeviceOrientation();

    DeviceOrientationChange() : engine::Node("DeviceOrientationChange") {}
    ~DeviceOrientationChange() override;

    std::vector<ResolutionListener> OnResolutionChange;
    std::vector<OrientationListener> OnOrientationChange;

    // Starts the checking (the scene object's start).
    void Start();
    void SetGameDisappear();
    void SetGameAppear();
    bool isAlive = false;
    bool gameDisappear = false;
    int resolutionWidth = 0, resolutionHeight = 0;

private:
    void Check();
    double sinceCheck_ = 0;
};

}  // namespace ui
