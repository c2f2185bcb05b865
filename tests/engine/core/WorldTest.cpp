/*
 * Exercises World, which holds one piece per type, built on the first Get or handed over by Put,
 * and taken down by Drop, Reset or Restart. Each test piece declares a kWorldPlace that fixes its
 * floor and kind and, where needed, its step, life and wind-down. Pieces whose end matters write
 * to the shared list gTorn, from which the tests read the order of a tear-down. Fresh empties both
 * the world and that list around a test, since they outlive a single test.
 */
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

// Where the pieces below write their name when they go.
std::vector<std::string> gTorn;

struct Screens {
    static constexpr World::Place kWorldPlace{"t-screens", World::Floor::Screens, World::Kind::Game};
    ~Screens() { gTorn.push_back("t-screens"); }
};
struct Bus {
    // On a shared floor the higher step goes first, so -1 puts this piece after Player, whose step
    // is 1.
    static constexpr World::Place kWorldPlace{"t-bus", World::Floor::Player, World::Kind::Game, -1};
    ~Bus() { gTorn.push_back("t-bus"); }
};
struct Store {
    // Restart passes over a piece of kind Outside and leaves its value alone; Reset still destroys
    // it.
    static constexpr World::Place kWorldPlace{"t-store", World::Floor::Engine, World::Kind::Outside};
    ~Store() { gTorn.push_back("t-store"); }
    int value = 0;
};
struct Controller {
    static constexpr World::Place kWorldPlace{"t-controller", World::Floor::Flow, World::Kind::Game, 1};
    ~Controller() { gTorn.push_back("t-controller"); }
};
struct Player {
    static constexpr World::Place kWorldPlace{"t-player", World::Floor::Player, World::Kind::Game, 1};
    ~Player() { gTorn.push_back("t-player"); }
    int value = 0;
};
struct Levels {
    static constexpr World::Place kWorldPlace{"t-levels", World::Floor::Flow, World::Kind::Game};
    ~Levels() { gTorn.push_back("t-levels"); }
};

// Held by reference, as the table's shared data is.
struct Table {
    // With Life::Rebuilt a reset empties the piece in place, so a reference taken before the reset
    // stays usable.
    static constexpr World::Place kWorldPlace{"t-table", World::Floor::Rules, World::Kind::Game, 0,
                                              World::Life::Rebuilt};
    std::vector<int> cards;
};

// Uses a lower piece for the first time from its destructor.
struct Late {
    static constexpr World::Place kWorldPlace{"t-late", World::Floor::Player, World::Kind::Game};
    ~Late() { gTorn.push_back("t-late"); }
};
struct Early {
    static constexpr World::Place kWorldPlace{"t-early", World::Floor::Screens, World::Kind::Game};
    ~Early() {
        gTorn.push_back("t-early");
        // Builds Late while the tear-down is already running. The name above is written first, so
        // t-early comes before t-late.
        World::Get<Late>();
    }
};

// Winds down while still reachable; sees itself gone in its destructor.
struct Winding {
    static void WindDown() { gTorn.push_back(World::Has<Winding>() ? "wind down, reachable" : "wind down, gone"); }
    static constexpr World::Place kWorldPlace{"t-winding", World::Floor::Present, World::Kind::Game, 0,
                                              World::Life::Dropped, &Winding::WindDown};
    ~Winding() {
        gTorn.push_back(World::Has<Winding>() ? "destroyed, reachable" : "destroyed, gone");
        // Has is already false here while TearingDown is still true, which lets a destructor tell
        // its own end from a piece never built. The flag is false again once Drop has returned.
        if (World::TearingDown<Winding>()) gTorn.push_back("tearing down");
    }
};

// Kept across resets: only its wind-down puts it back as new.
struct Connection {
    // Find does not build a missing piece, it returns null. The pointer is used unchecked because
    // a wind-down runs while the piece can still be found.
    static void WindDown() { World::Find<Connection>()->configured = false; }
    static constexpr World::Place kWorldPlace{"t-connection", World::Floor::Services, World::Kind::Game, 0,
                                              World::Life::Kept, &Connection::WindDown};
    bool configured = false;
};

// Built by its owner with an argument.
struct Made {
    static constexpr World::Place kWorldPlace{"t-made", World::Floor::Flow, World::Kind::Game};
    explicit Made(int v) : value(v) {}
    // Find gives a piece here only if a successor is already in place, so Put has to install the
    // new one before the old one is destroyed. After a Drop there is nothing to find.
    ~Made() { gTorn.push_back("made " + std::to_string(value) + (World::Find<Made>() ? ", replaced" : ", dropped")); }
    int value;
};

std::vector<std::string> Ours(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    // With start position 0, rfind can match only at the beginning, so this is a prefix test. It
    // keeps parts without the prefix out of the comparisons.
    std::copy_if(names.begin(), names.end(), std::back_inserter(out), [](const std::string& n) { return n.rfind("t-", 0) == 0; });
    return out;
}

// A fresh world for one test, and none of its pieces left after it.
struct Fresh {
    // The order matters: Reset runs destructors that write to gTorn, so the list is cleared after
    // it.
    Fresh() {
        World::Reset();
        gTorn.clear();
    }
    ~Fresh() {
        World::Reset();
        gTorn.clear();
    }
};

