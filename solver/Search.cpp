// Best-first search over compact positions.
//
// Positions are ranked by a weighted count of what still stands between them
// and a win (face-down cards, breaks in the face-up runs, runs lying over
// face-down cards, undealt stock, missing foundations, bonus for empty piles)
// plus a small charge per move so that short lines are preferred. The open list is a bucket queue on that
// integer rank, newest first within a bucket, so the search dives like a
// depth-first search while the rank keeps improving and backs off to the best
// earlier alternative when it stops improving. Only expanded positions are
// stored in full; open entries are (parent, move) pairs and are rebuilt when
// taken. Both the seen-set and the open list have fixed caps.
#include <cmath>
#include <memory>
#include <stdexcept>
#include <unordered_set>

#include "solver/Engine.h"

namespace solver {
namespace engine {

void Setup(const Variant& variant, const std::vector<int>& deal, Game& game, State& start) {
    const auto err = CheckDeal(variant, deal);
    if (!err.empty()) throw std::invalid_argument(err);
    Setup(OpeningPosition(variant, deal), game, start);
}

void Setup(const Position& position, Game& game, State& start) {
    const Variant variant = VariantFor(position.difficulty);
    const auto err = CheckPosition(variant, position);
    if (!err.empty()) throw std::invalid_argument(err);
    auto byteOf = [&variant](int id) {
        return static_cast<std::uint8_t>((variant.CodeOf(id) << 4) | variant.RankOf(id));
    };
    game = Game{};
    game.piles = variant.TableauCount();
    game.lowest = variant.shape.lowestRank;
    game.runLength = variant.shape.runLength;
    game.stockDeals = static_cast<int>(position.stock.size());
    game.runsToWin = variant.shape.foundationCount;
    game.firstFoundationId = variant.shape.firstFoundationId;
    game.oneCode = variant.families[0] == variant.families[1] && variant.families[1] == variant.families[2] &&
                   variant.families[2] == variant.families[3];
    {
        std::array<int, 4> f = variant.families;
        std::sort(f.begin(), f.end());
        game.fourCodes = std::unique(f.begin(), f.end()) == f.end();
    }
    for (int j = 0; j < game.stockDeals; ++j) {
        const auto& pile = position.stock[static_cast<std::size_t>(j)];
        game.stockIds[j] = pile.id;
        // The top card goes to pile 0, the next to pile 1, and so on.
        for (int p = 0; p < game.piles; ++p) {
            game.stock[j][p] = byteOf(pile.cards[pile.cards.size() - 1 - static_cast<std::size_t>(p)]);
        }
    }
    std::memset(&start, 0, sizeof start);
    int n = 0;
    for (int p = 0; p < game.piles; ++p) {
        for (int id : position.piles[static_cast<std::size_t>(p)]) start.c[n++] = byteOf(id);
        start.end[p] = static_cast<std::uint8_t>(n);
        start.down[p] = static_cast<std::uint8_t>(position.faceDown[static_cast<std::size_t>(p)]);
    }
    start.found = static_cast<std::uint8_t>(position.completed);
}

namespace {

// What move generation asks of every pile many times, worked out once.
struct PileFacts {
    int start[MAX_PILES];
    int runStart[MAX_PILES];      // lowest index of the run that can be picked up
    std::uint64_t inRun[MAX_PILES][2];  // card bytes present in that run, as a bit set
    int firstEmpty = -1;
    unsigned topsOfRank[16]{};  // piles (bits) whose top card has that rank

