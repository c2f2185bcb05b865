// One visual theme: table background, card back and card face style, with
// its lock. The packaged theme list uses the same member names.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

struct DataTheme {
    static constexpr int kStateAvailable = 0;
    static constexpr int kStateVideoLocked = 1;  // until a rewarded advertisement is watched
    static constexpr int kStateWinLocked = 2;    // until the total of wins reaches `win`

    int id = 0;
    std::string thumbnail;  // preview picture
    std::string gameBg;     // table background item
    std::string cardBg;     // card back picture
    int cardStyle = 1;      // card face style
    int state = kStateAvailable;
    int win = 0;         // wins needed while win-locked
    bool inUse = false;  // the selected theme
    int sort = 0;        // display order, ascending

    bool IsAvailable() const { return state == kStateAvailable; }

    // Needs an integer `id`; other absent members keep their defaults. A
    // member of another type, or a value that is not an object, gives nothing.
    static std::optional<DataTheme> FromJson(const nlohmann::json& value);

    bool operator==(const DataTheme&) const = default;
};
