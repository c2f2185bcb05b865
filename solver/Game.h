// The compact position of the search and the fixed facts of its deal, with
// the rules on them. Internal to the solver.
//
// A card is one byte, (colour code << 4) | rank, so two cards the rules cannot
// tell apart (same rank, same colour code) are the same byte, and "b lies in
// suit on a" is simply a == b + 1. All tableau cards sit in one array, pile
// after pile, bottom first; the stock is fixed by the deal and only the number
// of stock deals made is part of the position.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace solver::engine {

inline constexpr int MAX_PILES = 10;
inline constexpr int MAX_CARDS = 104;
inline constexpr int MAX_DEALS = 5;

inline int RankOfByte(std::uint8_t b) { return b & 15; }
inline int CodeOfByte(std::uint8_t b) { return b >> 4; }
inline bool InSuit(std::uint8_t lower, std::uint8_t upper) { return lower == upper + 1; }
inline bool InRank(std::uint8_t lower, std::uint8_t upper) { return (lower & 15) == (upper & 15) + 1; }

struct State {
    std::uint8_t c[MAX_CARDS];
    std::uint8_t end[MAX_PILES];   // one past the top card of each pile in c
    std::uint8_t down[MAX_PILES];  // face-down cards at the bottom of each pile
    std::uint8_t deals;            // stock deals made
    std::uint8_t found;            // completed runs sent to the foundations
    std::uint8_t pad[2];
};
static_assert(sizeof(State) == 128);

// A move in 16 bits: a stock deal, or the top `count` cards of `from` to `to`.
using Code = std::uint16_t;
inline constexpr Code DEAL = 0xFFFF;
inline Code Transfer(int from, int to, int count) { return static_cast<Code>(from | (to << 4) | (count << 8)); }
inline int FromOf(Code m) { return m & 15; }
inline int ToOf(Code m) { return (m >> 4) & 15; }
inline int CountOf(Code m) { return m >> 8; }

// Everything of one deal that never changes during its search.
struct Game {
    int piles = 0;
    int lowest = 1;
    int runLength = 13;
    int stockDeals = 0;     // stock deals left at the start of the search
    int runsToWin = 8;
    int firstFoundationId = 0;
    int stockIds[MAX_DEALS]{};  // pile id of stock deal j
    bool oneCode = false;    // every card has the same colour code
    bool fourCodes = false;  // four different colour codes
    bool noDealOnEmpty = false;
    std::uint8_t stock[MAX_DEALS][MAX_PILES]{};  // stock deal j, card for pile p

    int Start(const State& s, int p) const { return p == 0 ? 0 : s.end[p - 1]; }
    int Len(const State& s, int p) const { return s.end[p] - Start(s, p); }
    int Total(const State& s) const { return s.end[piles - 1]; }
    bool Won(const State& s) const { return s.found == runsToWin; }

    // Lowest index of the run that can be picked up from the top of pile p.
    int RunStart(const State& s, int p) const {
        const int lo = Start(s, p) + s.down[p];
        int i = s.end[p] - 1;
        while (i > lo && InSuit(s.c[i - 1], s.c[i])) --i;
        return i;
    }

    void FlipTop(State& s, int p) const {
        if (s.down[p] > 0 && s.down[p] == Len(s, p)) --s.down[p];
    }

    // A complete King-down run of one colour code on top of pile p goes to
    // the foundations and the card it uncovers turns face up.
    bool TakeRun(State& s, int p) const {
        const int e = s.end[p];
        if (Len(s, p) - s.down[p] < runLength || RankOfByte(s.c[e - 1]) != lowest) return false;
        for (int i = e - 1; i > e - runLength; --i) {
            if (!InSuit(s.c[i - 1], s.c[i])) return false;
        }
        const int total = Total(s);
        std::memmove(s.c + e - runLength, s.c + e, static_cast<std::size_t>(total - e));
        for (int q = p; q < piles; ++q) s.end[q] = static_cast<std::uint8_t>(s.end[q] - runLength);
        ++s.found;
        FlipTop(s, p);
        return true;
    }

    void ApplyTransfer(State& s, int f, int t, int k) const {
        const int ef = s.end[f];
        const int et = s.end[t];
        // The moved cards go through a buffer and the cards between the two
        // piles shift by k: two plain copies, cheaper than a general rotate.
        std::uint8_t moved[MAX_CARDS];
        std::memcpy(moved, s.c + ef - k, static_cast<std::size_t>(k));
        if (f < t) {
            std::memmove(s.c + ef - k, s.c + ef, static_cast<std::size_t>(et - ef));
            std::memcpy(s.c + et - k, moved, static_cast<std::size_t>(k));
            for (int p = f; p < t; ++p) s.end[p] = static_cast<std::uint8_t>(s.end[p] - k);
        } else {
            std::memmove(s.c + et + k, s.c + et, static_cast<std::size_t>(ef - k - et));
            std::memcpy(s.c + et, moved, static_cast<std::size_t>(k));
            for (int p = t; p < f; ++p) s.end[p] = static_cast<std::uint8_t>(s.end[p] + k);
        }
        FlipTop(s, f);
        TakeRun(s, t);
    }

