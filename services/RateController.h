// Whether to ask the player for a store rating. There is no store to rate
// in on this platform, so the answer is always no.
#pragma once

class RateController {
public:
    static RateController& Instance();
    static void ResetInstance();  // a fresh start, as after a restart of the process
    bool ShouldShowRate() { return false; }
    bool IsRated() const { return rated_; }
    void SetRated() { rated_ = true; }

private:
    bool rated_ = false;
};
