/*
 * Builds one theme from JSON, starting from the struct's defaults and giving up at the first
 * member of the wrong type.
 */
#include "player/DataTheme.h"

#include "player/PlayerJson.h"

std::optional<DataTheme> DataTheme::FromJson(const nlohmann::json& value) {
    // `ReadInt` answers true for an absent member, so the required `id` has to be checked here.
    if (!value.is_object() || !value.contains("id")) return std::nullopt;
    DataTheme t;
    using namespace PlayerJson;
    bool ok = ReadInt(value, "id", t.id) && ReadString(value, "thumbnail", t.thumbnail) &&
              ReadString(value, "gameBg", t.gameBg) && ReadString(value, "cardBg", t.cardBg) &&
              ReadInt(value, "cardStyle", t.cardStyle) && ReadInt(value, "state", t.state) &&
              ReadInt(value, "win", t.win) && ReadBool(value, "inUse", t.inUse) && ReadInt(value, "sort", t.sort);
    if (!ok) return std::nullopt;
    return t;
}
