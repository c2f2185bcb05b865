/*
 * Pins the move texts: a transfer is T: and its three numbers in field order joined by dashes, a
 * deal is M: and the pile alone, without the two zeros.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "solver/Solver.h"

namespace {

using solver::Move;

TEST(MoveTextTest, FormatsTransfersAndDeals) {
    const std::vector<std::pair<Move, std::string>> cases{
        {{Move::Kind::Transfer, 3, 5, 7}, "T:3-5-7"},
        {{Move::Kind::Transfer, 0, 0, 9}, "T:0-0-9"},
        {{Move::Kind::Transfer, 12, 40, 1}, "T:12-40-1"},
        {{Move::Kind::Deal, 18, 0, 0}, "M:18"},
        {{Move::Kind::Deal, 16, 0, 0}, "M:16"},
    };
    for (const auto& [move, text] : cases) EXPECT_EQ(solver::FormatMove(move), text);
}

}  // namespace
