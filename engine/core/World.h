// The game's world: every piece of process-wide state of every layer (the
// engine context, the managers, the table's shared data, the stand-ins for
// the outside such as the preference store and the device facts). Each piece
// joins the world once, from the file that owns it, with the call that drops
// it; the world tears them all down in one call, highest floor first, and
// the next use of each builds it fresh. Code keeps reaching the pieces by
// their own names (`ShareData`, `GameManager::Instance()`, ...); what the
// world decides is when they end.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class World {
public:
    // The floors, bottom first; a piece is torn down before those below it.
    enum class Floor { Engine = 0, Player, Present, Services, Rules, Flow, Screens };
    // Game pieces live and die with the process; outside pieces stand for
    // what a restart keeps (the store on disk, the device, the clock).
    enum class Kind { Game, Outside };

    struct Part {
        // On one floor a higher `step` is torn down first (the controller
        // before what it uses, the engine context last of all).
        Part(std::string name, Floor floor, Kind kind, std::function<void()> reset, int step = 0);
        ~Part();  // leaves the world
        Part(const Part&) = delete;
        Part& operator=(const Part&) = delete;
        std::string name;
        Floor floor;
        Kind kind;
        std::function<void()> reset;
        int step;
    };

    // Everything, outside included: a new process on a new machine.
    static void Reset();
    // The game pieces only: the process starts again on the same store and device.
    static void Restart();

    // The pieces that joined, in tear-down order.
    static std::vector<std::string> PartNames();

private:
    static void Join(const Part& part);
    static void Leave(const Part& part);
    static void TearDown(bool outsideToo);
};

}  // namespace engine
