// Card identities: ranks and family slots of the ids.
#include "rules/CardEncoding.h"

#include <gtest/gtest.h>

#include <array>

struct EncodingCase {
    bool brisko;
    int id;
    int rank;
    int slot;
};

TEST(CardEncoding, RankAndSlotOfIds) {
    const EncodingCase cases[] = {
        {false, 0, 1, 0},  {false, 12, 13, 0}, {false, 13, 1, 1}, {false, 51, 13, 3},
        {false, 52, 1, 0}, {false, 103, 13, 3}, {true, 0, 8, 0},  {true, 5, 13, 0},
        {true, 6, 8, 0},   {true, 11, 13, 0},  {true, 12, 8, 1},  {true, 36, 8, 3}, {true, 47, 13, 3},
    };
    for (const auto& c : cases) {
        int rank = c.brisko ? rules::BriskoRankOf(c.id) : rules::SpiderRankOf(c.id);
        int slot = c.brisko ? rules::BriskoSlotOf(c.id) : rules::SpiderSlotOf(c.id);
        EXPECT_EQ(rank, c.rank) << (c.brisko ? "Brisko " : "Spider ") << c.id;
        EXPECT_EQ(slot, c.slot) << (c.brisko ? "Brisko " : "Spider ") << c.id;
    }
}

// Every difficulty number the files and the saved game carry, and numbers
// that name none: which variant, and the colour code of each family slot.
TEST(CardEncoding, DifficultyNumbersNameTheVariantAndTheFamilies) {
    struct Case {
        int difficulty;
        bool brisko;
        std::array<int, 4> families;  // unknown numbers keep the table passed in
    };
    const Case cases[] = {
        {1, false, {3, 3, 3, 3}},  {2, false, {2, 3, 2, 3}},  {4, false, {1, 2, 3, 4}}, {10, true, {3, 3, 3, 3}},
        {11, true, {2, 3, 2, 3}},  {0, false, {4, 3, 2, 1}},  {3, false, {4, 3, 2, 1}}, {12, false, {4, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rules::IsBriskoDifficulty(c.difficulty), c.brisko) << c.difficulty;
        EXPECT_EQ(rules::FamilyTableFor(c.difficulty, {4, 3, 2, 1}), c.families) << c.difficulty;
    }
}
