/*
 * Gives each game state its name; a number outside the enumeration reads as "UnStart".
 */
#include "flow/GameState.h"

const char* ToString(GameState state) {
    switch (state) {
        case GameState::UnStart: return "UnStart";
        case GameState::Started: return "Started";
        case GameState::Playing: return "Playing";
        case GameState::Complete: return "Complete";
    }
    return "UnStart";
}
