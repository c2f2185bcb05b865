/*
 * Turns five move texts into records and expects three back in their old order: 'X:1' is dropped
 * for its type, 'T3-5-7' for its missing colon.
 */
#include "flow/autoplay/LevelOriginal.h"

#include <gtest/gtest.h>

#include "flow/autoplay/MoveRecord.h"

namespace {

TEST(LevelOriginal, MoveRecordsOfASolutionKeepOnlyCardMovesAndDealsInOrder) {
    LevelOriginal l;
    l.moves = {"T:3-5-7", "X:1", "M:18", "T3-5-7", "T:0-2-4"};
    auto records = l.GetMoveRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].ToMoveText(), "T:3-5-7");
    EXPECT_EQ(records[1].ToMoveText(), "M:18");
    EXPECT_EQ(records[2].ToMoveText(), "T:0-2-4");
}

}  // namespace