    void ApplyDeal(State& s) const {
        std::uint8_t tmp[MAX_CARDS];
        int n = 0;
        const std::uint8_t* row = stock[s.deals];
        for (int p = 0; p < piles; ++p) {
            const int st = Start(s, p);
            const int len = s.end[p] - st;
            std::memcpy(tmp + n, s.c + st, static_cast<std::size_t>(len));
            n += len;
            tmp[n++] = row[p];
        }
        std::memcpy(s.c, tmp, static_cast<std::size_t>(n));
        for (int p = 0; p < piles; ++p) s.end[p] = static_cast<std::uint8_t>(s.end[p] + p + 1);
        ++s.deals;
        for (int p = 0; p < piles; ++p) TakeRun(s, p);
    }

    void Apply(State& s, Code m) const {
        if (m == DEAL) {
            ApplyDeal(s);
        } else {
            ApplyTransfer(s, FromOf(m), ToOf(m), CountOf(m));
        }
    }

    bool CanDeal(const State& s) const {
        if (s.deals >= stockDeals) return false;
        if (noDealOnEmpty) {
            for (int p = 0; p < piles; ++p) {
                if (Len(s, p) == 0) return false;
            }
        }
        return true;
    }

    // Is m legal in s under the game's pick-up and drop rules.
    bool Legal(const State& s, Code m) const {
        if (m == DEAL) return CanDeal(s);
        const int f = FromOf(m), t = ToOf(m), k = CountOf(m);
        if (f >= piles || t >= piles || f == t || k <= 0) return false;
        if (k > s.end[f] - RunStart(s, f) || Len(s, f) < k) return false;
        if (Len(s, f) == 0) return false;
        if (Len(s, t) == 0) return true;
        return RankOfByte(s.c[s.end[t] - 1]) == RankOfByte(s.c[s.end[f] - k]) + 1;
    }

    // Hash of one pile's cards and face-down count. The position hash is a sum
    // of one term per pile, so a move rehashes only the piles it touches.
    std::uint64_t PileTerm(const State& s, int p, bool symmetric) const {
        const int st = Start(s, p);
        const auto& keys = CardKeys();
        std::uint64_t ph = 0;
        for (int i = st; i < s.end[p]; ++i) ph += keys[static_cast<std::size_t>(i - st)][s.c[i] & 63];
        ph ^= (static_cast<std::uint64_t>(s.down[p]) << 56) ^ (static_cast<std::uint64_t>(s.end[p] - st) << 48);
        if (!symmetric) ph += static_cast<std::uint64_t>(p + 1) * 0x632BE59BD9B4E019ULL;
        return Mix(ph);
    }
    // A random key per (height in the pile, card): a pile's hash is a sum of
    // independent lookups, not a chain of multiplications. Colour codes are
    // 1..4, so the low six bits of a card byte tell every card apart.
    using KeyTable = std::array<std::array<std::uint64_t, 64>, MAX_CARDS>;
    static const KeyTable& CardKeys() {
        static const KeyTable table = [] {
            KeyTable t{};
            std::uint64_t x = 0x243F6A8885A308D3ULL;
            for (auto& row : t) {
                for (auto& k : row) k = Mix(x += 0x9E3779B97F4A7C15ULL);
            }
            return t;
        }();
        return table;
    }
    // Once the stock is used up the pile order no longer matters, so pile
    // terms then leave out the pile number.
    bool Symmetric(const State& s, bool ordered) const { return !ordered && s.deals == stockDeals; }
    static std::uint64_t Finish(const State& s, std::uint64_t pileSum) {
        return Mix(pileSum + 0x9E3779B97F4A7C15ULL * (1 + s.deals) + s.found * 0xD6E8FEB86659FD93ULL);
    }
    std::uint64_t Hash(const State& s, bool ordered) const {
        const bool symmetric = Symmetric(s, ordered);
        std::uint64_t sum = 0;
        for (int p = 0; p < piles; ++p) sum += PileTerm(s, p, symmetric);
        return Finish(s, sum);
    }

    static std::uint64_t Mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
};

}  // namespace solver::engine
