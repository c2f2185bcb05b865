#include "services/RateController.h"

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
