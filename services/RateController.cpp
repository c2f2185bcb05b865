#include "services/RateController.h"
#include "engine/core/World.h"

RateController& RateController::Instance() {
    static RateController instance;
    return instance;
}

void RateController::ResetInstance() { Instance() = RateController(); }

namespace {
// Joins the world: RateController.
const engine::World::Part kWorldPart{"RateController", engine::World::Floor::Services, engine::World::Kind::Game,
                                 [] { RateController::ResetInstance(); }};
}  // namespace
