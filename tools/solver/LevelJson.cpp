/*
 * Turns a solved deal into its JSON entry; keys keep the order they are assigned in, and steps is
 * the length of the same move list.
 */
#include "tools/solver/LevelJson.h"

namespace solver {

nlohmann::ordered_json LevelJson(int id, int difficulty, const std::vector<int>& deal, const SolveResult& result) {
    nlohmann::ordered_json j;
    j["id"] = id;
    j["difficulty"] = difficulty;
    j["cards"] = deal;
    j["steps"] = result.moves.size();
    auto moves = nlohmann::ordered_json::array();
    for (const auto& m : result.moves) moves.push_back(FormatMove(m));
    j["moves"] = std::move(moves);
    j["difficultyRate"] = result.difficultyRate;
    return j;
}

}  // namespace solver
