#include "flow/autoplay/MoveRecord.h"

#include <nlohmann/json.hpp>

namespace {
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

std::optional<int> ParseInt(const std::string& s) {
    if (s.empty() || s.size() > 9) return std::nullopt;
    for (char c : s)
        if (c < '0' || c > '9') return std::nullopt;
    return std::stoi(s);
}
}  // namespace

std::optional<MoveRecord> MoveRecord::Parse(const std::string& text) {
    auto parts = Split(text, ':');
    if (parts.size() != 2) return std::nullopt;
    MoveRecord m;
    if (parts[0] == "M") {
        m.type = DealCard;
        m.fromStackId = ParseInt(parts[1]).value_or(0);
    } else if (parts[0] == "T") {
        m.type = MoveCard;
        auto nums = Split(parts[1], '-');
        if (nums.size() == 3) {
            auto f = ParseInt(nums[0]), i = ParseInt(nums[1]), t = ParseInt(nums[2]);
            if (f && i && t) {
                m.fromStackId = *f;
                m.fromStackIndex = *i;
                m.toStackId = *t;
            }
        }
    } else {
        m.type = -1;
    }
    return m;
}

std::string MoveRecord::ToString() const {
    return "type : " + std::to_string(type) + " " + std::to_string(fromStackId) + "-" + std::to_string(fromStackIndex) +
           "-" + std::to_string(toStackId);
}

std::string MoveRecord::ToMoveText() const {
    if (type == DealCard) return "M:" + std::to_string(fromStackId);
    return "T:" + std::to_string(fromStackId) + "-" + std::to_string(fromStackIndex) + "-" + std::to_string(toStackId);
}

std::vector<MoveRecord> LevelOriginal::GetMoveRecords() const {
    std::vector<MoveRecord> out;
    for (const std::string& m : moves) {
        auto r = MoveRecord::Parse(m);
        if (r && (r->type == MoveRecord::MoveCard || r->type == MoveRecord::DealCard)) out.push_back(*r);
    }
    return out;
}

std::optional<std::vector<LevelOriginal>> ParseLevelOriginals(const std::string& text, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<std::vector<LevelOriginal>> {
        if (error) *error = why;
        return std::nullopt;
    };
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
    nlohmann::ordered_json o;
    o["id"] = l.id;
    o["difficulty"] = l.difficulty;
    o["cards"] = l.cards;
    o["steps"] = l.steps;
    o["moves"] = l.moves;
    o["difficultyRate"] = l.difficultyRate;
    return o.dump();
}
