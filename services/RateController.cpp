/*
 * Decides when the player is asked for a rating and remembers the answer. The constructor reads
 * the stored JSON record, and later changes go back through Store, which only writes it, or Save,
 * which also commits it. Once the rated flag is set, IsShowRate answers false before it counts
 * anything.
 */
#include "services/RateController.h"
#include "engine/core/World.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "engine/core/Log.h"
#include "engine/store/PlayerPrefs.h"
#include "services/AdConfig.h"

extern char** environ;

RateController& RateController::Instance() {
    if (auto* r = engine::World::Find<RateController>()) return *r;
    return engine::World::Put(std::unique_ptr<RateController>(new RateController()));
}

void RateController::ResetInstance() { engine::World::Drop<RateController>(); }

RateController::RateController() {
    // With exceptions turned off, empty or damaged text parses to a discarded value that is not an
    // object, so the defaults stand. Each field's type is checked too, because converting a wrong
    // one would throw.
    nlohmann::json j = nlohmann::json::parse(engine::PlayerPrefs::GetString(SAVE_KEY, ""), nullptr, false);
    if (j.is_object()) {
        if (j.contains("askedRateTime") && j["askedRateTime"].is_number_integer()) askedRateTime_ = j["askedRateTime"];
        if (j.contains("isRated") && j["isRated"].is_boolean()) isRated_ = j["isRated"];
    }
}

void RateController::Store() const {
    nlohmann::ordered_json j;
    j["askedRateTime"] = askedRateTime_;
    j["isRated"] = isRated_;
    engine::PlayerPrefs::SetString(SAVE_KEY, j.dump());
}

void RateController::Save() {
    Store();
    engine::PlayerPrefs::Save();
}

bool RateController::IsShowRate() {
    if (isRated_) {
        engine::Log::Debug("[Kiv] RateController not allow to rate or already rated!");
        return false;
    }
    // The ask is counted and saved before the configuration is looked at, so asks made while it is
    // not ready still move the count.
    ++askedRateTime_;
    Save();
    AdConfig& c = AdConfig::Instance();
    if (!c.ready) return false;
    const int pop = AdConfig::GetOptAsInt(c.GetOpts("app_opts"), "rate_pop", 0);
    // With rate_pop 3, asks 3, 6 and 9 answer true. Testing pop > 0 first also keeps the modulo
    // from dividing by zero.
    return pop > 0 && askedRateTime_ % pop == 0;
}

void RateController::SetRated(bool rated) {
    isRated_ = rated;
    Save();
}

void RateController::NoteRated() {
    isRated_ = true;
    Store();
}

void RateController::Rate(int star, const std::string& appId) {
    // A rating of any height ends the prompts. The star count is not part of the stored record, so
    // LastStars is 0 again after a restart.
    isRated_ = true;
    lastStars_ = star;
    Save();
    if (IsRatePass(star)) ShowRate(appId);
    engine::Log::Debug("[Kiv] RateController Rate star = ", star, " , appId : ", appId);
}

void RateController::ShowRate(const std::string&) {
    // A fixed program and a fixed address: nothing from outside reaches the command line.
    std::thread([] {
        pid_t pid = 0;
        const char* argv[] = {"xdg-open", GAME_PAGE, nullptr};
        if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            engine::Log::Warning("[Kiv] RateController: no xdg-open to open the game's page");
            return;
        }
        int status = 0;
        // Waiting reaps the child so that it does not stay a zombie. The wait blocks, hence the
        // detached thread, whose lambda captures nothing and so does not depend on the
        // controller's lifetime.
        waitpid(pid, &status, 0);
    }).detach();
}
