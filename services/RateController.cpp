#include "services/RateController.h"
#include "engine/core/World.h"

#include "engine/core/Log.h"

RateController& RateController::Instance() {
    static RateController instance;
    return instance;
}

void RateController::Rate(int star, const std::string& appId) {
    rated_ = true;
    lastRating_ = star;
    engine::Log::Info("[Rate] ", star, " stars", appId.empty() ? "" : " for ", appId);
}

void RateController::ResetInstance() { Instance() = RateController(); }

namespace {
// Joins the world: RateController.
const engine::World::Part kWorldPart{"RateController", engine::World::Floor::Services, engine::World::Kind::Game,
                                 [] { RateController::ResetInstance(); }};
}  // namespace