    PileFacts(const Game& g, const State& s) {
        int st = 0;
        for (int p = 0; p < g.piles; ++p) {
            start[p] = st;
            const int e = s.end[p];
            inRun[p][0] = inRun[p][1] = 0;
            if (e == st) {
                runStart[p] = st;
                if (firstEmpty < 0) firstEmpty = p;
            } else {
                const int lo = st + s.down[p];
                int i = e - 1;
                Add(p, s.c[i]);
                while (i > lo && InSuit(s.c[i - 1], s.c[i])) Add(p, s.c[--i]);
                runStart[p] = i;
                topsOfRank[RankOfByte(s.c[e - 1])] |= 1u << p;
            }
            st = e;
        }
    }
    void Add(int p, std::uint8_t b) { inRun[p][b >> 6] |= std::uint64_t{1} << (b & 63); }
    bool RunHas(int p, int b) const { return b >= 0 && b < 128 && ((inRun[p][b >> 6] >> (b & 63)) & 1) != 0; }
};

// Length of the one-code run that ends at index `at` of pile p.
int SuitedRunEnding(const State& s, const PileFacts& pf, int p, int at) {
    const int lo = pf.start[p] + s.down[p];
    int i = at;
    while (i > lo && InSuit(s.c[i - 1], s.c[i])) --i;
    return at - i + 1;
}

// Card at index `at` of pile f is about to be uncovered by a move that keeps
// the moved run on a rank link: is there a follow-up? Its run can go onto
// its own code, or a card of its code one rank lower can come onto it, or
// its run sits on a face-down card and has somewhere to go.
bool ExposedCardUseful(const Game& g, const State& s, const PileFacts& pf, int f, int at) {
    const std::uint8_t u = s.c[at];
    const int lo = pf.start[f] + s.down[f];
    int b = at;
    while (b > lo && InSuit(s.c[b - 1], s.c[b])) --b;
    const std::uint8_t bottom = s.c[b];
    const bool onDown = b == lo && s.down[f] > 0;
    for (int q = 0; q < g.piles; ++q) {
        if (q == f) continue;
        const int e = s.end[q];
        if (e == pf.start[q]) {
            if (onDown) return true;
            continue;
        }
        const std::uint8_t top = s.c[e - 1];
        if (InSuit(top, bottom) || (onDown && InRank(top, bottom))) return true;
        if (pf.RunHas(q, u - 1)) return true;
    }
    return false;
}

}  // namespace

void GenerateMoves(const Game& g, const State& s, std::vector<Code>& out) {
    out.clear();
    const PileFacts pf(g, s);
    const int firstEmpty = pf.firstEmpty;
    for (int f = 0; f < g.piles; ++f) {
        const int st = pf.start[f];
        const int e = s.end[f];
        if (e == st) continue;
        const int rs = pf.runStart[f];
        const int top = e - 1;
        const int topRank = RankOfByte(s.c[top]);
        const int faceUpFrom = st + s.down[f];
        // Only piles whose top is one rank above a card of the run can take
        // part of it; walking those (in pile order) skips the rest at once.
        unsigned targets = 0;
        for (int r = topRank + 1; r <= std::min(15, topRank + (top - rs) + 1); ++r) targets |= pf.topsOfRank[r];
        if (firstEmpty >= 0 && rs != st) targets |= 1u << firstEmpty;
        while (targets != 0) {
            const int t = __builtin_ctz(targets);
            targets &= targets - 1;
            if (s.end[t] == pf.start[t]) {
                // All empty piles are alike; a whole pile gains nothing there.
                out.push_back(Transfer(f, t, e - rs));
                continue;
            }
            const std::uint8_t T = s.c[s.end[t] - 1];
            const int want = RankOfByte(T) - 1;
            if (want < topRank) continue;
            const int j = top - (want - topRank);
            if (j < rs) continue;
            const std::uint8_t cj = s.c[j];
            if (j > st && j - 1 >= faceUpFrom) {
                const std::uint8_t u = s.c[j - 1];
                // Onto a card equal to the one it leaves: only worth it when
                // it joins a longer run there (as when it completes a suit).
                if (u == T && s.end[t] - pf.runStart[t] <= SuitedRunEnding(s, pf, f, j - 1)) continue;
                if (InSuit(u, cj) && !InSuit(T, cj)) continue;  // trades a suit link for a rank link
                // From one rank link to another: only worth it when the card
                // it leaves can then be used.
                if (!InSuit(T, cj) && InRank(u, cj) && !ExposedCardUseful(g, s, pf, f, j - 1)) continue;
            }
            out.push_back(Transfer(f, t, e - j));
        }
    }
    if (s.deals < g.stockDeals) out.push_back(DEAL);
}

bool LineWins(const Game& g, const State& start, const std::vector<Code>& line) {
    State s = start;
    for (Code m : line) {
        if (!g.Legal(s, m)) return false;
        g.Apply(s, m);
    }
    return g.Won(s);
}

namespace {

// Searches that fail, fail by getting lost in one huge region, and which
// region depends on the weights; another weighting often wins at once. So a
// deal is tried with several weightings in rounds of growing budget, with a
// little position-hashed noise from the second round on. The first member
// wins most deals and alone sets the common case, and the second, close to
// it, wins many of the rest cheaply; the three after them differ in kind,
// not only in degree (on four codes: one that charges much for every
// break and run over face-down cards and pays much for a completed run, one that
// holds the stock back and wants empty piles, one that hardly minds
// face-down cards and plays for empty piles without a charge per move), so
// a deal the first one loses itself in is met from a different side.
struct Member {
    Weights w;
    std::uint64_t share = 1;  // budget in units of the round's share
};
std::vector<Member> WeightingsFor(const Game& g) {
    if (g.fourCodes) {
        return {{{12, 4, 3, 3, 10, 40, 1, 8}, 1},  {{12, 4, 3, 3, 10, 40, 1, 6}, 1},   {{15, 12, 1, 5, 10, 80, 1, 20}, 2},
                {{20, 3, 3, 12, 15, 40, 2, 16}, 1}, {{5, 12, 3, 3, 30, 20, 0, 0}, 1},  {{12, 5, 3, 3, 10, 40, 1, 8}, 1},
                {{10, 5, 3, 3, 10, 40, 1, 6}, 1},  {{12, 4, 3, 3, 6, 40, 1, 8}, 1},    {{12, 4, 3, 3, 10, 40, 1, 10}, 1},
                {{12, 4, 4, 3, 10, 40, 1, 8}, 1},  {{12, 3, 3, 3, 10, 40, 1, 12}, 1},  {{12, 4, 3, 3, 10, 40, 1, 3}, 1},
                {{8, 4, 3, 3, 10, 40, 1, 8}, 1}};
    }
    if (g.oneCode) return {{{12, 8, 4, 6, 10, 40, 1, 0}, 1}, {{12, 8, 4, 6, 10, 40, 1, 6}, 1}, {{12, 4, 3, 3, 10, 40, 1, 8}, 1}};
    return {{{12, 5, 3, 5, 10, 40, 1, 6}, 1},
            {{12, 8, 4, 6, 10, 40, 1, 6}, 1},
            {{12, 8, 4, 6, 10, 40, 1, 0}, 1},
            {{12, 4, 3, 3, 10, 40, 1, 8}, 1}};
}

// The rank is a sum of one term per pile (PileSums::Score: face-down cards,
// broken links, runs over face-down cards, empty piles) plus the stock and
// foundation terms, so a move re-evaluates only the piles it touches.
int GlobalScore(const Game& g, const State& s, const Weights& w) {
    return w.stock * (g.stockDeals - s.deals) * g.piles - w.found * s.found;
}

class SeenSet {
public:
    void Reset(std::size_t capSlots) {
        cap_ = capSlots;
        // Clear only the part the last search used; the memory is kept.
        std::fill(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(std::min(slots_.size(), mask_ + 1)), 0);
        if (slots_.size() < INITIAL) slots_.resize(INITIAL, 0);
        mask_ = INITIAL - 1;
        size_ = 0;
    }
    // True when h was not there (it is then added).
    bool Insert(std::uint64_t h) {
        if (h == 0) h = 1;
        if (size_ * 4 > (mask_ + 1) * 3 && (mask_ + 1) * 2 <= cap_) Grow();
        std::size_t i = h & mask_;
        for (int probe = 0; probe < WINDOW; ++probe) {
            const std::uint64_t v = slots_[i];
            if (v == h) return false;
            if (v == 0) {
                slots_[i] = h;
                ++size_;
                return true;
            }
            i = (i + 1) & mask_;
        }
        slots_[h & mask_] = h;
        return true;
    }
    void Prefetch(std::uint64_t h) const { __builtin_prefetch(&slots_[(h == 0 ? 1 : h) & mask_]); }
    std::size_t Bytes() const { return slots_.size() * sizeof(std::uint64_t); }

private:
    static constexpr std::size_t INITIAL = 1 << 16;
    static constexpr int WINDOW = 16;
    void Grow() {
        const std::size_t n = (mask_ + 1) * 2;
        std::vector<std::uint64_t> old(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(mask_ + 1));
        if (slots_.size() < n) slots_.resize(n);
        std::fill(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(n), 0);
        mask_ = n - 1;
        size_ = 0;
        for (std::uint64_t v : old) {
            if (v != 0) Insert(v);
        }
    }
    std::vector<std::uint64_t> slots_;
    std::size_t mask_ = 0, size_ = 0, cap_ = 0;
};

// Expanded positions in fixed chunks: growing never copies what is stored,
// so memory stays at what the search holds instead of doubling spikes.
class StateStore {
public:
    void Clear() { size_ = 0; }
    std::size_t Size() const { return size_; }
    std::size_t Bytes() const { return chunks_.size() * CHUNK * sizeof(State); }
    State& operator[](std::size_t i) { return chunks_[i / CHUNK][i % CHUNK]; }
    void Push(const State& s) {
        // Left unset: a slot is written before it is read, and zeroing a whole
        // chunk up front costs a short search more than the search itself.
        if (size_ / CHUNK == chunks_.size()) chunks_.push_back(std::make_unique_for_overwrite<State[]>(CHUNK));
        (*this)[size_++] = s;
    }

private:
    static constexpr std::size_t CHUNK = 1 << 15;
    std::vector<std::unique_ptr<State[]>> chunks_;
    std::size_t size_ = 0;
};

}  // namespace
}  // namespace engine

using namespace engine;

struct Solver::Impl {
    // Expanded positions are kept as (parent, move, depth); the whole state
    // only at every CHECKPOINT-th depth and in a small cache of recent ones.
    // A state is rebuilt by replaying at most CHECKPOINT - 1 moves from the
    // nearest stored ancestor; most are found in the cache, because the
    // search mostly expands children and siblings of what it just expanded.
    static constexpr int CHECKPOINT = 8;
    static constexpr std::uint32_t NO_SLOT = 0xFFFFFFFFu;
    static constexpr std::size_t CACHE = 1024;
    struct Cached {
        std::uint32_t node = NO_SLOT;
        State s;
    };

