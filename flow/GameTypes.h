// The small enumerations of the game flow, stored as integers.
#pragma once

#include <string>

#include "player/GameSelected.h"

enum class GameState { UnStart = 0, Started = 1, Playing = 2, Complete = 3 };
enum class GameType { Normal = 0, Daily = 1 };

const char* ToString(GameState state);
const char* ToString(GameSelected selected);

inline constexpr int GUIDE_LEVEL_CODE = 99999;
