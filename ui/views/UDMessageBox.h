// The record handed to a message box: its text and the callbacks of its two
// buttons (either may be absent).
#pragma once

#include <functional>
#include <string>

namespace ui {

struct UDMessageBox {
    std::string message;
    std::function<void()> okCallback;
    std::function<void()> cancelCallback;
};

}  // namespace ui