    StateStore stored;
    std::vector<std::uint32_t> parent;
    std::vector<std::uint32_t> slot;
    std::vector<Code> via;
    std::vector<std::uint16_t> depth;
    std::vector<Cached> cache = std::vector<Cached>(CACHE);
    std::vector<std::vector<std::uint64_t>> buckets;
    SeenSet seen;
    std::vector<Code> moves;
    PileSums sums;
    // At most one move per (from, to) pair plus the stock deal.
    static constexpr std::size_t MAX_CHILDREN = MAX_PILES * (MAX_PILES - 1) + 1;
    State children[MAX_CHILDREN];

    static constexpr std::size_t SEEN_CAP = std::size_t{1} << 25;  // 256 MB of hashes
    static constexpr std::size_t OPEN_CAP = 16000000;             // ~128 MB of open entries

    bool Search(const Game& g, const State& start, const Weights& w, std::uint64_t salt, std::uint64_t maxExpanded,
                const std::atomic<bool>* cancel, std::vector<Code>& line, SolveStats& stats);

    void StateOf(const Game& g, std::uint32_t node, State& out) {
        Code replay[CHECKPOINT];
        int n = 0;
        std::uint32_t i = node;
        for (;;) {
            const Cached& c = cache[i % CACHE];
            if (c.node == i) {
                out = c.s;
                break;
            }
            if (slot[i] != NO_SLOT) {
                out = stored[slot[i]];
                break;
            }
            replay[n++] = via[i];
            i = parent[i];
        }
        while (n > 0) g.Apply(out, replay[--n]);
    }

