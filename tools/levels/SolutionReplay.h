// Replays a stored solution on a headless table of the game's own rules
// engine: the opening deal, each move checked with the same pick-up and drop
// tests the player's input uses, the stock deals, and the automatic run
// transfers and face-up turns in the order the game does them. Nothing is
// animated where the rules allow it; the timed deals and transfers run on the
// virtual clock with long frames.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Canvas;
class Node;
}  // namespace engine
class Game;

namespace levels {

class SolutionReplay {
public:
    // Installs the variant of `difficulty` (1, 2, 4, 10 or 11) on the
    // process-wide table, replacing whatever was there: the rules engine keeps
    // one table per process, so only one replay may exist at a time.
    explicit SolutionReplay(int difficulty);
    ~SolutionReplay();
    SolutionReplay(const SolutionReplay&) = delete;
    SolutionReplay& operator=(const SolutionReplay&) = delete;

    // Deals `cards` (a permutation of the variant's ids, in deal order) and
    // plays `moves`. Empty when every move was legal at its moment and the
    // game ends won; otherwise why not, naming the move.
    std::string Check(const std::vector<int>& cards, const std::vector<std::string>& moves);

    int Difficulty() const { return difficulty_; }
    int CardCount() const;

private:
    std::string Play(const std::string& text);
    // Frames until the table is at rest; false when it never came to rest.
    bool Settle();
    void AfterMove();

    int difficulty_;
    std::unique_ptr<engine::Canvas> canvas_;
    Game* game_ = nullptr;
    bool inMove_ = false;
    bool afterMovePending_ = false;
    std::vector<std::string> errors_;  // error lines the rules engine logged
};

}  // namespace levels
