// What a message box (and the rate dialog) is opened with: its text and the
// callbacks of its two buttons, either of which may be absent.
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
