#include "services/RateController.h"

RateController& RateController::Instance() {
    static RateController instance;
    return instance;
}
