#pragma once

#include <map>
#include <memory>
#include <string>

#include "services/config/RemoteConfigProvider.h"

// The studio's server: GET /v1/config answers {"version": N, "values": {key: value}}
// with texts, numbers or flags as values. A good answer is kept as the last good
// values (a preference) for the starts where the server cannot be reached; a
// malformed one is rejected with a logged error and changes nothing.
class ServerRemoteConfig : public RemoteConfigProvider {
public:
    static constexpr const char* LAST_GOOD_KEY = "Services_LastConfig";
    ~ServerRemoteConfig() override { *alive_ = false; }

    void Init() override;
    bool Ready() override { return ready_; }
    std::string GetValue(const std::string& key) override { return StringValue(key); }
    RemoteMode GetMode() override { return RemoteMode::Platform; }
    double DoubleValue(const std::string& key) override;
    bool BoolValue(const std::string& key) override;
    std::string StringValue(const std::string& key) override;
    bool HasKey(const std::string& key) override { return ready_ && values_.count(key) != 0; }

    // The values of a server answer, or false with `error` set (exposed for tests).
    static bool ParseAnswer(const std::string& body, std::map<std::string, std::string>& values, int& version,
                            std::string& error);
    int Version() const { return version_; }

private:
    void OnAnswer(int status, const std::string& body, const std::string& error);
    bool UseLastGood();
    // The values of a good answer become the provider's; a bad one changes nothing.
    bool Take(const std::string& body, std::string& error);
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool inited_ = false;
    bool ready_ = false;
    int version_ = 0;
    std::map<std::string, std::string> values_;
};
