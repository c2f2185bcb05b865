#include "player/DataScore.h"

#include "player/PlayerJson.h"

nlohmann::ordered_json DataScore::ToJson() const {
    nlohmann::ordered_json j;
    j["score"] = score;
    j["step"] = step;
    j["time"] = time;
    j["day"] = day;
    j["difficulty"] = difficulty;
    return j;
}

std::optional<DataScore> DataScore::FromJson(const nlohmann::json& value) {
    if (!value.is_object()) return std::nullopt;
    DataScore s;
    using namespace PlayerJson;
    bool ok = ReadInt(value, "score", s.score) && ReadInt(value, "step", s.step) && ReadInt(value, "time", s.time) &&
              ReadString(value, "day", s.day) && ReadInt(value, "difficulty", s.difficulty);
    if (!ok) return std::nullopt;
    return s;
}
