/*
 * Loads the network module once per process, checks its table and passes requests through its send
 * function, or answers with status 0 and the load error.
 */
#include "services/net/HttpClient.h"

#include "engine/core/Log.h"
#include "engine/platform/Module.h"

namespace services {

namespace {

struct Loaded {
    const HttpModule* module = nullptr;
    std::string error;
};

Loaded Open() {
    Loaded out;
    using Entry = const HttpModule* (*)();
    auto entry = reinterpret_cast<Entry>(engine::LoadModuleEntry(kHttpModuleFile, kHttpModuleEntry, &out.error));
    const HttpModule* m = entry ? entry() : nullptr;
    if (entry && (!m || m->version != HttpModule::kVersion || !m->send))
        out.error = std::string(kHttpModuleFile) + " is not this program's network module";
    else
        out.module = m;
    if (!out.module) engine::Log::Error("[Net] ", out.error);
    return out;
}

// A failed load is kept as well: the static is set once, so later requests get the same error
// without another try.
const Loaded& Module() {
    // Not game state: the process's loaded libraries, which outlive any world.
    static const Loaded loaded = Open();
    return loaded;
}

}  // namespace

HttpResult SendHttp(const HttpRequest& request) {
    const Loaded& loaded = Module();
    if (!loaded.module) return {0, {}, loaded.error};
    return loaded.module->send(request);
}

void PreloadHttp() { Module(); }

}  // namespace services
