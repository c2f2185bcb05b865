// "Now" for the player's records, as a local calendar date and time. By
// default the engine's clock (engine::DateTime::Now: the system's local time
// unless the driver fixed it); tests may install a time or a source of their own.
#pragma once

#include <functional>
#include <string>

#include "player/LocalDateTime.h"

class PlayerClock {
public:
    using Source = std::function<LocalDateTime()>;

    static LocalDateTime Now();
    static void SetNow(const LocalDateTime& fixed);
    // An empty source returns to the engine's clock.
    static void SetSource(Source source);
    static void UseEngineClock();

    // Day keys are the local date as "yyyy-M-d", without leading zeros: "2024-3-5".
    static std::string DayKey(int year, int month, int day);
    static std::string TodayKey();

    static bool IsLeapYear(int year);
    // 28..31 for months 1..12, 0 for any other month number.
    static int DaysInMonth(int year, int month);
};
