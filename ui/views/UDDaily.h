// What the game-complete screen hands to the daily calendar after a daily
// win: which reward the calendar plays, and for which day.
#pragma once

#include "engine/core/DateTime.h"

namespace ui {

struct UDDaily {
    bool showMedalAnim = false;
    int showMedalIndex = -1;  // 0, 1, 2; -1 for none
    bool showCrownAnim = false;
    engine::DateTime date;
};

}  // namespace ui
