/*
 * Checks that ShortenLine removes a pointless pair of moves and still returns a winning line. The
 * moves of an unshortened win are turned into engine codes while they are replayed, because each
 * code is made from the position before its move. A there-and-back detour is then put into that
 * line, and the result may not be longer than the line was without it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "solver/Engine.h"
#include "solver/Solver.h"
#include "tests/tools/solver/UnshortenedWin.h"

namespace {

using solver_test::CodeOf;
using solver_test::UnshortenedWin;

TEST(ShortenTest, RemovesADetourThatReturnsToTheSamePosition) {
    using namespace solver::engine;
    const UnshortenedWin win(1, 1);
    ASSERT_TRUE(win.result.solved);

    Game g = win.game;
    const State start = win.start;
    std::vector<Code> line;
    State pos = start;
    for (const auto& m : win.result.moves) {
        const Code code = CodeOf(g, pos, m);
        line.push_back(code);
        g.Apply(pos, code);
    }
    ASSERT_TRUE(LineWins(g, start, line));

    // Find a run that can go to another pile and straight back, and put that
    // detour in front of the first move where it is legal.
    std::vector<Code> detoured;
    pos = start;
    for (std::size_t k = 0; k < line.size() && detoured.empty(); ++k) {
        for (int f = 0; f < g.piles && detoured.empty(); ++f) {
            for (int t = 0; t < g.piles && detoured.empty(); ++t) {
                const Code there = Transfer(f, t, 1);
                // At least two cards must be face up. With 6 cards and down at 5 the move would
                // uncover a face-down card, and going back would not restore the position; with
                // down at 4 it does.
                if (!g.Legal(pos, there) || g.Len(pos, f) < 2 || pos.down[f] >= g.Len(pos, f) - 1) continue;
                State after = pos;
                g.Apply(after, there);
                // Going back needs a fitting card underneath, which a card dealt onto the pile may
                // not have.
                if (!g.Legal(after, Transfer(t, f, 1))) continue;
                detoured.assign(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(k));
                detoured.push_back(there);
                detoured.push_back(Transfer(t, f, 1));
                detoured.insert(detoured.end(), line.begin() + static_cast<std::ptrdiff_t>(k), line.end());
            }
        }
        // Keeps pos at the position before line[k + 1], where the next round may insert.
        g.Apply(pos, line[k]);
    }
    ASSERT_FALSE(detoured.empty());
    ASSERT_TRUE(LineWins(g, start, detoured));
    const auto shorter = ShortenLine(g, start, detoured);
    EXPECT_TRUE(LineWins(g, start, shorter));
    EXPECT_LE(shorter.size(), line.size());
}

}  // namespace
