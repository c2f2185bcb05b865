// Local calendar dates and times. "Now" comes from the system's local time
// unless a test or the automation driver fixes it.
#pragma once

#include <optional>
#include <string>

namespace engine {

struct DateTime {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    static DateTime Now();
    static void SetNow(std::optional<DateTime> fixed);  // none: the system clock again
    static DateTime Date(int year, int month, int day) { return {year, month, day, 0, 0, 0}; }

    static bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
    static int DaysInMonth(int year, int month);
    bool IsValid() const;
    int DayOfYear() const;  // 1 for 1 January
    int DayOfWeek() const;  // 0 = Sunday
    DateTime DateOnly() const { return Date(year, month, day); }
    DateTime AddDays(int days) const;

    std::string ToMonthDayYear() const;  // "MM/dd/yyyy"
    // Exactly "MM/dd/yyyy" (two-digit month and day, four-digit year).
    static std::optional<DateTime> ParseMonthDayYear(const std::string& text);
    std::string DayKey() const;  // "yyyy-M-d"
    bool operator==(const DateTime&) const = default;
};

}  // namespace engine
