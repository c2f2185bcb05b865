// Score, steps and play time of the game on the table. The points of a move
// come from the installed variant; this class applies them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Card;
class Stack;

class GameScore {
public:
    void Reset();
    int GetScore() const { return score; }
    int GetStep() const { return step; }
    std::int64_t GetTime() const { return time; }

    void Move(Card* card, Stack* stack);
    void Move(const std::vector<Card*>& cards, const std::vector<Stack*>& stacks);
    void Undo(Card* card, Stack* stack);
    void Undo(const std::vector<Card*>& cards, const std::vector<Stack*>& stacks);
    void Undo();  // the charge for one undo, which also counts as a step
    void AddStep();    // every figure stops at its largest value
    void AddSecond();  // one more second of play time
    void AddExtraScore(int diffculty);
    std::string TimeString() const;
    static std::string TimeString(std::int64_t seconds);

    std::int32_t score = 0;
    std::int32_t step = 0;
    std::int64_t time = 0;
};
