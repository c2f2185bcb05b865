// An analytics back-end.
#pragma once

#include <map>
#include <string>

class AnalyticsAbstract {
public:
    enum class Mode { Undefine = 0, Facebook = 1, GA = 2, Firebase = 3, Umeng = 4, Huawei = 5, Thinking = 6, Log = 7, Server = 8 };
    virtual ~AnalyticsAbstract() = default;
    bool isReady = false;

    virtual void Init() {}
    virtual void StartLevel(const std::string&, const std::string&) {}
    virtual void FinishLevel(const std::string&, const std::string&, int) {}
    virtual void FinishLevel(const std::string&, const std::string&) {}
    virtual void FailLevel(const std::string&, const std::string&) {}
    virtual void OnEvent(const std::string&) {}
    virtual void OnEvent(const std::string&, float) {}
    virtual void OnEvent(const std::string&, const std::map<std::string, std::string>&) {}
    virtual void OnResume() {}
    virtual void OnPause() {}
    virtual void OnAdEvent(const std::string&, const std::string&, const std::string&) {}
    virtual void OnRecommendEvent(const std::string&, const std::string&) {}
    virtual Mode GetMode() { return Mode::Undefine; }
};

// Every event as a log line: the headless driver's back-end.
class LogAnalytics : public AnalyticsAbstract {
public:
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
