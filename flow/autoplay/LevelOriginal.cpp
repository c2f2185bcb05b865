/*
 * Reads solved deals from a JSON array, turns their move texts into records and writes a single
 * deal back as JSON. Parsing is all or nothing: one bad entry rejects the whole text.
 */
#include "flow/autoplay/LevelOriginal.h"

#include <nlohmann/json.hpp>

std::vector<MoveRecord> LevelOriginal::GetMoveRecords() const {
    std::vector<MoveRecord> out;
    for (const std::string& m : moves) {
        auto r = MoveRecord::Parse(m);
        // Texts that don't parse, and records of other types, are dropped silently, so the result
        // can be shorter than moves.
        if (r && (r->type == MoveRecord::MoveCard || r->type == MoveRecord::DealCard)) out.push_back(*r);
    }
    return out;
}

std::optional<std::vector<LevelOriginal>> ParseLevelOriginals(const std::string& text, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<std::vector<LevelOriginal>> {
        if (error) *error = why;
        return std::nullopt;
    };
    // The false turns off exceptions: malformed text comes back as a discarded value, tested next.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) return fail("not JSON");
    if (!j.is_array()) return fail("not a JSON array");
    std::vector<LevelOriginal> out;
    out.reserve(j.size());
    for (size_t k = 0; k < j.size(); ++k) {
        const auto& e = j[k];
        std::string where = "entry " + std::to_string(k);
        if (!e.is_object()) return fail(where + " is not an object");
        LevelOriginal l;
        // A missing key or a wrong type throws; the catch reports it with the entry's zero-based
        // index, as "entry 2: ...".
        try {
            l.id = e.at("id").get<int>();
            l.difficulty = e.at("difficulty").get<int>();
            l.cards = e.at("cards").get<std::vector<int>>();
            l.steps = e.at("steps").get<int>();
            l.moves = e.at("moves").get<std::vector<std::string>>();
            l.difficultyRate = e.at("difficultyRate").get<int>();
        } catch (const std::exception& ex) {
            return fail(where + ": " + ex.what());
        }
        out.push_back(std::move(l));
    }
    return out;
}

std::string LevelOriginalToJson(const LevelOriginal& l) {
    // The ordered variant keeps the keys in the order set here instead of sorting them.
    nlohmann::ordered_json o;
    o["id"] = l.id;
    o["difficulty"] = l.difficulty;
    o["cards"] = l.cards;
    o["steps"] = l.steps;
    o["moves"] = l.moves;
    o["difficultyRate"] = l.difficultyRate;
    return o.dump();
}
