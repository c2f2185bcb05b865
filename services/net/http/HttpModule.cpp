// The network module itself: one exchange through cpp-httplib.
#include <httplib.h>

#include "services/net/HttpClient.h"

namespace {

// Splits seconds into whole seconds and microseconds: 1.5 gives 1 and 500000.
void SplitSeconds(double s, time_t& sec, time_t& usec) {
    sec = static_cast<time_t>(s);
    usec = static_cast<time_t>((s - static_cast<double>(sec)) * 1e6);
}

services::HttpResult Send(const services::HttpRequest& q) {
    httplib::Client client(q.origin);
    if (!client.is_valid()) return {0, {}, q.badOrigin};
    time_t s = 0, us = 0;
    SplitSeconds(q.connectTimeoutSeconds, s, us);
    client.set_connection_timeout(s, us);
    SplitSeconds(q.readTimeoutSeconds, s, us);
    client.set_read_timeout(s, us);
    // s and us still hold the read limit here, so the write gets the same one.
    if (q.writeTimeout) client.set_write_timeout(s, us);
    if (q.post) {
        httplib::Result r = client.Post(q.path, httplib::Headers{{"X-Game-Key", q.key}}, q.body, "application/json");
        if (!r) return {0, {}, httplib::to_string(r.error())};
        return {r->status, r->body, {}};
    }
    if (q.maxBytes == 0) {
        httplib::Result r = client.Get(q.path);
        if (!r) return {0, {}, httplib::to_string(r.error())};
        return {r->status, r->body, {}};
    }
    std::string body;
    bool tooLong = false;
    httplib::Result r = client.Get(q.path, [&](const char* data, std::size_t length) {
        // Checked before appending, so body never grows past the limit: with maxBytes 10 and 8
        // bytes held, 2 more fit and 3 stop the transfer.
        if (body.size() + length > q.maxBytes) {
            tooLong = true;
            return false;
        }
        body.append(data, length);
        return true;
    });
    // Stopping the transfer makes r an error as well, so this test comes first; otherwise the
    // caller would get the library's text for a cancelled request.
    if (tooLong) return {0, {}, "answer longer than " + std::to_string(q.maxBytes) + " bytes"};
    if (!r) return {0, {}, httplib::to_string(r.error())};
    return {r->status, std::move(body), {}};
}

}  // namespace

// extern "C" keeps the name unmangled, so it can be looked up as kHttpModuleEntry. The table is
// static, so the pointer stays valid while the module is loaded.
extern "C" __attribute__((visibility("default"))) const services::HttpModule* spider_net_module() {
    static const services::HttpModule module{services::HttpModule::kVersion, Send};
    return &module;
}
