#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace engine {
namespace {

// Pieces that write their name into `torn` when they are dropped.
struct Pieces {
    std::vector<std::string> torn;
    World::Part screens{"t-screens", World::Floor::Screens, World::Kind::Game, [this] { torn.push_back("t-screens"); }};
    World::Part bus{"t-bus", World::Floor::Player, World::Kind::Game, [this] { torn.push_back("t-bus"); }, -1};
    World::Part store{"t-store", World::Floor::Engine, World::Kind::Outside, [this] { torn.push_back("t-store"); }};
    World::Part controller{"t-controller", World::Floor::Flow, World::Kind::Game, [this] { torn.push_back("t-controller"); }, 1};
    World::Part player{"t-player", World::Floor::Player, World::Kind::Game, [this] { torn.push_back("t-player"); }, 1};
    World::Part levels{"t-levels", World::Floor::Flow, World::Kind::Game, [this] { torn.push_back("t-levels"); }};
};

std::vector<std::string> Ours(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    std::copy_if(names.begin(), names.end(), std::back_inserter(out), [](const std::string& n) { return n.rfind("t-", 0) == 0; });
    return out;
}

TEST(World, ResetTearsDownFromTheTopFloorAndByStepWithinAFloor) {
    Pieces p;
    const std::vector<std::string> order = {"t-screens", "t-controller", "t-levels", "t-player", "t-bus", "t-store"};
    EXPECT_EQ(Ours(World::PartNames()), order);
    World::Reset();
    EXPECT_EQ(Ours(p.torn), order);
}

TEST(World, RestartKeepsWhatStandsForTheOutside) {
    Pieces p;
    World::Restart();
    EXPECT_EQ(Ours(p.torn), (std::vector<std::string>{"t-screens", "t-controller", "t-levels", "t-player", "t-bus"}));
}

TEST(World, APieceThatEndsLeavesTheWorld) {
    {
        Pieces p;
        EXPECT_EQ(Ours(World::PartNames()).size(), 6u);
    }
    EXPECT_TRUE(Ours(World::PartNames()).empty());
    World::Reset();  // nothing left to call into
}

}  // namespace
}  // namespace engine
