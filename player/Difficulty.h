// The difficulty of a deal and the two numbers that name it: the difficulty
// number (the level library's tables, the saved game, the statistics, the
// solver's files) and the code the difficulty setting stores. Every
// conversion between them is here; the game mode the player picks maps to a
// difficulty beside GameSelected. Standard library only: the card encoding,
// and through it the solver library, use it too.
#pragma once

#include <optional>

enum class Difficulty { OneSuit = 1, TwoSuits = 2, FourSuits = 4, BriskoOneSuit = 10, BriskoTwoSuits = 11 };

constexpr int ToNumber(Difficulty d) { return static_cast<int>(d); }
constexpr std::optional<Difficulty> DifficultyFromNumber(int number) {
    switch (number) {
        case 1: return Difficulty::OneSuit;
        case 2: return Difficulty::TwoSuits;
        case 4: return Difficulty::FourSuits;
        case 10: return Difficulty::BriskoOneSuit;
        case 11: return Difficulty::BriskoTwoSuits;
        default: return std::nullopt;
    }
}
constexpr bool IsBrisko(Difficulty d) { return d == Difficulty::BriskoOneSuit || d == Difficulty::BriskoTwoSuits; }

// The setting counts the classic game's suits 0, 1, 2; Brisko keeps its numbers.
constexpr int ToSettingCode(Difficulty d) {
    switch (d) {
        case Difficulty::OneSuit: return 0;
        case Difficulty::TwoSuits: return 1;
        case Difficulty::FourSuits: return 2;
        default: return ToNumber(d);
    }
}
// An unknown code plays one suit.
constexpr Difficulty DifficultyFromSettingCode(int code) {
    switch (code) {
        case 1: return Difficulty::TwoSuits;
        case 2: return Difficulty::FourSuits;
        case 10: return Difficulty::BriskoOneSuit;
        case 11: return Difficulty::BriskoTwoSuits;
        default: return Difficulty::OneSuit;
    }
}

static_assert([] {
    for (Difficulty d : {Difficulty::OneSuit, Difficulty::TwoSuits, Difficulty::FourSuits, Difficulty::BriskoOneSuit,
                         Difficulty::BriskoTwoSuits})
        if (DifficultyFromSettingCode(ToSettingCode(d)) != d || DifficultyFromNumber(ToNumber(d)) != d) return false;
    return true;
}());
