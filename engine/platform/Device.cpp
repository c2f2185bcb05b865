#include "engine/platform/Device.h"

namespace engine {
namespace {
struct State {
    int width = 720, height = 1280;
    float dpi = 96;
    bool tablet = false;
    SafeArea safe;
    bool developer = false;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

int Device::ScreenWidth() { return S().width; }
int Device::ScreenHeight() { return S().height; }
void Device::SetScreenSize(int width, int height) {
    S().width = width > 0 ? width : 1;
    S().height = height > 0 ? height : 1;
}
float Device::Dpi() { return S().dpi; }
void Device::SetDpi(float dpi) { S().dpi = dpi; }
bool Device::IsTablet() { return S().tablet; }
void Device::SetTablet(bool tablet) { S().tablet = tablet; }
SafeArea Device::GetSafeArea() { return S().safe; }
void Device::SetSafeArea(SafeArea area) { S().safe = area; }
bool Device::IsDeveloperEditor() { return S().developer; }
void Device::SetDeveloperEditor(bool on) { S().developer = on; }
void Device::Reset() { S() = State{}; }

}  // namespace engine
