// Whether the game is a normal deal or a daily one, stored as its number.
#pragma once

enum class GameType { Normal = 0, Daily = 1 };

// The level code of the guided first game, which no level database holds.
inline constexpr int GUIDE_LEVEL_CODE = 99999;
