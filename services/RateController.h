// When to ask the player for a rating, and whether the player has rated.
// The record {"askedRateTime":N,"isRated":B} lives under "RateCtrlSaveDate".
#pragma once

#include <string>

#include "engine/core/World.h"
class RateController {
public:
    static constexpr const char* SAVE_KEY = "RateCtrlSaveDate";
    // The page five stars open; a setting of the build.
    static constexpr const char* GAME_PAGE = "https://example.com/spider-solitaire";

    static RateController& Instance();
    // Its record stays in the store.
    static constexpr engine::World::Place kWorldPlace{"RateController", engine::World::Floor::Services, engine::World::Kind::Game, 16};
    static void ResetInstance();  // tests: the record is read again on next use

    bool rated() const { return isRated_; }
    bool IsRated() const { return isRated_; }
    // Counts the ask; true when the configured "rate_pop" says this is the time.
    bool IsShowRate();
    bool ShouldShowRate() { return IsShowRate(); }
    static bool IsRatePass(int star) { return star > 4; }
    // A rating ends further prompts; five stars open the game's page.
    void Rate(int star, const std::string& appId = {});
    void SetRated(bool rated = true);
    // The same, written into the store but left for its next save to commit
    // (a dialog opening commits once its animation is over, not in its first frame).
    void NoteRated();
    // Opens the game's page in the desktop's browser (xdg-open), off the main thread.
    void ShowRate(const std::string& appId = {});
    int AskedRateTime() const { return askedRateTime_; }
    int LastStars() const { return lastStars_; }

private:
    RateController();
    void Save();
    void Store() const;  // the record into the store, not yet committed
    int askedRateTime_ = 0;
    bool isRated_ = false;
    int lastStars_ = 0;
};
