// An analytics back-end.
#pragma once

#include <map>
#include <string>

// Each method does nothing by default, so a back-end overrides just what it records.
class AnalyticsAbstract {
public:
    // Names a back-end so that an event can be aimed at it. Undefine on an event means all
    // back-ends.
    enum class Mode { Undefine = 0, Facebook = 1, GA = 2, Firebase = 3, Umeng = 4, Huawei = 5, Thinking = 6, Log = 7, Server = 8 };
    virtual ~AnalyticsAbstract() = default;
    bool isReady = false;

    virtual void Init() {}
    virtual void StartLevel(const std::string&, const std::string&) {}
    virtual void FinishLevel(const std::string&, const std::string&, int) {}
    virtual void FinishLevel(const std::string&, const std::string&) {}
    virtual void FailLevel(const std::string&, const std::string&) {}
    // AnalyticsManager calls one of these three for an event, by its kind of parameter. None
    // forwards to another, so a back-end needs all three to miss nothing.
    virtual void OnEvent(const std::string&) {}
    virtual void OnEvent(const std::string&, float) {}
    virtual void OnEvent(const std::string&, const std::map<std::string, std::string>&) {}
    virtual void OnResume() {}
    virtual void OnPause() {}
    virtual void OnAdEvent(const std::string&, const std::string&, const std::string&) {}
    virtual void OnRecommendEvent(const std::string&, const std::string&) {}
    virtual Mode GetMode() { return Mode::Undefine; }
};
