// What the end-of-game screen shows of a finished deal.
#pragma once

#include <string>

#include "engine/core/DateTime.h"
#include "flow/GameType.h"
#include "player/GameSelected.h"

struct UDGameScore {
    int score = 0;
    int steps = 0;
    std::string time;
    int record = 0;
    int today = 0;
    int difficulty = 0;
    GameType type = GameType::Normal;
    engine::DateTime date;
    bool showNextButton = false;
    GameSelected nextGameSelected = GameSelected::Undefined;
};
