/*
 * Keeps the device facts in one State held by the World, which the static methods read and write.
 * Forcing an orientation hands the turn to the installed handler or, without one, swaps the stored
 * sides. Reset drops size, handler, forced orientation and quit request together.
 */
#include "engine/platform/Device.h"
#include "engine/core/World.h"

#include <utility>

namespace engine {
namespace {
struct State {
    static constexpr World::Place kWorldPlace{"the device facts", World::Floor::Engine, World::Kind::Outside};
    int width = 720, height = 1280;
    float dpi = 96;
    bool tablet = false;
    SafeArea safe;
    bool developer = false;
    int orientation = 0;  // 0: follows the screen's shape
    std::function<void(int)> handler;
    bool quit = false;
};
State& S() { return World::Get<State>(); }
}  // namespace

int Device::ScreenWidth() { return S().width; }
int Device::ScreenHeight() { return S().height; }
void Device::SetScreenSize(int width, int height) {
    // Zero or negative sizes become 1, so neither side is ever below 1.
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
int Device::ScreenOrientation() {
    // A forced kind wins even if a later SetScreenSize gives the other shape.
    if (S().orientation != 0) return S().orientation;
    return S().width > S().height ? 3 : 1;
}

void Device::SetScreenOrientation(int kind) {
    // 0 is refused too, so a forced kind cannot be lifted here.
    if (kind < 1 || kind > 4) return;
    S().orientation = kind;
    // The handler takes over the turn: width and height stay untouched here.
    if (S().handler) {
        S().handler(kind);
        return;
    }
    bool wantLandscape = kind >= 3;
    // Kind 3 on 720x1280 gives 1280x720; kind 4 after it swaps nothing.
    if (wantLandscape != (S().width > S().height)) std::swap(S().width, S().height);
}

void Device::SetOrientationHandler(std::function<void(int)> handler) { S().handler = std::move(handler); }

void Device::RequestQuit() { S().quit = true; }
bool Device::QuitRequested() { return S().quit; }

void Device::Reset() { World::Drop<State>(); }

}  // namespace engine
