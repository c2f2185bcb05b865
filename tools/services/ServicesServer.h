// The studio's services server: remote configuration, campaigns, house
// advertisements and content files from a content folder; analytics events
// into the data folder. Loopback only unless told otherwise.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include "tools/services/ServicesStore.h"

namespace httplib {
class Server;
}

namespace services_server {

struct ServerOptions {
    std::string bind = "127.0.0.1";
    int port = 0;  // 0: a free port chosen by the system
    std::string dataDir;
    std::string contentDir;
    std::string key;  // what a write must carry in X-Game-Key; empty: every write is refused
};

constexpr std::size_t kMaxBody = 1024 * 1024;  // larger bodies are answered 413
constexpr std::size_t kMaxEventName = 128;
// Events the status page adds up: attribution reports, and advertisements
// shown with their revenue ("revenue" in USD, at most kMaxRevenue each).
constexpr const char* kAttributionEvent = "attribution";
constexpr const char* kRevenueEvent = "ad_revenue";
constexpr double kMaxRevenue = 100;

// The house-advertisement formats, as named in the route /v1/ads/{format}.
bool IsAdFormat(const std::string& format);
// A content name is one plain file name: letters, digits, '_', '-' and '.',
// not starting with '.'; anything else (folders, "..", encoded tricks) is refused.
bool IsSafeContentName(const std::string& name);

class ServicesServer {
public:
    explicit ServicesServer(ServerOptions options);
    ~ServicesServer();

    // Opens the store and binds the socket; false with `error` set otherwise.
    bool Start(std::string& error);
    int Port() const { return port_; }
    const std::string& BindAddress() const { return options_.bind; }
    // Serves until Stop() (from another thread or a signal watcher).
    void Run();
    void Stop();

private:
    void Routes();
    ServerOptions options_;
    std::unique_ptr<httplib::Server> http_;
    ServicesStore store_;
    std::atomic<long long> rejected_{0};
    std::atomic<unsigned> adRotation_{0};
    int port_ = 0;
};

}  // namespace services_server
