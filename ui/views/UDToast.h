// What a toast is opened with: its text, how long it stays (seconds) and what
// to call once it has gone.
#pragma once

#include <functional>
#include <string>

namespace ui {

struct UDToast {
    std::string message;
    float delay = 1.5f;
    std::function<void()> callback;
};

}  // namespace ui
