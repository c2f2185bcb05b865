/*
 * Writes a game in progress to the player preferences and reads it back. Piles, card states,
 * history and redo list are stored as JSON text under their own keys, and the plain values next to
 * them. Save checks that there is a table before it writes the first key. Load fills a fresh
 * object through LoadFromPrefs and hands it out only when piles, card states and random cards were
 * all read and not empty; a bad redo list or date does not stop it.
 */
#include "flow/save/GameSaveData.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "player/PlayerPrefsHelper.h"
#include "player/PrefsKey.h"

using nlohmann::ordered_json;

namespace {

// Reads a JSON array of integers; none when the text is not one.
std::optional<std::vector<int>> ParseInts(const ordered_json& j) {
    if (!j.is_array()) return std::nullopt;
    std::vector<int> out;
    out.reserve(j.size());
    for (const auto& v : j) {
        // One wrong element refuses the whole list. A number with a fraction part, even 1.0, is
        // not an integer here.
        if (!v.is_number_integer()) return std::nullopt;
        out.push_back(v.get<int>());
    }
    return out;
}

std::optional<ordered_json> ParseText(const std::string& key, const std::string& text) {
    // With exceptions switched off, bad text gives a discarded value instead of a throw.
    ordered_json j = ordered_json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        engine::Log::Error(GameSaveData::Tag, key, " is not JSON");
        return std::nullopt;
    }
    return j;
}

}  // namespace

// Empty piles are kept as empty arrays, so the others hold their places: {{1,2},{}} becomes
// [[1,2],[]].
std::string GameSaveData::StacksToJson(const std::vector<std::vector<int>>& stacks) { return ordered_json(stacks).dump(); }

std::string GameSaveData::IntsToJson(const std::vector<int>& values) { return ordered_json(values).dump(); }

namespace {

// The members come out in the order they are set here, because ordered_json keeps insertion order.
ordered_json RecordToJson(const RecordSaveData& r) {
    ordered_json o;
    o["cards"] = r.cards;
    o["origins"] = r.origins;
    o["orders"] = r.orders;
    o["flips"] = r.flips;
    return o;
}

// Members missing from the object stay empty; false when one is not a list of integers.
bool RecordFromJson(const ordered_json& e, RecordSaveData& r) {
    if (!e.is_object()) return false;
    // Pairs each member name with the field it fills. On false, fields handled earlier may already
    // be filled, so callers drop the record.
    for (auto [name, field] : {std::pair{"cards", &r.cards}, std::pair{"origins", &r.origins},
                               std::pair{"orders", &r.orders}, std::pair{"flips", &r.flips}}) {
        if (!e.contains(name)) continue;
        auto v = ParseInts(e[name]);
        if (!v) return false;
        *field = std::move(*v);
    }
    return true;
}

}  // namespace

std::string GameSaveData::RedoToJson(const std::vector<RedoSaveData>& redo) {
    ordered_json arr = ordered_json::array();
    for (const RedoSaveData& d : redo) {
        ordered_json o;
        o["stacks"] = d.stacks;
        o["cardState"] = d.cardState;
        o["record"] = RecordToJson(d.record);
        o["score"] = d.score;
        o["step"] = d.step;
        // Written as decimal text; RedoFromJson accepts the time only as a string.
        o["time"] = std::to_string(d.time);
        arr.push_back(std::move(o));
    }
    return arr.dump();
}

// All or nothing: one bad entry makes the whole list none. Nothing is logged here; LoadFromPrefs
// does that.
std::optional<std::vector<RedoSaveData>> GameSaveData::RedoFromJson(const std::string& text) {
    ordered_json j = ordered_json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_array()) return std::nullopt;
    std::vector<RedoSaveData> out;
    for (const auto& e : j) {
        // Reading an absent key from a const JSON object is not allowed, so each member is tested
        // with contains before it is used.
        if (!e.is_object() || !e.contains("stacks") || !e["stacks"].is_array() || !e.contains("cardState")) return std::nullopt;
        RedoSaveData d;
        for (const auto& pile : e["stacks"]) {
            auto ids = ParseInts(pile);
            if (!ids) return std::nullopt;
            d.stacks.push_back(std::move(*ids));
        }
        auto states = ParseInts(e["cardState"]);
        // The record itself must be present, but its lists may be absent and then stay empty.
        if (!states || !e.contains("record") || !RecordFromJson(e["record"], d.record)) return std::nullopt;
        d.cardState = std::move(*states);
        if (!e.contains("score") || !e["score"].is_number_integer() || !e.contains("step") ||
            !e["step"].is_number_integer() || !e.contains("time") || !e["time"].is_string())
            return std::nullopt;
        d.score = e["score"].get<int>();
        d.step = e["step"].get<int>();
        try {
            size_t used = 0;
            const std::string t = e["time"].get<std::string>();
            d.time = std::stoll(t, &used);
            // stoll stops quietly at the first character that is no digit, so "12x" would pass as
            // 12; comparing the used length refuses it.
            if (used != t.size() || d.time < 0) return std::nullopt;
        } catch (...) {
            return std::nullopt;
        }
        out.push_back(std::move(d));
    }
    return out;
}

