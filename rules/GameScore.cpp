/*
 * Keeps score, steps and play time within their numeric limits, asking the current game what a
 * move is worth. Move and Undo pair each card with a pile and pass the ids on as origins and
 * destinations. Both read the card's present pile, so they must be called before the cards change
 * piles. Without a current game they leave the score alone.
 */
#include "rules/GameScore.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "engine/core/Log.h"
#include "rules/Card.h"
#include "rules/CardEncoding.h"
#include "rules/Game.h"
#include "rules/ShareData.h"
#include "rules/Stack.h"

namespace {

// The figures stop at their largest value instead of wrapping: a stored game
// can bring them there.
std::int32_t Clamped(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void GameScore::Reset() {
    score = 0;
    step = 0;
    time = 0;
}

void GameScore::Move(Card* card, Stack* stack) { Move(std::vector<Card*>{card}, std::vector<Stack*>{stack}); }

void GameScore::Move(const std::vector<Card*>& cards, const std::vector<Stack*>& stacks) {
    if (!ShareData::currentGame) return;
    std::vector<int> origins, destinations;
    for (size_t i = 0; i < cards.size() && i < stacks.size(); ++i) {
        origins.push_back(cards[i]->GetStackId());
        destinations.push_back(stacks[i] ? stacks[i]->id : -1);
    }
    // The sum is made in 64 bits so it cannot overflow before being clamped.
    score = Clamped(std::int64_t{score} + ShareData::currentGame->AddPointsToScore(cards, origins, destinations, false));
}

void GameScore::Undo(Card* card, Stack* stack) { Undo(std::vector<Card*>{card}, std::vector<Stack*>{stack}); }

void GameScore::Undo(const std::vector<Card*>& cards, const std::vector<Stack*>& stacks) {
    if (!ShareData::currentGame) return;
    std::vector<int> origins, destinations;
    for (size_t i = 0; i < cards.size() && i < stacks.size(); ++i) {
        // The roles are swapped against Move: the given pile is where the card came from, and its
        // present pile is where the move had put it.
        origins.push_back(stacks[i] ? stacks[i]->id : -1);
        destinations.push_back(cards[i]->GetStackId());
    }
    int points = ShareData::currentGame->AddPointsToScore(cards, origins, destinations, true);
    // Takes back the points of the move but never goes below 0, a floor that Move does not apply.
    score = std::max(0, Clamped(std::int64_t{score} - points));
}

void GameScore::Undo() {
    int cost = ShareData::currentGame ? ShareData::currentGame->UndoCostScore() : 0;
    score = std::max(0, Clamped(std::int64_t{score} - cost));
    AddStep();
}

void GameScore::AddExtraScore(int diffculty) {
    int max = rules::IsBriskoDifficulty(diffculty) ? 100 : 200;
    // Fewer steps earn more: with a maximum of 200, 150 steps give 50, and 200 or more give
    // nothing.
    int bonus = step < max ? max - step : 0;
    score = Clamped(std::int64_t{score} + bonus);
    engine::Log::Debug("AddExtraScore : ", bonus);
}

std::string GameScore::TimeString() const { return TimeString(time); }

void GameScore::AddStep() {
    if (step < std::numeric_limits<std::int32_t>::max()) ++step;
}

void GameScore::AddSecond() {
    if (time < std::numeric_limits<std::int64_t>::max()) ++time;
}

std::string GameScore::TimeString(std::int64_t seconds) {
    const std::int32_t t = Clamped(seconds);
    char buf[32];
    if (t <= 0) return "00:00";
    // 65 seconds reads 01:05 and 3725 reads 01:02:05; hours appear only from 3600 on.
    if (t < 3600) std::snprintf(buf, sizeof buf, "%02d:%02d", t / 60, t % 60);
    else std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t / 3600, (t / 60) % 60, t % 60);
    return buf;
}
