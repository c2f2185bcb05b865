// The game's line to the studio's services server. Requests run on worker
// threads; their answers are handed back on the main thread, once per frame.
// Without a server address nothing here touches the network.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/World.h"
#include "services/net/HttpClient.h"

namespace services {

// The settings the connection is made from (stored as preferences).
struct ServicesSettings {
    static constexpr const char* URL_KEY = "Services_Url";
    static constexpr const char* KEY_FILE_KEY = "Services_KeyFile";
    // Stores what was given on the command line (an empty value keeps the stored one) and flushes.
    static void Store(const std::string& url, const std::string& keyFile);
    // Configures the connection from the stored settings; the key is read from
    // the key file, never stored itself.
    static void Apply();
};

class ServicesConnection {
public:
    static ServicesConnection& Instance();
    static void WindDown();  // stops the workers and forgets the server
    // Kept, not rebuilt: the analytics sender may reach it from its thread at any time.
    static constexpr engine::World::Place kWorldPlace{"ServicesConnection", engine::World::Floor::Services,
                                                      engine::World::Kind::Game, 20, engine::World::Life::Kept,
                                                      &ServicesConnection::WindDown};
    ~ServicesConnection();

    // An empty URL switches the network off. The key goes with every write.
    void Configure(const std::string& url, const std::string& key);
    bool Enabled() {
        std::lock_guard<std::mutex> lock(mutex_);
        return !url_.empty();
    }
    std::string Url() {
        std::lock_guard<std::mutex> lock(mutex_);
        return url_;
    }

    using Done = std::function<void(const HttpResult&)>;
    // Asynchronous requests; `done` runs on the main thread. Without a server
    // the answer is an unreachable result, on the next frame.
    void Get(const std::string& path, Done done);
    void Post(const std::string& path, std::string body, Done done);
    // A download by address: a path ("/v1/content/x.png") goes to the
    // services server, a whole "http://" or "https://" address to its own
    // host. An answer longer than `maxBytes` is cut off and fails (status 0).
    void Fetch(const std::string& url, std::size_t maxBytes, Done done);
    // Blocking forms, for code that already runs on a worker thread.
    HttpResult GetNow(const std::string& path);
    HttpResult PostNow(const std::string& path, const std::string& body);

    // Main thread: hands finished answers to their callers.
    void Poll();
    // No request queued or running; answers may wait for the next frame (tests).
    bool Idle();
    // Drops the workers and every pending answer (answers still in flight are thrown away).
    void Shutdown();

    double connectTimeoutSeconds = 1.0;
    double readTimeoutSeconds = 3.0;

private:
    ServicesConnection() = default;
    struct Job {
        bool post = false;
        std::string path, body;
        Done done;
        std::uint64_t generation = 0;
        std::size_t maxBytes = 0;  // a download with a bound (Fetch)
        bool preload = false;      // only load the network module
    };
    // Hands a job to the workers, or answers at once when no server is set.
    void Enqueue(Job job);
    void StartWorkers();
    void WorkerLoop();
    HttpResult Run(bool post, const std::string& path, const std::string& body);
    HttpResult RunFetch(const std::string& url, std::size_t maxBytes);
    // A request to `origin` with the connection's time limits.
    HttpRequest Request(const std::string& origin, const std::string& path, std::string badOrigin) const;

    std::string url_, key_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    std::vector<std::pair<Done, HttpResult>> finished_;
    int running_ = 0;
    bool stopping_ = false;
    bool preloadQueued_ = false;
    std::uint64_t generation_ = 0;
    std::vector<std::thread> workers_;
};

}  // namespace services