std::string GameSaveData::RecordsToJson(const std::vector<RecordSaveData>& records) {
    ordered_json arr = ordered_json::array();
    for (const RecordSaveData& r : records) arr.push_back(RecordToJson(r));
    return arr.dump();
}

bool GameSaveData::Save() const {
    // Returns before the first key is written, so an earlier save stays as it was. An empty
    // history or redo list is no obstacle.
    if (randomCards.empty() || cardState.empty() || stacks.empty()) return false;
    std::string stacksText = StacksToJson(stacks);
    std::string stateText = IntsToJson(cardState);
    std::string randomText = IntsToJson(randomCards);
    std::string recordsText = RecordsToJson(records);
    if (stacksText.empty() || stateText.empty() || randomText.empty()) return false;
    PlayerPrefsHelper::SetString(PrefsKey::GameData_Stacks, stacksText);
    PlayerPrefsHelper::SetString(PrefsKey::GameData_CardState, stateText);
    PlayerPrefsHelper::SetString(PrefsKey::GameData_RandomCards, randomText);
    PlayerPrefsHelper::SetString(PrefsKey::GameData_Records, recordsText);
    PlayerPrefsHelper::SetString(PrefsKey::GameData_Redo, RedoToJson(redo));
    PlayerPrefsHelper::SetInt(PrefsKey::GameData_Win, isWin ? 1 : 0);
    PlayerPrefsHelper::SetInt(PrefsKey::GameData_Score, score);
    PlayerPrefsHelper::SetInt(PrefsKey::GameData_Step, step);
    PlayerPrefsHelper::SetString(PrefsKey::GameData_Time, time);
    // A game without a date is saved under the current day, so after loading it has one.
    PlayerPrefsHelper::SetString(PrefsKey::GameData_Date, (date ? *date : engine::DateTime::Now()).ToMonthDayYear());
    PlayerPrefsHelper::SetInt(PrefsKey::GameData_Type, static_cast<int>(type));
    PlayerPrefsHelper::SetInt(PrefsKey::GameData_LevelCode, levelCode);
    PlayerPrefsHelper::SetInt(PrefsKey::GameData_GameSelected, static_cast<int>(gameSelected));
    PlayerPrefsHelper::SetInt(PrefsKey::GameData_Difficulty, difficulty);
    PlayerPrefsHelper::SetInt(PrefsKey::GameData_State, static_cast<int>(state));
    engine::Log::Debug(Tag, "Save stacks: ", stacksText, " cardState: ", stateText, " randomCards: ", randomText,
                       " records: ", recordsText);
    // The values above were only set; the result is that of this final call.
    return PlayerPrefsHelper::Save();
}

