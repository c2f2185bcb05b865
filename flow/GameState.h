// Where the current game stands, stored as its number.
#pragma once

enum class GameState { UnStart = 0, Started = 1, Playing = 2, Complete = 3 };

const char* ToString(GameState state);
