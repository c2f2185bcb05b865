/*
 * Answers the current local time from a replaceable source, falling back to the engine's clock
 * while none is set. `TodayKey` goes through `Now`, so an installed time moves the day keys as
 * well.
 */
#include "player/PlayerClock.h"

#include "engine/core/DateTime.h"
#include "engine/core/World.h"

namespace {
struct Clock {
    static constexpr engine::World::Place kWorldPlace{"the player clock", engine::World::Floor::Player,
                                                      engine::World::Kind::Outside};
    PlayerClock::Source source;
};
PlayerClock::Source& CurrentSource() { return engine::World::Get<Clock>().source; }

LocalDateTime EngineNow() {
    engine::DateTime now = engine::DateTime::Now();
    return LocalDateTime{now.year, now.month, now.day, now.hour, now.minute, now.second};
}
}  // namespace

// Calling an empty `std::function` throws, hence the test before the call.
LocalDateTime PlayerClock::Now() { return CurrentSource() ? CurrentSource()() : EngineNow(); }

void PlayerClock::SetNow(const LocalDateTime& fixed) {
    // Captured by value, so the caller's object may go away; the time stands still until the
    // source is replaced.
    CurrentSource() = [fixed] { return fixed; };
}

void PlayerClock::SetSource(Source source) { CurrentSource() = std::move(source); }

void PlayerClock::UseEngineClock() { CurrentSource() = nullptr; }

std::string PlayerClock::DayKey(int year, int month, int day) {
    return std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day);
}

std::string PlayerClock::TodayKey() {
    // Read once, so the three parts belong to the same day even around midnight.
    LocalDateTime now = Now();
    return DayKey(now.year, now.month, now.day);
}

bool PlayerClock::IsLeapYear(int year) { return engine::DateTime::IsLeapYear(year); }

int PlayerClock::DaysInMonth(int year, int month) { return engine::DateTime::DaysInMonth(year, month); }
