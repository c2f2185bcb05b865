// The hidden developer entry: a fixed code of five pieces tapped on the daily
// calendar's three unmarked buttons switches developer mode on until the
// app ends. A pause of 5 s between pieces throws away what was entered.
#pragma once

#include <string>


namespace ui {

class DevHelper {
public:
    // The code, one piece per button ("1", "2", "3"), is a setting
    // (Setting_DeveloperCode) so that no build carries a fixed one; this is
    // its value until another is stored. A stored value that is not five
    // such pieces counts as not set.
    static constexpr const char* DEFAULT_OPEN_CODE = "13213";
    static std::string OpenCode();
    static constexpr double CLEAR_SECONDS = 5;

    // At start: developer mode off, nothing entered.
    static void Init();
    // True when this piece has just completed the code; then developer mode
    // is on and the menu hears of it. The pieces are never logged.
    static bool CheckOpenCode(const std::string& piece);
    static bool IsDevMode();
    // The pieces entered so far (empty after a pause of CLEAR_SECONDS).
    static const std::string& CurInputCode();
};

}  // namespace ui
