/*
 * Declares a back-end that overrides the level, event, advertising and recommendation calls of
 * AnalyticsAbstract and identifies itself as Mode::Log.
 */
#pragma once

#include <map>
#include <string>

#include "services/analytics/AnalyticsAbstract.h"

// Every event as a log line: the headless driver's back-end.
class LogAnalytics : public AnalyticsAbstract {
public:
    // Nothing has to be opened or started here, so the back-end is ready at once; ServerAnalytics
    // by contrast is ready only with an open queue file.
    void Init() override { isReady = true; }
    void StartLevel(const std::string& a, const std::string& b) override;
    void FinishLevel(const std::string& a, const std::string& b) override;
    void FailLevel(const std::string& a, const std::string& b) override;
    void OnEvent(const std::string& name) override;
    void OnEvent(const std::string& name, float value) override;
    void OnEvent(const std::string& name, const std::map<std::string, std::string>& values) override;
    void OnAdEvent(const std::string& form, const std::string& action, const std::string& type) override;
    void OnRecommendEvent(const std::string& name, const std::string& value) override;
    Mode GetMode() override { return Mode::Log; }
};
