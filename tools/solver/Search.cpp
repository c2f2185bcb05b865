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

#include "tools/solver/Engine.h"

namespace solver {
namespace engine {

void Setup(const Variant& variant, const std::vector<int>& deal, Game& game, State& start) {
    const auto err = CheckDeal(variant, deal);
    if (!err.empty()) throw std::invalid_argument(err);
    const Layout layout = OpeningLayout(variant, deal);
    auto byteOf = [&variant](int id) {
        return static_cast<std::uint8_t>((variant.CodeOf(id) << 4) | variant.RankOf(id));
    };
    game = Game{};
    game.piles = variant.TableauCount();
    game.lowest = variant.shape.lowestRank;
    game.runLength = variant.shape.runLength;
    game.stockDeals = variant.shape.stockCount;
    game.lastStockId = variant.LastStockId();
    game.firstFoundationId = variant.shape.firstFoundationId;
    game.oneCode = variant.families[0] == variant.families[1] && variant.families[1] == variant.families[2] &&
                   variant.families[2] == variant.families[3];
    {
        std::array<int, 4> f = variant.families;
        std::sort(f.begin(), f.end());
        game.fourCodes = std::unique(f.begin(), f.end()) == f.end();
    }
    for (int j = 0; j < game.stockDeals; ++j) {
        const auto& pile = layout.piles[static_cast<std::size_t>(game.lastStockId - j)];
        // The top card goes to pile 0, the next to pile 1, and so on.
        for (int p = 0; p < game.piles; ++p) game.stock[j][p] = byteOf(pile[pile.size() - 1 - static_cast<std::size_t>(p)]);
    }
    std::memset(&start, 0, sizeof start);
    int n = 0;
    for (int p = 0; p < game.piles; ++p) {
        for (int id : layout.piles[static_cast<std::size_t>(p)]) start.c[n++] = byteOf(id);
        start.end[p] = static_cast<std::uint8_t>(n);
        start.down[p] = static_cast<std::uint8_t>(layout.faceDown[static_cast<std::size_t>(p)]);
    }
}

namespace {

// Length of the one-code run that ends at index `at` of pile p (default: its top).
int SuitedRunEnding(const Game& g, const State& s, int p, int at = -1) {
    const int lo = g.Start(s, p) + s.down[p];
    int i = at < 0 ? s.end[p] - 1 : at;
    const int top = i;
    while (i > lo && InSuit(s.c[i - 1], s.c[i])) --i;
    return top - i + 1;
}

// Card at index `at` of pile f is about to be uncovered by a move that keeps
// the moved run on a rank link: is there a follow-up? Its run can go onto
// its own code, or a card of its code one rank lower can come onto it, or
// its run sits on a face-down card and has somewhere to go.
bool ExposedCardUseful(const Game& g, const State& s, int f, int at) {
    const std::uint8_t u = s.c[at];
    const int lo = g.Start(s, f) + s.down[f];
    int b = at;
    while (b > lo && InSuit(s.c[b - 1], s.c[b])) --b;
    const std::uint8_t bottom = s.c[b];
    const bool onDown = b == lo && s.down[f] > 0;
    for (int q = 0; q < g.piles; ++q) {
        if (q == f) continue;
        const int e = s.end[q];
        if (e == g.Start(s, q)) {
            if (onDown) return true;
            continue;
        }
        const std::uint8_t top = s.c[e - 1];
        if (InSuit(top, bottom) || (onDown && InRank(top, bottom))) return true;
        for (int i = g.RunStart(s, q); i < e; ++i) {
            if (InSuit(u, s.c[i])) return true;
        }
    }
    return false;
}

}  // namespace

void GenerateMoves(const Game& g, const State& s, std::vector<Code>& out) {
    out.clear();
    int firstEmpty = -1;
    for (int p = 0; p < g.piles; ++p) {
        if (g.Len(s, p) == 0) {
            firstEmpty = p;
            break;
        }
    }
    for (int f = 0; f < g.piles; ++f) {
        const int st = g.Start(s, f);
        const int e = s.end[f];
        if (e == st) continue;
        const int rs = g.RunStart(s, f);
        const int top = e - 1;
        const int topRank = RankOfByte(s.c[top]);
        const int faceUpFrom = st + s.down[f];
        for (int t = 0; t < g.piles; ++t) {
            if (t == f) continue;
            if (g.Len(s, t) == 0) {
                // All empty piles are alike; a whole pile gains nothing there.
                if (t != firstEmpty || rs == st) continue;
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
                if (u == T && SuitedRunEnding(g, s, t) <= SuitedRunEnding(g, s, f, j - 1)) continue;
                if (InSuit(u, cj) && !InSuit(T, cj)) continue;  // trades a suit link for a rank link
                // From one rank link to another: only worth it when the card
                // it leaves can then be used.
                if (!InSuit(T, cj) && InRank(u, cj) && !ExposedCardUseful(g, s, f, j - 1)) continue;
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

// Weights of the rank, in units of one move.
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

// Searches that fail, fail by getting lost in one huge region, and which
// region depends on the weights; another weighting often wins at once. So a
// deal is tried with several weightings in rounds of growing budget, with a
// little position-hashed noise from the second round on.
std::vector<Weights> WeightingsFor(const Game& g) {
    if (g.fourCodes) {
        return {{12, 4, 3, 3, 10, 40, 1, 8}, {12, 4, 3, 3, 10, 40, 1, 6}, {12, 5, 3, 3, 10, 40, 1, 8},
                {10, 5, 3, 3, 10, 40, 1, 6}, {12, 4, 3, 3, 6, 40, 1, 8},  {12, 4, 3, 3, 10, 40, 1, 10}};
    }
    if (g.oneCode) return {{12, 8, 4, 6, 10, 40, 1, 0}, {12, 8, 4, 6, 10, 40, 1, 6}, {12, 4, 3, 3, 10, 40, 1, 8}};
    return {{12, 5, 3, 5, 10, 40, 1, 6}, {12, 8, 4, 6, 10, 40, 1, 6}, {12, 8, 4, 6, 10, 40, 1, 0}, {12, 4, 3, 3, 10, 40, 1, 8}};
}

int Evaluate(const Game& g, const State& s, const Weights& w) {
    int fd = 0, brk = 0, rankOnly = 0, empty = 0, cover = 0;
    int st = 0;
    for (int p = 0; p < g.piles; ++p) {
        const int e = s.end[p];
        if (e == st) {
            ++empty;
            continue;
        }
        fd += s.down[p];
        int runs = 1;
        for (int i = st + s.down[p] + 1; i < e; ++i) {
            if (InSuit(s.c[i - 1], s.c[i])) continue;
            ++runs;
            if (InRank(s.c[i - 1], s.c[i])) {
                ++rankOnly;
            } else {
                ++brk;
            }
        }
        if (s.down[p] > 0) cover += runs;
        st = e;
    }
    const int stock = (g.stockDeals - s.deals) * g.piles;
    return w.faceDown * fd + w.brk * brk + w.rankOnly * rankOnly + w.stock * stock - w.empty * empty -
           w.found * s.found + w.cover * cover;
}

// Set of position hashes with a fixed cap: it doubles until the cap, then a
// full probe window overwrites its first slot (that position may be searched
// again, which costs time but never correctness).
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
        if (size_ / CHUNK == chunks_.size()) chunks_.push_back(std::make_unique<State[]>(CHUNK));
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
    StateStore nodes;
    std::vector<std::uint32_t> parent;
    std::vector<Code> via;
    std::vector<std::uint16_t> depth;
    std::vector<std::vector<std::uint64_t>> buckets;
    SeenSet seen;
    std::vector<Code> moves;

    static constexpr std::size_t SEEN_CAP = std::size_t{1} << 24;  // 128 MB of hashes
    static constexpr std::size_t OPEN_CAP = 12000000;             // ~100 MB of open entries

    bool Search(const Game& g, const State& start, const Weights& w, std::uint64_t salt, std::uint64_t maxExpanded,
                std::vector<Code>& line, SolveStats& stats);
};

bool Solver::Impl::Search(const Game& g, const State& start, const Weights& w, std::uint64_t salt,
                          std::uint64_t maxExpanded, std::vector<Code>& line, SolveStats& stats) {
    const std::uint64_t stopAt = stats.expanded + maxExpanded;
    nodes.Clear();
    parent.clear();
    via.clear();
    depth.clear();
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

    seen.Insert(g.Hash(start, false));
    nodes.Push(start);
    parent.push_back(0);
    via.push_back(DEAL);
    depth.push_back(0);
    std::uint32_t current = 0;
    std::uint64_t peakOpen = 0;
    bool first = true;

    while (stats.expanded < stopAt) {
        if (!first) {
            while (lowest <= highest && buckets[lowest].empty()) ++lowest;
            if (lowest > highest || openSize == 0) break;
            const std::uint64_t entry = buckets[lowest].back();
            buckets[lowest].pop_back();
            --openSize;
            const auto p = static_cast<std::uint32_t>(entry >> 16);
            const auto m = static_cast<Code>(entry & 0xFFFF);
            State s = nodes[p];
            g.Apply(s, m);
            nodes.Push(s);
            parent.push_back(p);
            via.push_back(m);
            depth.push_back(static_cast<std::uint16_t>(depth[p] + 1));
            current = static_cast<std::uint32_t>(nodes.Size() - 1);
        }
        first = false;
        ++stats.expanded;
        const State& s = nodes[current];
        const int d = depth[current] + 1;
        GenerateMoves(g, s, moves);
        for (Code m : moves) {
            State child = s;
            g.Apply(child, m);
            ++stats.generated;
            const std::uint64_t h = g.Hash(child, false);
            if (!seen.Insert(h)) continue;
            if (g.Won(child)) {
                tracePath(current, m);
                stats.peakBytes = std::max<std::uint64_t>(stats.peakBytes, nodes.Bytes() + parent.size() * 8 +
                                                                               seen.Bytes() + peakOpen * 8);
                return true;
            }
            const int noise = salt == 0 ? 0 : static_cast<int>(Game::Mix(h ^ salt) >> 61);
            push(Evaluate(g, child, w) + w.perMove * d + noise, (static_cast<std::uint64_t>(current) << 16) | m);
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
    stats.peakBytes = std::max<std::uint64_t>(stats.peakBytes,
                                              nodes.Bytes() + parent.size() * 8 + seen.Bytes() + peakOpen * 8);
    return false;
}

Proof ProveDeal(const Variant& variant, const std::vector<int>& deal, std::uint64_t maxPositions) {
    Game g;
    State start;
    Setup(variant, deal, g, start);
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

Solver::Solver() : impl_(new Impl) {}
Solver::~Solver() { delete impl_; }

SolveResult Solver::Solve(const Variant& variant, const std::vector<int>& deal, const SolveOptions& options) {
    Game g;
    State start;
    Setup(variant, deal, g, start);
    SolveResult result;
    std::vector<Code> line;
    const auto weightings = WeightingsFor(g);
    bool found = false;
    Weights winner;
    std::uint64_t budget = std::max<std::uint64_t>(1, options.maxExpanded / 16);
    for (std::uint64_t round = 0; !found && result.stats.expanded < options.maxExpanded; ++round, budget *= 3) {
        for (const auto& w : weightings) {
            const std::uint64_t left = options.maxExpanded - result.stats.expanded;
            const std::uint64_t salt = round == 0 ? 0 : Game::Mix(round * 0x9E3779B97F4A7C15ULL);
            found = impl_->Search(g, start, w, salt, std::min(budget, left), line, result.stats);
            winner = w;
            if (found || result.stats.expanded >= options.maxExpanded) break;
        }
    }
    if (!found) return result;
    if (!LineWins(g, start, line)) throw std::logic_error("search line does not replay");
    const std::uint64_t searchExpanded = result.stats.expanded;
    result.searchMoves = line.size();
    if (options.shorten) {
        line = ShortenLine(g, start, std::move(line));
        // A second search that charges more per move usually finds a more
        // direct line; it gets as much effort as the first one took.
        Weights direct = winner;
        direct.perMove = 3;
        const std::uint64_t left = options.maxExpanded - std::min(options.maxExpanded, result.stats.expanded);
        std::vector<Code> other;
        if (left > 0 &&
            impl_->Search(g, start, direct, 0, std::min(left, std::max<std::uint64_t>(20000, searchExpanded)), other,
                          result.stats) &&
            other.size() < line.size() + 20) {
            other = ShortenLine(g, start, std::move(other));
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
