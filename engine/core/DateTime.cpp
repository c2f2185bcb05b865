/*
 * Does calendar arithmetic by turning a date into a count of days since 1970-01-01 and back, so
 * that adding days and finding the weekday become integer sums. The current time comes from a
 * fixed date held in World if there is one, otherwise from the system's local time. Parsed text is
 * accepted only after the resulting date passes the validity test.
 */
#include "engine/core/DateTime.h"
#include "engine/core/World.h"

#include <cstdio>
#include <ctime>

namespace engine {
namespace {
struct FixedNow {
    static constexpr World::Place kWorldPlace{"the fixed date", World::Floor::Engine, World::Kind::Outside};
    std::optional<DateTime> date;
};

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long DaysFromCivil(int y, int m, int d) {
    // January and February count as months of the year before, which puts the leap day at the end
    // of the shifted year. For 1970-01-01 the year becomes 1969 and the day of year 306.
    y -= m <= 2;
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yoe = y - era * 400;
    const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, with the same March-based year; month index 10 is January, so the
// last line adds the year back.
void CivilFromDays(long z, int& y, int& m, int& d) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const long doe = z - era * 146097;
    const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}
}  // namespace

DateTime DateTime::Now() {
    if (const auto& fixed = World::Get<FixedNow>().date) return *fixed;
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

void DateTime::SetNow(std::optional<DateTime> fixed) { World::Get<FixedNow>().date = fixed; }

int DateTime::DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12) return 0;
    return m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
}

bool DateTime::IsValid() const {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month) &&
           hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60;
}

int DateTime::DayOfYear() const {
    int n = day;
    for (int m = 1; m < month; ++m) n += DaysInMonth(year, m);
    return n;
}

int DateTime::DayOfWeek() const {
    long days = DaysFromCivil(year, month, day);
    // Adding 11 keeps the sum positive for dates before 1970, where the remainder can be as low as
    // -6. Day 0 gives 4, and day -1 gives 10 % 7 = 3, a Wednesday.
    return static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
}

DateTime DateTime::AddDays(int days) const {
    DateTime r = *this;
    // Only the date fields are replaced; the time of day carries over.
    CivilFromDays(DaysFromCivil(year, month, day) + days, r.year, r.month, r.day);
    return r;
}

std::string DateTime::ToMonthDayYear() const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", month, day, year);
    return buf;
}

std::optional<DateTime> DateTime::ParseMonthDayYear(const std::string& text) {
    if (text.size() != 10 || text[2] != '/' || text[5] != '/') return std::nullopt;
    // Checking the digits first means stoi cannot throw, or accept a sign or a space.
    for (size_t i : {0u, 1u, 3u, 4u, 6u, 7u, 8u, 9u})
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    DateTime d = Date(std::stoi(text.substr(6, 4)), std::stoi(text.substr(0, 2)), std::stoi(text.substr(3, 2)));
    if (!d.IsValid()) return std::nullopt;
    return d;
}

std::string DateTime::DayKey() const {
    return std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day);
}

}  // namespace engine
