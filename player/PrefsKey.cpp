/*
 * Builds the dated keys with unpadded numbers, March as 3; any other spelling would miss values
 * stored under these keys.
 */
#include "player/PrefsKey.h"

namespace PrefsKey {

std::string DailyMonthKey(int year, int month) {
    return std::string(Player_Daily_Month) + "_" + std::to_string(year) + "_" + std::to_string(month);
}

std::string OneDayAdTimesKey(int year, int month, int day) {
    return "Player_OneDayAdTimes" + std::to_string(year) + "-" + std::to_string(month) + "-" + std::to_string(day);
}

}  // namespace PrefsKey
