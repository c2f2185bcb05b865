/*
 * Solves the same small batch with one thread and with four and compares the levels in order as
 * JSON text, so neither their order nor their content may depend on which thread finishes first.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "tools/solver/DealBatch.h"
#include "tools/solver/LevelJson.h"

namespace {

TEST(DealBatchTest, SameFileWhateverTheThreadCount) {
    solver::BatchOptions options;
    options.difficulty = 11;
    options.seed = 5;
    options.count = 8;
    options.solve.maxExpanded = 100000;
    options.threads = 1;
    const auto one = solver::RunBatch(options, {});
    options.threads = 4;
    const auto four = solver::RunBatch(options, {});
    ASSERT_EQ(one.levels.size(), four.levels.size());
    EXPECT_EQ(one.unsolved, four.unsolved);
    std::set<int> ids;
    for (std::size_t i = 0; i < one.levels.size(); ++i) {
        EXPECT_EQ(one.levels[i].dump(), four.levels[i].dump());
        ids.insert(one.levels[i]["id"].get<int>());
    }
    // The set drops repeats, so equal sizes mean that no two levels share an id.
    EXPECT_EQ(ids.size(), one.levels.size());

    // The fields the level builder reads, in their order.
    ASSERT_FALSE(one.levels.empty());
    // The expected order is not alphabetical, so it needs a JSON type that keeps insertion order.
    std::vector<std::string> keys;
    for (const auto& [k, val] : one.levels[0].items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "difficulty", "cards", "steps", "moves", "difficultyRate"}));
    EXPECT_EQ(one.levels[0]["steps"].get<std::size_t>(), one.levels[0]["moves"].size());
}

}  // namespace
