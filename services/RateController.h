// Whether to ask the player for a store rating. There is no store to rate
// in on this platform, so the answer is always no.
#pragma once

#include <string>

class RateController {
public:
    static RateController& Instance();
    static void ResetInstance();  // a fresh start, as after a restart of the process
    bool ShouldShowRate() { return false; }
    bool IsRated() const { return rated_; }
    void SetRated() { rated_ = true; }
    void SetRated(bool value) { rated_ = value; }
    // The player's stars (1 to 5). There is no store page to open here, so
    // a top rating is only recorded.
    void Rate(int star, const std::string& appId);
    int LastRating() const { return lastRating_; }

private:
    bool rated_ = false;
    int lastRating_ = 0;
};
