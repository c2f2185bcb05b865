/*
 * Turns game states and difficulty selections into their names, one overload for each enumeration.
 */
#include "flow/GameTypes.h"

const char* ToString(GameState state) {
    switch (state) {
        case GameState::UnStart: return "UnStart";
        case GameState::Started: return "Started";
        case GameState::Playing: return "Playing";
        case GameState::Complete: return "Complete";
    }
    return "UnStart";
}

const char* ToString(GameSelected selected) {
    switch (selected) {
        case GameSelected::Undefined: return "Undefined";
        case GameSelected::Simple: return "Simple";
        case GameSelected::Medium: return "Medium";
        case GameSelected::Expert: return "Expert";
        case GameSelected::Master: return "Master";
        case GameSelected::Nomal: return "Nomal";
    }
    // Reached only by a number cast to the enumeration that matches no case; its text is then the
    // same as that of a real Undefined.
    return "Undefined";
}