// Neither this order of first use nor its reverse is the expected tear-down order, so the test can
// pass only if floors and steps decide.
void UseSix() {
    World::Get<Screens>();
    World::Get<Bus>();
    World::Get<Store>();
    World::Get<Controller>();
    World::Get<Player>();
    World::Get<Levels>();
}

TEST(World, ResetTearsDownFromTheTopFloorAndByStepWithinAFloor) {
    Fresh fresh;
    UseSix();
    // Floors run Screens, Flow, Player, Engine. Within Flow, step 1 goes before Levels, which
    // gives no step; within Player, 1 goes before -1.
    const std::vector<std::string> order = {"t-screens", "t-controller", "t-levels", "t-player", "t-bus", "t-store"};
    std::vector<std::string> named;
    for (const std::string& n : Ours(World::PartNames()))
        if (std::find(order.begin(), order.end(), n) != order.end()) named.push_back(n);
    EXPECT_EQ(named, order);
    EXPECT_EQ(Ours(World::Live()), order);
    World::Reset();
    EXPECT_EQ(Ours(gTorn), order);
    EXPECT_FALSE(World::Has<Screens>());
    EXPECT_FALSE(World::Has<Store>());
    EXPECT_TRUE(Ours(World::Live()).empty());
}

TEST(World, RestartKeepsWhatStandsForTheOutside) {
    Fresh fresh;
    UseSix();
    World::Get<Store>().value = 7;
    World::Restart();
    EXPECT_EQ(Ours(gTorn), (std::vector<std::string>{"t-screens", "t-controller", "t-levels", "t-player", "t-bus"}));
    ASSERT_TRUE(World::Has<Store>());
    EXPECT_EQ(World::Get<Store>().value, 7);
}

TEST(World, APieceIsBuiltOnFirstUseAndFreshAfterADrop) {
    Fresh fresh;
    EXPECT_FALSE(World::Has<Player>());
    EXPECT_EQ(World::Find<Player>(), nullptr);
    World::Get<Player>().value = 3;
    EXPECT_TRUE(World::Has<Player>());
    EXPECT_EQ(World::Get<Player>().value, 3);
    World::Drop<Player>();
    EXPECT_EQ(gTorn, std::vector<std::string>{"t-player"});
    EXPECT_FALSE(World::Has<Player>());
    EXPECT_EQ(World::Get<Player>().value, 0);
    // The Get above built a new piece, so this drop adds the second t-player to gTorn, and the
    // next one adds nothing: two entries in all.
    World::Drop<Player>();
    World::Drop<Player>();  // nothing left to drop
    EXPECT_EQ(gTorn.size(), 2u);
}

TEST(World, ARebuiltPieceKeepsItsAddressAndComesBackEmpty) {
    Fresh fresh;
    // This reference is kept across the Reset on purpose: reading it afterwards shows that the
    // vector was emptied where it stood.
    std::vector<int>& cards = World::Get<Table>().cards;
    cards = {1, 2, 3};
    World::Reset();
    EXPECT_EQ(&World::Get<Table>().cards, &cards);
    EXPECT_TRUE(cards.empty());
    EXPECT_TRUE(World::Has<Table>());
}

TEST(World, APieceFirstUsedDuringATearDownGoesInTheSameOne) {
    Fresh fresh;
    World::Get<Early>();
    World::Reset();
    EXPECT_EQ(Ours(gTorn), (std::vector<std::string>{"t-early", "t-late"}));
    EXPECT_FALSE(World::Has<Late>());
}

TEST(World, AWindDownRunsWhileThePieceIsReachableAndTheDestructorAfter) {
    Fresh fresh;
    World::Get<Winding>();
    World::Drop<Winding>();
    EXPECT_EQ(gTorn, (std::vector<std::string>{"wind down, reachable", "destroyed, gone", "tearing down"}));
    EXPECT_FALSE(World::TearingDown<Winding>());
}

TEST(World, AKeptPieceStaysAtItsAddressAndIsOnlyWoundDown) {
    Fresh fresh;
    Connection& c = World::Get<Connection>();
    c.configured = true;
    World::Reset();
    ASSERT_TRUE(World::Has<Connection>());
    EXPECT_EQ(&World::Get<Connection>(), &c);
    EXPECT_FALSE(c.configured);
}

TEST(World, APieceItsOwnerBuiltReplacesTheOldOneAsAResetPointerWould) {
    Fresh fresh;
    World::Put(std::make_unique<Made>(1));
    World::Put(std::make_unique<Made>(2));
    // The maker is passed over while a piece exists, so the value is 2. After the Drop the same
    // call has to use it and gives 3.
    EXPECT_EQ(World::Get<Made>([] { return std::make_unique<Made>(3); }).value, 2);
    World::Drop<Made>();
    EXPECT_EQ(gTorn, (std::vector<std::string>{"made 1, replaced", "made 2, dropped"}));
    EXPECT_EQ(World::Get<Made>([] { return std::make_unique<Made>(3); }).value, 3);
}

}  // namespace
}  // namespace engine