// Fills this object step by step, so after false it may hold a mix of old and new values. Load
// avoids that by starting from a new object.
bool GameSaveData::LoadFromPrefs() {
    std::string stacksText = PlayerPrefsHelper::GetString(PrefsKey::GameData_Stacks, "");
    std::string stateText = PlayerPrefsHelper::GetString(PrefsKey::GameData_CardState, "");
    std::string randomText = PlayerPrefsHelper::GetString(PrefsKey::GameData_RandomCards, "");
    // A history that was never written reads as an empty one.
    std::string recordsText = PlayerPrefsHelper::GetString(PrefsKey::GameData_Records, "[]");
    if (stacksText.empty() || stateText.empty() || randomText.empty()) {
        engine::Log::Error(Tag, "the saved table is missing or empty");
        return false;
    }
    // An empty text is not valid JSON and would fail the whole load below.
    if (recordsText.empty()) recordsText = "[]";

    // All four texts are parsed before the test, so each bad one is logged and no member has
    // changed yet.
    auto js = ParseText(PrefsKey::GameData_Stacks, stacksText);
    auto jc = ParseText(PrefsKey::GameData_CardState, stateText);
    auto jr = ParseText(PrefsKey::GameData_RandomCards, randomText);
    auto jh = ParseText(PrefsKey::GameData_Records, recordsText);
    if (!js || !jc || !jr || !jh) return false;

    stacks.clear();
    if (!js->is_array()) {
        engine::Log::Error(Tag, "GameData_Stacks is not a list of piles");
        return false;
    }
    for (const auto& pile : *js) {
        auto ids = ParseInts(pile);
        if (!ids) {
            engine::Log::Error(Tag, "GameData_Stacks holds a pile that is not a list of ids");
            return false;
        }
        stacks.push_back(std::move(*ids));
    }
    auto states = ParseInts(*jc);
    auto randoms = ParseInts(*jr);
    if (!states || !randoms) {
        engine::Log::Error(Tag, "GameData_CardState or GameData_RandomCards is not a list of integers");
        return false;
    }
    cardState = std::move(*states);
    randomCards = std::move(*randoms);
    // Cleared first because the entries are appended below.
    records.clear();
    if (!jh->is_array()) {
        engine::Log::Error(Tag, "GameData_Records is not a list");
        return false;
    }
    for (const auto& e : *jh) {
        if (!e.is_object()) {
            engine::Log::Error(Tag, "GameData_Records holds an entry that is not an object");
            return false;
        }
        RecordSaveData r;
        if (!RecordFromJson(e, r)) {
            engine::Log::Error(Tag, "GameData_Records holds an entry member that is not a list of integers");
            return false;
        }
        records.push_back(std::move(r));
    }

    // A save from before redo existed has no list: nothing to redo. A list
    // that cannot be read costs only the redo, never the game.
    redo.clear();
    const std::string redoText = PlayerPrefsHelper::GetString(PrefsKey::GameData_Redo, "");
    if (!redoText.empty()) {
        if (auto r = RedoFromJson(redoText)) redo = std::move(*r);
        else engine::Log::Error(Tag, "GameData_Redo is not a redo list; nothing can be redone");
    }

    isWin = PlayerPrefsHelper::GetInt(PrefsKey::GameData_Win, 0) == 1;
    score = PlayerPrefsHelper::GetInt(PrefsKey::GameData_Score, 0);
    step = PlayerPrefsHelper::GetInt(PrefsKey::GameData_Step, 0);
    time = PlayerPrefsHelper::GetString(PrefsKey::GameData_Time, "");
    levelCode = PlayerPrefsHelper::GetInt(PrefsKey::GameData_LevelCode, 0);
    // Only 1 means a daily game; any other stored number is read as a normal one.
    type = PlayerPrefsHelper::GetInt(PrefsKey::GameData_Type, 0) == 1 ? GameType::Daily : GameType::Normal;
    int selected = PlayerPrefsHelper::GetInt(PrefsKey::GameData_GameSelected, 0);
    // Only 0 to 5 are cast to the enum; a number outside that range becomes Undefined.
    gameSelected = selected >= 0 && selected <= 5 ? static_cast<GameSelected>(selected) : GameSelected::Undefined;

    // Without a stored date, or with an empty one, the field stays none.
    date.reset();
    if (PlayerPrefsHelper::HasKey(PrefsKey::GameData_Date)) {
        std::string text = PlayerPrefsHelper::GetString(PrefsKey::GameData_Date, "");
        if (!text.empty()) {
            for (char& ch : text)
                if (ch == '.') ch = '/';
            auto parsed = engine::DateTime::ParseMonthDayYear(text);
            if (parsed) {
                date = parsed;
            } else {
                // An unreadable date is replaced by the current one and logged, and the game is
                // still loaded.
                date = engine::DateTime::Now();
                engine::Log::Error("GameSaveData date ParseExact:", "'", text, "' is not a MM/dd/yyyy date");
            }
        }
    }
    engine::Log::Debug(Tag, "Load stacks: ", stacksText, " cardState: ", stateText, " randomCards: ", randomText,
                       " records: ", recordsText, " score: ", score, " step: ", step, " time: ", time);
    // The text test at the top lets "[]" through, which parses to an empty list; such a table is
    // refused here.
    return !stacks.empty() && !cardState.empty() && !randomCards.empty();
}

// The object is local, so a failed load leaves no half-filled data with the caller.
std::optional<GameSaveData> GameSaveData::Load() {
    GameSaveData d;
    if (!d.LoadFromPrefs()) return std::nullopt;
    return d;
}
