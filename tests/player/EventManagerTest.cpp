// The message bus's delivery rules.
#include "player/EventManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player/MsgType.h"
#include "support/ResetWorld.h"

// The bus is one shared instance and the handlers capture test locals by reference, so the world
// is reset on both sides of a test. A handler left registered would refer to variables that are
// gone.
class EventManagerTest : public ::testing::Test {
protected:
    void SetUp() override { testing_support::ResetWorld(); }
    void TearDown() override { testing_support::ResetWorld(); }
};

TEST_F(EventManagerTest, DeliversAtOnceInRegistrationOrderWithPayload) {
    EventManager& bus = EventManager::Instance();
    std::vector<std::string> log;
    bus.AddListener(MsgType::Game_StateChange, [&](const Message& m) {
        // Get returns a null pointer when the message carries no data. Posting 2 therefore logs
        // "a2" and the bare post logs "a-1".
        const int* state = m.Get<int>();
        log.push_back("a" + std::to_string(state ? *state : -1));
    });
    bus.AddListener(MsgType::Game_StateChange, [&](const Message& m) { log.push_back(m.HasData() ? "b" : "b-"); });
    bus.PostMessageData(MsgType::Game_StateChange, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"a2", "b"}));
    bus.PostMessage(MsgType::Game_StateChange);
    EXPECT_EQ(log.back(), "b-");
    EXPECT_EQ(log[2], "a-1");
}

TEST_F(EventManagerTest, NestedPostsAreDeliveredBeforeTheOuterReturns) {
    EventManager& bus = EventManager::Instance();
    std::vector<std::string> log;
    bus.AddListener("outer", [&](const Message&) {
        log.push_back("outer-start");
        bus.PostMessage("inner");
        log.push_back("outer-end");
    });
    bus.AddListener("inner", [&](const Message&) { log.push_back("inner"); });
    bus.PostMessage("outer");
    // "inner" between the two outer entries shows that the nested post ran at once and was not
    // queued.
    EXPECT_EQ(log, (std::vector<std::string>{"outer-start", "inner", "outer-end"}));
}

TEST_F(EventManagerTest, HandlersAddedOrRemovedDuringDeliveryWaitForTheNextPost) {
    EventManager& bus = EventManager::Instance();
    int first = 0, late = 0;
    EventManager::ListenerId id = 0;
    // The id is declared first and captured by reference, because AddListener returns it only
    // after the handler has been built.
    id = bus.AddListener("m", [&](const Message&) {
        ++first;
        bus.RemoveListener("m", id);
        bus.AddListener("m", [&](const Message&) { ++late; });
    });
    bus.PostMessage("m");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(late, 0);
    // The first post ran the handler that removed itself and added another, so this one reaches
    // only the newcomer.
    bus.PostMessage("m");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(late, 1);
    bus.ClearListeners();
    bus.PostMessage("m");
    EXPECT_EQ(late, 1);
    EXPECT_EQ(bus.ListenerCount("m"), 0u);
}
