// The mode the player picked, stored as its number.
#pragma once

enum class GameSelected { Undefined = 0, Simple = 1, Medium = 2, Expert = 3, Master = 4, Nomal = 5 };

const char* ToString(GameSelected selected);

// A stored number that names a mode with a variant (1 to 5).
constexpr bool IsPlayableMode(int value) { return value >= 1 && value <= 5; }

// A stored mode as the game reads it: anything that is not a playable mode
// (a damaged or foreign value) is the default mode, so a table is always set.
constexpr GameSelected StoredModeOrDefault(int value) {
    return IsPlayableMode(value) ? static_cast<GameSelected>(value) : GameSelected::Medium;
}

// The difficulty number a mode plays (1, 2, 4, 10, 11); 0 for Undefined.
constexpr int DifficultyOfMode(GameSelected mode) {
    switch (mode) {
        case GameSelected::Simple: return 10;
        case GameSelected::Medium: return 1;
        case GameSelected::Expert: return 2;
        case GameSelected::Master: return 4;
        case GameSelected::Nomal: return 11;
        default: return 0;
    }
}
