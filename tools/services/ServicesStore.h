// The services server's storage: one SQLite file in the data folder with the
// received analytics events and the request counters. Every write is one
// committed transaction, so what the server acknowledged survives a kill.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace services_server {

struct StoredEvent {
    std::string client;               // the sender's install id; empty when not given
    std::optional<std::int64_t> seq;  // the sender's sequence number, for resent batches
    std::string name;
    std::string body;                 // the whole event as compact JSON
    // What the status page adds up: an attribution report, or one
    // advertisement shown with its revenue in millionths of a USD.
    bool attribution = false;
    std::optional<std::int64_t> revenueMicros;
};

struct StoreCounts {
    std::int64_t events = 0;
    std::int64_t adRequests = 0;
    std::int64_t configRequests = 0;
    std::int64_t campaignRequests = 0;
    std::int64_t contentRequests = 0;
    std::int64_t attribution = 0;    // attribution reports
    std::int64_t impressions = 0;    // advertisements shown, with revenue reports
    std::int64_t revenueMicros = 0;  // their revenue, in millionths of a USD
    std::int64_t created = 0;  // seconds since 1970 when the data folder was made
};

class ServicesStore {
public:
    ServicesStore() = default;
    ~ServicesStore();
    ServicesStore(const ServicesStore&) = delete;
    ServicesStore& operator=(const ServicesStore&) = delete;

    // Opens (or makes) DIR/services.sqlite; false with `error` set when it cannot.
    bool Open(const std::string& dataDir, std::string& error);
    void Close();

    // Stores a batch in one transaction. An event already stored under the
    // same client and sequence number is skipped (a batch sent again after a
    // lost answer). Answers the number of new events, or -1 on a failed write
    // (nothing of the batch is kept then).
    int AddEvents(const std::vector<StoredEvent>& events);
    // Adds one to a counter: "adRequests", "configRequests", ...
    void Count(const std::string& counter);
    StoreCounts Counts();

private:
    bool Exec(const char* sql);
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* bump_ = nullptr;
};

}  // namespace services_server
