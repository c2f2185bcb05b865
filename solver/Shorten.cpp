// Making a found line shorter, and turning it into move texts.
//
// The search line wanders: it contains loops, moves that a later move makes
// pointless, and detours a couple of moves could skip. Three passes, repeated
// while any of them gains: cut every loop back to the first visit of a
// position; from every position of the line look two moves ahead for a
// position the line reaches later, and splice in the shortcut; drop single
// moves whenever the rest still wins. Moves are (from, to, count) so they stay
// meaningful after an earlier cut; every candidate line is replayed in full.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

#include "solver/Engine.h"

namespace solver::engine {
namespace {

std::vector<State> PathStates(const Game& g, const State& start, const std::vector<Code>& line) {
    std::vector<State> states;
    states.reserve(line.size() + 1);
    states.push_back(start);
    for (Code m : line) {
        State s = states.back();
        g.Apply(s, m);
        states.push_back(s);
    }
    return states;
}

bool CutLoops(const Game& g, const State& start, std::vector<Code>& line) {
    const auto states = PathStates(g, start, line);
    std::unordered_map<std::uint64_t, std::size_t> last;
    std::vector<std::uint64_t> hashes(states.size());
    for (std::size_t i = 0; i < states.size(); ++i) {
        hashes[i] = g.Hash(states[i], true);
        last[hashes[i]] = i;
    }
    std::vector<Code> out;
    std::size_t i = 0;
    while (i < line.size()) {
        i = last[hashes[i]];
        if (i >= line.size()) break;
        out.push_back(line[i]);
        ++i;
    }
    if (out.size() == line.size() || !LineWins(g, start, out)) return false;
    line = std::move(out);
    return true;
}

struct Shortcut {
    std::size_t target = 0;
    std::size_t gain = 0;  // moves saved
    std::vector<Code> moves;
};

// The pile sizes, face-down counts, stock deals and completed runs of a
// position: the bytes after the cards, read as three words. Two equal
// positions have equal shapes, and a shape is far cheaper than a hash.
std::uint64_t Shape(const State& s) {
    static_assert(sizeof(State) - offsetof(State, end) == 24);
    std::uint64_t w[3];
    std::memcpy(w, &s.end, sizeof w);
    return Game::Mix(w[0] ^ Game::Mix(w[1] ^ Game::Mix(w[2])));
}

// The positions of a line, with the last index of each and the set of their
// shapes, so that most candidate positions are dismissed without hashing.
struct LineIndex {
    std::vector<State> states;
    std::unordered_map<std::uint64_t, std::size_t> last;
    std::unordered_set<std::uint64_t> shapes;

    LineIndex(const Game& g, const State& start, const std::vector<Code>& line)
        : states(PathStates(g, start, line)) {
        for (std::size_t k = 0; k < states.size(); ++k) {
            last[g.Hash(states[k], true)] = k;
            shapes.insert(Shape(states[k]));
        }
    }
    // Last index of a position equal to s, if the line passes through one.
    const std::size_t* Find(const Game& g, const State& s) const {
        if (shapes.count(Shape(s)) == 0) return nullptr;
        const auto it = last.find(g.Hash(s, true));
        return it == last.end() ? nullptr : &it->second;
    }
};

void LookAhead(const Game& g, const State& s, int depthLeft, std::size_t from, std::vector<Code>& path,
               const LineIndex& index, Shortcut& best) {
    std::vector<Code> moves;
    GenerateMoves(g, s, moves);
    for (Code m : moves) {
        State child = s;
        g.Apply(child, m);
        path.push_back(m);
        const std::size_t* at = index.Find(g, child);
        if (at != nullptr && *at > from + path.size() && *at - from - path.size() > best.gain) {
            best.target = *at;
            best.gain = *at - from - path.size();
            best.moves = path;
        }
        if (depthLeft > 1 && !g.Won(child)) LookAhead(g, child, depthLeft - 1, from, path, index, best);
        path.pop_back();
    }
}

bool Stop(const std::atomic<bool>* cancel) { return cancel != nullptr && cancel->load(std::memory_order_relaxed); }

bool Shortcuts(const Game& g, const State& start, std::vector<Code>& line, int depth, const std::atomic<bool>* cancel) {
    bool changed = false;
    // Only later positions can be shortcut targets, and the index keeps the
    // last visit of each; so one index serves every i until the line changes.
    auto index = std::make_unique<LineIndex>(g, start, line);
    for (std::size_t i = 0; i + 2 < line.size() && !Stop(cancel); ++i) {
        Shortcut best;
        std::vector<Code> path;
        LookAhead(g, index->states[i], depth, i, path, *index, best);
        if (best.gain == 0) continue;
        std::vector<Code> out(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(i));
        out.insert(out.end(), best.moves.begin(), best.moves.end());
        out.insert(out.end(), line.begin() + static_cast<std::ptrdiff_t>(best.target), line.end());
        if (!LineWins(g, start, out)) continue;
        line = std::move(out);
        index = std::make_unique<LineIndex>(g, start, line);
        changed = true;
    }
    return changed;
}

bool DropMoves(const Game& g, const State& start, std::vector<Code>& line, const std::atomic<bool>* cancel) {
    bool changed = false;
    for (std::size_t i = line.size(); i-- > 0 && !Stop(cancel);) {
        std::vector<Code> out = line;
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
        if (LineWins(g, start, out)) {
            line = std::move(out);
            changed = true;
            if (i > line.size()) i = line.size();
        }
    }
    return changed;
}

}  // namespace

std::vector<Code> ShortenLine(const Game& g, const State& start, std::vector<Code> line,
                              const std::atomic<bool>* cancel) {
    for (int round = 0; round < 8 && !Stop(cancel); ++round) {
        bool changed = CutLoops(g, start, line);
        changed = Shortcuts(g, start, line, 2, cancel) || changed;
        changed = DropMoves(g, start, line, cancel) || changed;
        if (!changed) break;
    }
    return line;
}

LineFacts DescribeLine(const Game& g, const State& start, const std::vector<Code>& line) {
    LineFacts facts;
    State s = start;
    for (Code m : line) {
        if (!g.Legal(s, m)) throw std::logic_error("line holds an illegal move");
        Move move;
        if (m == DEAL) {
            move.kind = Move::Kind::Deal;
            move.from = g.stockIds[s.deals];
            for (int p = 0; p < g.piles; ++p) {
                if (g.Len(s, p) == 0) {
                    ++facts.dealsOnEmpty;
                    break;
                }
            }
        } else {
            const int f = FromOf(m), t = ToOf(m), k = CountOf(m);
            move.from = f;
            move.index = g.Len(s, f) - k;
            move.to = t;
            if (g.Len(s, t) == 0) {
                ++facts.toEmpty;
            } else if (CodeOfByte(s.c[s.end[t] - 1]) != CodeOfByte(s.c[s.end[f] - k])) {
                ++facts.offSuit;
            }
        }
        facts.moves.push_back(move);
        g.Apply(s, m);
    }
    if (!g.Won(s)) throw std::logic_error("line does not win");
    return facts;
}

}  // namespace solver::engine
