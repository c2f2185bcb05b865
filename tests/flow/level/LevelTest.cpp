// The card list of a prepared deal.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "flow/level/Level.h"

namespace {

// An empty ids means that GetCardIds must answer no list at all, which differs from a list without
// elements.
struct CardsCase {
    const char* name;
    std::string cards;
    std::optional<std::vector<int>> ids;
};

std::string AllIds(int count) {
    std::string text;
    // The comma goes before each number but the first, so AllIds(3) is "0,1,2" with no trailing
    // comma, which the parser would reject.
    for (int i = 0; i < count; ++i) text += (i ? "," : "") + std::to_string(i);
    return text;
}

// Counterpart of AllIds: Range(n) is the list that AllIds(n) must parse to.
std::vector<int> Range(int count) {
    std::vector<int> ids;
    for (int i = 0; i < count; ++i) ids.push_back(i);
    return ids;
}

class LevelCardsTest : public ::testing::TestWithParam<CardsCase> {
protected:
    void SetUp() override {
        savedMinLevel = engine::Log::MinLevel();
        engine::Log::SetMinLevel(engine::LogLevel::Info);
        // Counts errors only. The lambda holds this, so TearDown has to remove the sink before the
        // fixture is destroyed.
        engine::Log::SetSink([this](engine::LogLevel level, const std::string&) {
            if (level == engine::LogLevel::Error) ++errors;
        });
    }
    void TearDown() override {
        engine::Log::SetSink({});
        engine::Log::SetMinLevel(savedMinLevel);
    }
    engine::LogLevel savedMinLevel = engine::LogLevel::Info;
    int errors = 0;
};

TEST_P(LevelCardsTest, SplitsAtCommasAndRejectsTheWholeListForABadPiece) {
    const CardsCase& c = GetParam();
    Level level;
    level.Code = 77;
    level.Cards = c.cards;
    // Compares two optionals, so a missing list and a wrong list both fail here.
    EXPECT_EQ(level.GetCardIds(), c.ids);
    // Only a list with a bad piece is a fault worth a line; empty Cards is not.
    EXPECT_EQ(errors, !c.ids && !c.cards.empty() ? 1 : 0);
}

// Pieces are strict decimal integers: a minus sign and leading zeros pass, while spaces, a plus
// sign and trailing letters do not. 2147483648 is one above the largest 32-bit int and must be
// refused, not wrapped. In the last case 103 good numbers precede the bad piece, so returning what
// was parsed so far would fail.
INSTANTIATE_TEST_SUITE_P(
    LevelCards, LevelCardsTest,
    ::testing::Values(CardsCase{"Empty", "", std::nullopt},
                      CardsCase{"One", "7", std::vector<int>{7}},
                      CardsCase{"OrderKept", "5,0,103,12", std::vector<int>{5, 0, 103, 12}},
                      CardsCase{"WholeDeck", AllIds(104), Range(104)},
                      CardsCase{"LeadingZeros", "007,010", std::vector<int>{7, 10}},
                      CardsCase{"Negative", "-3,4", std::vector<int>{-3, 4}},
                      CardsCase{"EmptyPieceInside", "1,,2", std::nullopt},
                      CardsCase{"LeadingComma", ",1,2", std::nullopt},
                      CardsCase{"TrailingComma", "1,2,", std::nullopt},
                      CardsCase{"OnlyComma", ",", std::nullopt},
                      CardsCase{"SpaceAfterComma", "1, 2", std::nullopt},
                      CardsCase{"TrailingSpace", "1,2 ", std::nullopt},
                      CardsCase{"Letters", "1,two,3", std::nullopt},
                      CardsCase{"DigitsThenLetter", "12a", std::nullopt},
                      CardsCase{"Hexadecimal", "0x1f", std::nullopt},
                      CardsCase{"Fraction", "1.5,2", std::nullopt},
                      CardsCase{"PlusSign", "+1", std::nullopt},
                      CardsCase{"OtherSeparator", "1;2", std::nullopt},
                      CardsCase{"BeyondInt", "1,2147483648", std::nullopt},
                      CardsCase{"BadPieceAtTheEndOfAWholeDeck", AllIds(103) + ",x", std::nullopt}),
    [](const ::testing::TestParamInfo<CardsCase>& p) { return std::string(p.param.name); });

}  // namespace