    std::uint64_t Bytes(std::uint64_t peakOpen) const {
        return stored.Bytes() + parent.capacity() * 4 + slot.capacity() * 4 + via.capacity() * 2 +
               depth.capacity() * 2 + seen.Bytes() + peakOpen * 8;
    }
};

bool Solver::Impl::Search(const Game& g, const State& start, const Weights& w, std::uint64_t salt,
                          std::uint64_t maxExpanded, const std::atomic<bool>* cancel, std::vector<Code>& line,
                          SolveStats& stats) {
    const std::uint64_t stopAt = stats.expanded + maxExpanded;
    stored.Clear();
    parent.clear();
    slot.clear();
    via.clear();
    depth.clear();
    for (auto& c : cache) c.node = NO_SLOT;
    for (auto& b : buckets) b.clear();
    seen.Reset(SEEN_CAP);
    line.clear();

    // Rank offset keeps bucket indices non-negative.
    const int base = w.empty * g.piles + w.found * 8 + 1;
    std::size_t openSize = 0, lowest = SIZE_MAX, highest = 0;
    auto push = [&](int rank, std::uint64_t entry) {
        const auto b = static_cast<std::size_t>(std::max(0, rank + base));
        if (b >= buckets.size()) buckets.resize(b + 64);
        buckets[b].push_back(entry);
        lowest = std::min(lowest, b);
        highest = std::max(highest, b);
        ++openSize;
    };
    auto tracePath = [&](std::uint32_t idx, Code last) {
        line.push_back(last);
        while (idx != 0) {
            line.push_back(via[idx]);
            idx = parent[idx];
        }
        std::reverse(line.begin(), line.end());
    };
    auto addNode = [&](std::uint32_t from, Code m, const State& s) {
        const auto idx = static_cast<std::uint32_t>(parent.size());
        const int d = parent.empty() ? 0 : depth[from] + 1;
        parent.push_back(from);
        via.push_back(m);
        depth.push_back(static_cast<std::uint16_t>(std::min(d, 0xFFFF)));
        if (d % CHECKPOINT == 0) {
            slot.push_back(static_cast<std::uint32_t>(stored.Size()));
            stored.Push(s);
        } else {
            slot.push_back(NO_SLOT);
        }
        Cached& c = cache[idx % CACHE];
        c.node = idx;
        c.s = s;
        return idx;
    };

    seen.Insert(g.Hash(start, false));
    State s = start;
    std::uint32_t current = addNode(0, DEAL, s);
    std::uint64_t peakOpen = 0;
    bool first = true;
    std::uint64_t pileTerm[MAX_PILES];
    int pileScore[MAX_PILES];
    std::uint64_t childHash[MAX_CHILDREN];
    int childRank[MAX_CHILDREN];

    while (stats.expanded < stopAt) {
        if (!first) {
            while (lowest <= highest && buckets[lowest].empty()) ++lowest;
            if (lowest > highest || openSize == 0) break;
            const std::uint64_t entry = buckets[lowest].back();
            buckets[lowest].pop_back();
            --openSize;
            const auto p = static_cast<std::uint32_t>(entry >> 16);
            const auto m = static_cast<Code>(entry & 0xFFFF);
            StateOf(g, p, s);
            g.Apply(s, m);
            current = addNode(p, m, s);
        }
        first = false;
        ++stats.expanded;
        if (cancel != nullptr && (stats.expanded & 1023) == 0 && cancel->load(std::memory_order_relaxed)) break;
        const int d = depth[current] + 1;
        // Terms of the parent once; each child changes at most two piles
        // (a stock deal changes all of them and is scored in full).
        const bool symmetric = g.Symmetric(s, false);
        sums.Build(g, s);
        std::uint64_t termSum = 0;
        int scoreSum = 0;
        for (int p = 0; p < g.piles; ++p) {
            pileTerm[p] = sums.Term(g, s, p, symmetric);
            pileScore[p] = sums.Score(g, s, p, w);
            termSum += pileTerm[p];
            scoreSum += pileScore[p];
        }
        GenerateMoves(g, s, moves);
        // Hash and rank every child first and ask for its seen-set slot, so
        // the table's cache misses overlap instead of coming one by one.
        const std::size_t count = std::min(moves.size(), MAX_CHILDREN);
        for (std::size_t k = 0; k < count; ++k) {
            const Code m = moves[k];
            State& child = children[k];
            child = s;
            g.Apply(child, m);
            ++stats.generated;
            if (m == DEAL) {
                const bool childSymmetric = g.Symmetric(child, false);
                std::uint64_t sum = 0;
                childRank[k] = GlobalScore(g, child, w);
                for (int p = 0; p < g.piles; ++p) {
                    sum += sums.Term(g, child, p, childSymmetric);
                    childRank[k] += sums.Score(g, child, p, w);
                }
                childHash[k] = Game::Finish(child, sum);
            } else {
                const int f = FromOf(m), t = ToOf(m);
                childHash[k] = Game::Finish(child, termSum - pileTerm[f] - pileTerm[t] +
                                                       sums.Term(g, child, f, symmetric) + sums.Term(g, child, t, symmetric));
                childRank[k] = GlobalScore(g, child, w) + scoreSum - pileScore[f] - pileScore[t] +
                               sums.Score(g, child, f, w) + sums.Score(g, child, t, w);
            }
            seen.Prefetch(childHash[k]);
        }
        for (std::size_t k = 0; k < count; ++k) {
            const Code m = moves[k];
            const std::uint64_t h = childHash[k];
            if (!seen.Insert(h)) continue;
            if (g.Won(children[k])) {
                tracePath(current, m);
                stats.peakBytes = std::max<std::uint64_t>(stats.peakBytes, Bytes(peakOpen));
                return true;
            }
            const int noise = salt == 0 ? 0 : static_cast<int>(Game::Mix(h ^ salt) >> 61);
            push(childRank[k] + w.perMove * d + noise, (static_cast<std::uint64_t>(current) << 16) | m);
        }
        peakOpen = std::max<std::uint64_t>(peakOpen, openSize);
        // Over the cap, forget the worst ranks first.
        while (openSize > OPEN_CAP && highest > lowest) {
            openSize -= buckets[highest].size();
            buckets[highest].clear();
            buckets[highest].shrink_to_fit();
            --highest;
        }
    }
    stats.peakBytes = std::max<std::uint64_t>(stats.peakBytes, Bytes(peakOpen));
    return false;
}

namespace {

bool Cancelled(const std::atomic<bool>* cancel) { return cancel != nullptr && cancel->load(std::memory_order_relaxed); }

Proof Prove(const Game& g, const State& start, std::uint64_t maxPositions, const std::atomic<bool>* cancel) {
    if (g.Won(start)) return Proof::Winnable;
    std::unordered_set<std::uint64_t> seen;
    struct Frame {
        State s;
        std::vector<Code> moves;
        std::size_t next = 0;
    };
    auto legalMoves = [&g](const State& s) {
        std::vector<Code> out;
        for (int f = 0; f < g.piles; ++f) {
            for (int t = 0; t < g.piles; ++t) {
                for (int k = 1; k <= g.runLength; ++k) {
                    if (g.Legal(s, Transfer(f, t, k))) out.push_back(Transfer(f, t, k));
                }
            }
        }
        if (g.Legal(s, DEAL)) out.push_back(DEAL);
        return out;
    };
    std::vector<Frame> stack;
    seen.insert(g.Hash(start, false));
    stack.push_back({start, legalMoves(start), 0});
    while (!stack.empty()) {
        if ((seen.size() & 1023) == 0 && Cancelled(cancel)) return Proof::Unknown;
        Frame& top = stack.back();
        if (top.next == top.moves.size()) {
            stack.pop_back();
            continue;
        }
        State child = top.s;
        g.Apply(child, top.moves[top.next++]);
        if (g.Won(child)) return Proof::Winnable;
        if (!seen.insert(g.Hash(child, false)).second) continue;
        if (seen.size() > maxPositions) return Proof::Unknown;
        stack.push_back({child, legalMoves(child), 0});
    }
    return Proof::Unwinnable;
}

}  // namespace

Proof ProveDeal(const Variant& variant, const std::vector<int>& deal, std::uint64_t maxPositions) {
    Game g;
    State start;
    Setup(variant, deal, g, start);
    return Prove(g, start, maxPositions, nullptr);
}

Proof ProvePosition(const Position& position, std::uint64_t maxPositions, const std::atomic<bool>* cancel) {
    Game g;
    State start;
    Setup(position, g, start);
    return Prove(g, start, maxPositions, cancel);
}

Solver::Solver() : impl_(new Impl) {}
Solver::~Solver() { delete impl_; }

SolveResult Solver::Solve(const Variant& variant, const std::vector<int>& deal, const SolveOptions& options) {
    const auto err = CheckDeal(variant, deal);
    if (!err.empty()) throw std::invalid_argument(err);
    return Solve(OpeningPosition(variant, deal), options);
}

SolveResult Solver::Solve(const Position& position, const SolveOptions& options) {
    Game g;
    State start;
    Setup(position, g, start);
    SolveResult result;
    if (g.Won(start)) {
        result.solved = true;
        return result;
    }
    std::vector<Code> line;
    const auto weightings = WeightingsFor(g);
    bool found = false;
    Weights winner;
    std::uint64_t budget = std::max<std::uint64_t>(1, options.maxExpanded / 16);
    for (std::uint64_t round = 0; !found && result.stats.expanded < options.maxExpanded; ++round, budget *= 3) {
        for (const auto& [w, share] : weightings) {
            const std::uint64_t left = options.maxExpanded - result.stats.expanded;
            const std::uint64_t salt = round == 0 ? 0 : Game::Mix(round * 0x9E3779B97F4A7C15ULL);
            const std::uint64_t give = budget > left / share ? left : budget * share;
            found = impl_->Search(g, start, w, salt, give, options.cancel, line, result.stats);
            winner = w;
            if (found || result.stats.expanded >= options.maxExpanded) break;
            if (Cancelled(options.cancel)) {
                result.cancelled = true;
                return result;
            }
        }
    }
    if (!found) return result;
    if (!LineWins(g, start, line)) throw std::logic_error("search line does not replay");
    const std::uint64_t searchExpanded = result.stats.expanded;
    result.searchMoves = line.size();
    if (options.shorten && !Cancelled(options.cancel)) {
        line = ShortenLine(g, start, std::move(line), options.cancel);
        // A second search that charges more per move usually finds a more
        // direct line when it finds one at all; it gets a quarter of the
        // effort the first one took (when it wins, it mostly wins early).
        Weights direct = winner;
        direct.perMove = 3;
        const std::uint64_t left = options.maxExpanded - std::min(options.maxExpanded, result.stats.expanded);
        std::vector<Code> other;
        if (left > 0 &&
            impl_->Search(g, start, direct, 0, std::min(left, std::max<std::uint64_t>(20000, searchExpanded / 4)),
                          options.cancel, other, result.stats) &&
            other.size() < line.size() + 20) {
            other = ShortenLine(g, start, std::move(other), options.cancel);
            if (other.size() < line.size() && LineWins(g, start, other)) line = std::move(other);
        }
    }
    const LineFacts facts = DescribeLine(g, start, line);
    result.solved = true;
    result.moves = facts.moves;
    // How much searching the deal needed beyond its own line: a deal that a
    // steady, greedy player wins scores low; one that needs many reversals
    // scores high.
    const double effort = std::log2(1.0 + static_cast<double>(searchExpanded) /
                                              static_cast<double>(std::max<std::size_t>(1, line.size())));
    result.difficultyRate = static_cast<int>(line.size()) + 2 * facts.offSuit + 3 * facts.toEmpty +
                            4 * facts.dealsOnEmpty + static_cast<int>(std::lround(10.0 * effort));
    return result;
}

}  // namespace solver
