/*
 * Runs a table of texts through MoveRecord::Parse and compares each field of the result. Two
 * outcomes are kept apart: a text that does not split in two at the colon gives no record, while
 * one that splits but makes no sense still gives a record, with type -1 or with its numbers at 0.
 */
#include "flow/autoplay/MoveRecord.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct ParseCase {
    std::string text;
    bool parses;  // splits into exactly two parts at ':'
    // Type -1 marks a record that is neither a deal nor a card move. For a deal the stock pile is
    // expected in from, so 'M:18' gives 18, 0, 0.
    int type;
    int from, index, to;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << "'" << c.text << "'"; }

class MoveTextTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(MoveTextTest, ParsesAsTheSolutionFormatSays) {
    const ParseCase& c = GetParam();
    std::optional<MoveRecord> r = MoveRecord::Parse(c.text);
    ASSERT_EQ(r.has_value(), c.parses);
    // For a text that must not parse there is no record to look into, and the remaining fields of
    // the case are mere fillers.
    if (!r) return;
    EXPECT_EQ(r->type, c.type);
    EXPECT_EQ(r->fromStackId, c.from);
    EXPECT_EQ(r->fromStackIndex, c.index);
    EXPECT_EQ(r->toStackId, c.to);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MoveTextTest,
    ::testing::Values(ParseCase{"M:18", true, MoveRecord::DealCard, 18, 0, 0},
                      ParseCase{"M:14", true, MoveRecord::DealCard, 14, 0, 0},
                      ParseCase{"T:3-5-7", true, MoveRecord::MoveCard, 3, 5, 7},
                      ParseCase{"T:0-0-9", true, MoveRecord::MoveCard, 0, 0, 9},
                      ParseCase{"T:9-12-0", true, MoveRecord::MoveCard, 9, 12, 0},
                      // A card move without three numbers keeps all three at 0.
                      ParseCase{"T:3-5", true, MoveRecord::MoveCard, 0, 0, 0},
                      ParseCase{"T:3-5-7-1", true, MoveRecord::MoveCard, 0, 0, 0},
                      ParseCase{"T:a-5-7", true, MoveRecord::MoveCard, 0, 0, 0},
                      // Neither M nor T: no playable move.
                      ParseCase{"X:1", true, -1, 0, 0, 0}, ParseCase{"m:18", true, -1, 0, 0, 0},
                      // Not exactly two parts.
                      ParseCase{"T3-5-7", false, 0, 0, 0, 0}, ParseCase{"M18", false, 0, 0, 0, 0},
                      ParseCase{"T:3-5-7:1", false, 0, 0, 0, 0}, ParseCase{"", false, 0, 0, 0, 0}));

}  // namespace
