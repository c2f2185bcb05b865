// One HTTP exchange with the services server or a download address. The
// client (cpp-httplib with OpenSSL, brotli and zlib, about a fifth of a
// start-up to load) lives in a module of its own, spider-net.so, loaded by
// the first request: a game without a server never loads it.
#pragma once

#include <cstddef>
#include <string>

namespace services {

struct HttpResult {
    int status = 0;     // 0: no answer (server unreachable, timed out)
    std::string body;
    std::string error;  // what went wrong when there was no answer
    bool Ok() const { return status >= 200 && status < 300; }
};

struct HttpRequest {
    bool post = false;  // else GET
    std::string origin;  // scheme, host and port
    std::string path;
    std::string key;   // X-Game-Key of a POST
    std::string body;  // of a POST, as JSON
    double connectTimeoutSeconds = 1.0;
    double readTimeoutSeconds = 3.0;
    bool writeTimeout = false;  // the write waits at most readTimeoutSeconds too
    std::size_t maxBytes = 0;   // a longer answer is refused; 0: no limit
    std::string badOrigin;      // the error answered when the origin is no address
};

// The module's table, looked up by its one exported function.
struct HttpModule {
    static constexpr int kVersion = 1;
    int version = kVersion;
    HttpResult (*send)(const HttpRequest& request) = nullptr;
};
inline constexpr const char* kHttpModuleFile = "spider-net.so";
inline constexpr const char* kHttpModuleEntry = "spider_net_module";

// Sends through the module (loaded once, on the first call; thread-safe).
// Without the module every request answers no answer, with the reason.
HttpResult SendHttp(const HttpRequest& request);
// Loads the network module on the calling thread, so that the first request
// does not (loading it while frames run stalls the frame thread on the loader).
void PreloadHttp();

}  // namespace services
