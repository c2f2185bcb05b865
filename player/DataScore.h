// One game won today. Serialised with its members in declaration order.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

struct DataScore {
    int score = 0;
    int step = 0;
    int time = 0;     // seconds
    std::string day;  // local date "yyyy-M-d"
    int difficulty = 0;

    nlohmann::ordered_json ToJson() const;
    // Absent members keep their defaults; a member of another type, or a
    // value that is not an object, gives nothing.
    static std::optional<DataScore> FromJson(const nlohmann::json& value);

    bool operator==(const DataScore&) const = default;
};
