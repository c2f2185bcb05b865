// The search's rank of a position, pile by pile, reused from parent to child.
// Internal to the solver.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "solver/Game.h"

namespace solver::engine {

// Weights of the search's rank, in units of one move: what each thing still
// between a position and a win costs.
struct Weights {
    int faceDown = 12;  // a face-down card
    int brk = 8;       // a face-up card not on a card one rank higher
    int rankOnly = 4;  // on a card one rank higher of another code
    int stock = 6;     // an undealt stock card
    int empty = 10;    // bonus for an empty pile
    int found = 40;    // bonus for a completed run
    int perMove = 1;
    int cover = 0;     // per run lying over face-down cards
};

// Running sums along every pile of the position being expanded: the hash
// keys and the two kinds of broken links below each height. A child shares
// each pile's lower part with its parent (a move takes cards off the top or
// puts them on), so its pile terms and scores cost only the cards above that
// shared part instead of a walk over the whole pile.
class PileSums {
public:
    void Build(const Game& g, const State& s) {
        const auto& keys = Game::CardKeys();
        int st = 0;
        for (int p = 0; p < g.piles; ++p) {
            const int e = s.end[p];
            const int at = st + p;  // each pile has len + 1 entries
            base_[p] = at;
            len_[p] = e - st;
            std::uint64_t key = 0;
            int brk = 0, rankOnly = 0;
            key_[at] = 0;
            brk_[at] = rank_[at] = 0;
            for (int i = st; i < e; ++i) {
                const int h = i - st;
                key += keys[static_cast<std::size_t>(h)][s.c[i] & 63];
                if (h > s.down[p] && !InSuit(s.c[i - 1], s.c[i])) {
                    if (InRank(s.c[i - 1], s.c[i])) {
                        ++rankOnly;
                    } else {
                        ++brk;
                    }
                }
                key_[at + h + 1] = key;
                brk_[at + h + 1] = static_cast<std::uint8_t>(brk);
                rank_[at + h + 1] = static_cast<std::uint8_t>(rankOnly);
            }
            st = e;
        }
    }

    // Pile p of `s`, a child of the position built from (or that position itself).
    std::uint64_t Term(const Game& g, const State& s, int p, bool symmetric) const {
        const int st = g.Start(s, p);
        const int n = s.end[p] - st;
        const int shared = std::min(n, len_[p]);
        const auto& keys = Game::CardKeys();
        std::uint64_t ph = key_[base_[p] + shared];
        for (int h = shared; h < n; ++h) ph += keys[static_cast<std::size_t>(h)][s.c[st + h] & 63];
        ph ^= (static_cast<std::uint64_t>(s.down[p]) << 56) ^ (static_cast<std::uint64_t>(n) << 48);
        if (!symmetric) ph += static_cast<std::uint64_t>(p + 1) * 0x632BE59BD9B4E019ULL;
        return Game::Mix(ph);
    }

    // PileScore of pile p of `s`, computed the same way.
    int Score(const Game& g, const State& s, int p, const Weights& w) const {
        const int st = g.Start(s, p);
        const int n = s.end[p] - st;
        if (n == 0) return -w.empty;
        const int down = s.down[p];
        // The shared part's links count from the parent's face-down count; a
        // child differs from it only by a card turned up, which leaves one
        // face-up card, no link, and nothing counted on either side.
        const int shared = std::min(n, len_[p]);
        int brk = brk_[base_[p] + shared];
        int rankOnly = rank_[base_[p] + shared];
        for (int h = std::max(shared, down + 1); h < n; ++h) {
            const std::uint8_t lower = s.c[st + h - 1], upper = s.c[st + h];
            if (InSuit(lower, upper)) continue;
            if (InRank(lower, upper)) {
                ++rankOnly;
            } else {
                ++brk;
            }
        }
        const int runs = 1 + brk + rankOnly;
        return w.faceDown * down + w.brk * brk + w.rankOnly * rankOnly + (down > 0 ? w.cover * runs : 0);
    }

private:
    int base_[MAX_PILES]{}, len_[MAX_PILES]{};
    std::uint64_t key_[MAX_CARDS + MAX_PILES]{};
    std::uint8_t brk_[MAX_CARDS + MAX_PILES]{}, rank_[MAX_CARDS + MAX_PILES]{};
};

}  // namespace solver::engine
