/*
 * Converts a score entry to and from JSON through one shared field table, so writing and reading
 * use the same member names.
 */
#include "player/DataScore.h"

#include "player/PlayerJson.h"

namespace {
// These names are the stored format: after renaming one, entries saved earlier would read that
// member as its default.
const PlayerJson::Field<DataScore> kFields[] = {{"score", &DataScore::score},
                                                {"step", &DataScore::step},
                                                {"time", &DataScore::time},
                                                {"day", &DataScore::day},
                                                {"difficulty", &DataScore::difficulty}};
}  // namespace

nlohmann::ordered_json DataScore::ToJson() const { return PlayerJson::WriteFields(*this, kFields); }

std::optional<DataScore> DataScore::FromJson(const nlohmann::json& value) {
    return PlayerJson::ReadFields<DataScore>(value, kFields);
}
