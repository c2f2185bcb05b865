// The services' analytics dispatcher: named events (plain, with one number,
// or with text parameters) are queued until the back-ends are started, then
// handed to every back-end in order. Advertising events and errors of the
// facade become analytics events too.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "services/analytics/AnalyticsAbstract.h"
#include "services/util/Messenger.h"

class AnalyticsManager {
public:
    static constexpr const char* MESSAGE_ANALYTICS_INIT = "MESSAGE_ANALYTICS_INIT";
    static constexpr const char* Tag = "[Kiv.ANALYTICS]";

    static AnalyticsManager& Instance();
    static void ResetInstance();
    static void WindDown();  // its listeners leave the messenger
    static constexpr engine::World::Place kWorldPlace{"AnalyticsManager", engine::World::Floor::Services, engine::World::Kind::Game, 18, engine::World::Life::Dropped, &AnalyticsManager::WindDown};

    // Once: the back-ends in order; queued events follow at once.
    void Init(std::vector<std::unique_ptr<AnalyticsAbstract>> items);
    bool isReady() const { return ready_; }

    using Params = std::map<std::string, std::string>;
    void OnEvent(const std::string& eventName, AnalyticsAbstract::Mode mode = AnalyticsAbstract::Mode::Undefine);
    void OnEvent(const std::string& eventName, float value, AnalyticsAbstract::Mode mode = AnalyticsAbstract::Mode::Undefine);
    void OnEvent(const std::string& eventName, const Params& values,
                 AnalyticsAbstract::Mode mode = AnalyticsAbstract::Mode::Undefine);
    void OnEvent(const std::string& eventName, const std::string& value, AnalyticsAbstract::Mode mode);
    void StartLevel(const std::string& level01, const std::string& level02 = {});
    void FailLevel(const std::string& level01, const std::string& level02 = {});
    void FinishLevel(const std::string& level01, const std::string& level02 = {}, int score = 0);
    void OnAdRecommendEvent(const std::string& eventName, const std::string& packageName);
    void OnApplicationPause(bool paused);

    AnalyticsAbstract* Backend(AnalyticsAbstract::Mode mode) const;
    std::size_t Queued() const { return cache_.size(); }

private:
    AnalyticsManager() = default;
    enum class ParamType { None, Dict, Float };
    struct EventCache {
        ParamType paramType = ParamType::None;
        std::string eventName;
        float value = 0;
        Params values;
        AnalyticsAbstract::Mode mode = AnalyticsAbstract::Mode::Undefine;
    };
    void Queue(EventCache e);
    void Flush();
    void Send(const EventCache& e);
    std::vector<std::unique_ptr<AnalyticsAbstract>> analyticsList_;
    std::vector<EventCache> cache_;
    std::vector<std::pair<std::string, services::Messenger::Id>> listeners_;
    bool ready_ = false;
};
