#pragma once

#include <map>
#include <string>

#include "services/config/RemoteConfigProvider.h"

// The packaged table "Text/default_and": a header line, then key,type,value
// rows. Its typed queries keep the base answers.
class DefaultConfig : public RemoteConfigProvider {
public:
    void Init() override;
    bool Ready() override { return ready_; }
    std::string GetValue(const std::string& key) override;
    RemoteMode GetMode() override { return RemoteMode::Local; }

    // The rows of a table text (exposed for tests).
    static std::map<std::string, std::string> ParseTable(const std::string& text);

private:
    bool ready_ = false;
    std::map<std::string, std::string> values_;
};
