// The mode the player picked, stored as its number.
#pragma once

#include <optional>

#include "player/Difficulty.h"

enum class GameSelected { Undefined = 0, Simple = 1, Medium = 2, Expert = 3, Master = 4, Nomal = 5 };

const char* ToString(GameSelected selected);

// A stored number that names a mode with a variant (1 to 5).
constexpr bool IsPlayableMode(int value) { return value >= 1 && value <= 5; }

// A stored mode as the game reads it: anything that is not a playable mode
// (a damaged or foreign value) is the default mode, so a table is always set.
constexpr GameSelected StoredModeOrDefault(int value) {
    return IsPlayableMode(value) ? static_cast<GameSelected>(value) : GameSelected::Medium;
}

// The difficulty a mode plays; none for Undefined.
constexpr std::optional<Difficulty> DifficultyOf(GameSelected mode) {
    switch (mode) {
        case GameSelected::Simple: return Difficulty::BriskoOneSuit;
        case GameSelected::Medium: return Difficulty::OneSuit;
        case GameSelected::Expert: return Difficulty::TwoSuits;
        case GameSelected::Master: return Difficulty::FourSuits;
        case GameSelected::Nomal: return Difficulty::BriskoTwoSuits;
        default: return std::nullopt;
    }
}

// The difficulty number a mode plays (1, 2, 4, 10, 11); 0 for Undefined.
constexpr int DifficultyOfMode(GameSelected mode) {
    const std::optional<Difficulty> d = DifficultyOf(mode);
    return d ? ToNumber(*d) : 0;
}
