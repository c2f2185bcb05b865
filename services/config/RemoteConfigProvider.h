// Where the remote configuration's values come from: the table packaged with
// the game (DefaultConfig), or the studio's services server (ServerRemoteConfig).
#pragma once

#include <map>
#include <memory>
#include <string>

enum class RemoteMode { Undefine = 0, Local = 1, Platform = 2, Firebase = 3 };

class RemoteConfigProvider {
public:
    virtual ~RemoteConfigProvider() = default;
    virtual void Init() {}
    virtual bool Ready() { return false; }
    virtual std::string GetValue(const std::string&) { return {}; }
    virtual RemoteMode GetMode() { return RemoteMode::Undefine; }
    virtual double DoubleValue(const std::string&) { return 0; }
    virtual bool BoolValue(const std::string&) { return false; }
    virtual std::string StringValue(const std::string&) { return {}; }
    virtual bool HasKey(const std::string&) { return false; }
};
