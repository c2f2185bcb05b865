/*
 * Gives each mode its name as text.
 */
#include "player/GameSelected.h"

const char* ToString(GameSelected selected) {
    switch (selected) {
        case GameSelected::Undefined: return "Undefined";
        case GameSelected::Simple: return "Simple";
        case GameSelected::Medium: return "Medium";
        case GameSelected::Expert: return "Expert";
        case GameSelected::Master: return "Master";
        case GameSelected::Nomal: return "Nomal";
    }
    // Reached by a number cast to the enum that matches none of its values.
    return "Undefined";
}
