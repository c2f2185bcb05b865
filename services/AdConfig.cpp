#include "services/AdConfig.h"
#include "engine/core/World.h"

#include <map>

namespace {
std::map<std::string, std::string>& Values() {
    static std::map<std::string, std::string> v;
    return v;
}
}  // namespace

std::string AdConfig::GetRemoteString(const std::string& key, const std::string& defaultValue) {
    auto it = Values().find(key);
    return it == Values().end() ? defaultValue : it->second;
}

int AdConfig::GetRemoteInt(const std::string& key, int defaultValue) {
    auto it = Values().find(key);
    if (it == Values().end()) return defaultValue;
    try {
        size_t used = 0;
        int v = std::stoi(it->second, &used);
        return used == it->second.size() ? v : defaultValue;
    } catch (...) {
        return defaultValue;
    }
}

void AdConfig::SetRemoteValue(const std::string& key, const std::string& value) { Values()[key] = value; }
void AdConfig::Clear() { Values().clear(); }

namespace {
// Joins the world: the remote configuration.
const engine::World::Part kWorldPart{"the remote configuration", engine::World::Floor::Services, engine::World::Kind::Outside,
                                 [] { AdConfig::Clear(); }};
}  // namespace
