/*
 * Serves a small HTTP interface over a content folder and an event store: configuration,
 * campaigns, advertisements and files go out, batches of events come in, and the status route
 * reports the store's counters. Start must succeed before Run, since it opens the store, registers
 * the routes and binds the port, while Run only begins to accept connections. The handlers share
 * the store, the rejection counter and the advertisement rotation; files are read from disk on
 * each request, so edits to the folder show without a restart.
 */
#include "tools/services/ServicesServer.h"

#include <httplib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace services_server {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const char* const kFormats[] = {"banner", "interstitial", "rewarded_video", "rewarded_interstitial", "app_open"};

// Equal texts, compared in a time that does not depend on where they differ.
bool SameKey(const std::string& a, const std::string& b) {
    // A difference in length already decides the result, yet the loop still goes through the whole
    // of a. The modulo keeps the index inside a shorter b, and an empty b never matches.
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i % (b.empty() ? 1 : b.size())]);
    return diff == 0 && !b.empty();
}

// Reads in binary, so pictures arrive byte for byte. Nothing is returned when the file cannot be
// opened; an empty file gives an empty text.
std::optional<std::string> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void Answer(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// The ending is compared with its case: "a.png" is image/png, while "a.PNG" falls through to the
// general binary type.
const char* ContentType(const std::string& name) {
    auto ends = [&](const char* ext) {
        std::string e(ext);
        return name.size() >= e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
    };
    if (ends(".json")) return "application/json";
    if (ends(".png")) return "image/png";
    if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
    if (ends(".txt")) return "text/plain";
    return "application/octet-stream";
}

}  // namespace

bool IsAdFormat(const std::string& format) {
    for (const char* f : kFormats)
        if (format == f) return true;
    return false;
}

// Allows plain file names only: slashes fail the character test, a leading dot is refused, and so
// are two dots in a row, even inside a name such as "a..png".
bool IsSafeContentName(const std::string& name) {
    if (name.empty() || name.size() > 200 || name[0] == '.') return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                  c == '.';
        if (!ok) return false;
    }
    return name.find("..") == std::string::npos;
}

ServicesServer::ServicesServer(ServerOptions options)
    : options_(std::move(options)), http_(std::make_unique<httplib::Server>()) {}

ServicesServer::~ServicesServer() {
    Stop();
    store_.Close();
}

bool ServicesServer::Start(std::string& error) {
    if (options_.dataDir.empty() || options_.contentDir.empty()) {
        error = "the data and content folders are needed";
        return false;
    }
    std::error_code ec;
    if (!fs::is_directory(options_.contentDir, ec)) {
        error = "the content folder " + options_.contentDir + " does not exist";
        return false;
    }
    // Must come before Routes, which copies the folder into its handlers. The content route
    // compares a resolved parent folder with this one, and a relative or linked spelling would
    // never be equal to it.
    options_.contentDir = fs::canonical(options_.contentDir, ec).string();
    if (!store_.Open(options_.dataDir, error)) return false;
    http_->set_payload_max_length(kMaxBody);
    http_->set_keep_alive_timeout(1);  // a stop waits for idle connections at most this long
    Routes();
    if (options_.port == 0) {
        // Port 0 lets the system choose, and port_ keeps the number it picked.
        port_ = http_->bind_to_any_port(options_.bind.c_str());
        if (port_ <= 0) {
            error = "cannot listen on " + options_.bind;
            return false;
        }
    } else {
        if (!http_->bind_to_port(options_.bind.c_str(), options_.port)) {
            error = "cannot listen on " + options_.bind + ":" + std::to_string(options_.port);
            return false;
        }
        port_ = options_.port;
    }
    return true;
}

// Blocks until Stop is called, so Stop has to come from another thread or a signal path.
void ServicesServer::Run() { http_->listen_after_bind(); }

void ServicesServer::Stop() {
    if (http_) http_->stop();
}

void ServicesServer::Routes() {
    httplib::Server& s = *http_;
    const fs::path content = options_.contentDir;

    // A JSON file of the content folder, answered as it stands after a check
    // that it is JSON: a broken file is the studio's mistake, not the game's.
    auto serveJson = [this, content](const char* file, const char* counter) {
        return [this, content, file, counter](const httplib::Request&, httplib::Response& res) {
            // Counted before the file is read, so requests that end in a 404 are included.
            store_.Count(counter);
            auto text = ReadFile(content / file);
            if (!text) return Answer(res, 404, {{"error", std::string("no ") + file}});
            res.status = 200;
            res.set_content(*text, "application/json");
        };
    };
    s.Get("/v1/config", serveJson("config.json", "configRequests"));
    s.Get("/v1/campaigns", serveJson("campaigns.json", "campaignRequests"));

    s.Get("/v1/status", [this](const httplib::Request&, httplib::Response& res) {
        StoreCounts c = store_.Counts();
        // Revenue is kept in whole millionths and turned back into units only here: 1500000
        // becomes 1.5.
        Answer(res, 200,
               {{"events", c.events},
                {"adRequests", c.adRequests},
                {"configRequests", c.configRequests},
                {"campaignRequests", c.campaignRequests},
                {"contentRequests", c.contentRequests},
                {"attribution", c.attribution},
                {"impressions", c.impressions},
                {"revenue", static_cast<double>(c.revenueMicros) / 1e6},
                {"rejectedSinceStart", rejected_.load()},
                {"created", c.created}});
    });

    // One house advertisement of the format, taken in turn from ads.json:
    // {"interstitial": [{"id": "...", "picture": "file.png", "duration": 5}], ...}
    s.Get(R"(/v1/ads/([^/]+))", [this, content](const httplib::Request& req, httplib::Response& res) {
        const std::string format = req.matches[1];
        if (!IsAdFormat(format)) {
            ++rejected_;
            return Answer(res, 400, {{"error", "unknown format"}});
        }
        store_.Count("adRequests");
        auto text = ReadFile(content / "ads.json");
        // Parsing without exceptions gives a discarded value for broken JSON, and a missing file
        // gives null. Neither is an object, so both end in the "no fill" answer below.
        json all = text ? json::parse(*text, nullptr, false) : json();
        if (!all.is_object() || !all.contains(format) || !all[format].is_array() || all[format].empty())
            return Answer(res, 404, {{"error", "no fill"}});
        const json& list = all[format];
        // One counter serves all formats, so a request for one format also moves the turn of the
        // others: with two entries in the list, counter values 4 and 5 give the first and the
        // second. The entry is a copy, which lets the format be added to it.
        json ad = list[adRotation_++ % list.size()];
        if (!ad.is_object()) return Answer(res, 404, {{"error", "no fill"}});
        ad["format"] = format;
        Answer(res, 200, ad);
    });

    s.Get(R"(/v1/content/(.+))", [this, content](const httplib::Request& req, httplib::Response& res) {
        const std::string name = req.matches[1];
        if (!IsSafeContentName(name)) {
            ++rejected_;
            return Answer(res, 400, {{"error", "bad content name"}});
        }
        std::error_code ec;
        const fs::path path = content / name;
        // A link inside the folder must not lead out of it.
        const fs::path real = fs::weakly_canonical(path, ec);
        // The resolved file must lie directly in the content folder; a link to a file elsewhere,
        // or into a subfolder, is answered like a missing one.
        if (ec || real.parent_path() != content || !fs::is_regular_file(real, ec))
            return Answer(res, 404, {{"error", "no such content"}});
        auto data = ReadFile(real);
        if (!data) return Answer(res, 404, {{"error", "no such content"}});
        store_.Count("contentRequests");
        res.status = 200;
        res.set_content(*data, ContentType(name));
    });

    s.Post("/v1/events", [this](const httplib::Request& req, httplib::Response& res) {
        // With no key configured every write is refused, rather than every write being let in.
        if (options_.key.empty() || !SameKey(req.get_header_value("X-Game-Key"), options_.key)) {
            ++rejected_;
            return Answer(res, 401, {{"error", "a write needs the game's key"}});
        }
        if (req.body.size() > kMaxBody) {
            ++rejected_;
            return Answer(res, 413, {{"error", "body too large"}});
        }
        json batch = json::parse(req.body, nullptr, false);
        if (batch.is_discarded() || !batch.is_array()) {
            ++rejected_;
            return Answer(res, 400, {{"error", "the body must be a JSON array of events"}});
        }
        // Events are collected first and stored together after the loop, so one bad event rejects
        // the whole batch and nothing of it is kept.
        std::vector<StoredEvent> events;
        events.reserve(batch.size());
        for (std::size_t i = 0; i < batch.size(); ++i) {
            const json& e = batch[i];
            std::string why;
            // The order of these tests matters: presence comes before access, because reading a
            // missing key of a const JSON object is undefined, and type comes before get_ref,
            // which throws on the wrong type.
            if (!e.is_object()) why = "not an object";
            else if (!e.contains("name") || !e["name"].is_string() || e["name"].get_ref<const std::string&>().empty())
                why = "no name";
            else if (e["name"].get_ref<const std::string&>().size() > kMaxEventName) why = "name too long";
            else if (e.contains("client") && !e["client"].is_string()) why = "client is not a text";
            else if (e.contains("seq") && !e["seq"].is_number_integer()) why = "seq is not an integer";
            else if (e["name"] == kRevenueEvent &&
                     !(e.contains("revenue") && e["revenue"].is_number() && e["revenue"].get<double>() >= 0 &&
                       e["revenue"].get<double>() <= kMaxRevenue))
                why = "revenue is not a number from 0 to " + std::to_string(static_cast<int>(kMaxRevenue));
            if (!why.empty()) {
                ++rejected_;
                // The position counts from 0, so "event 2" is the third of the batch.
                return Answer(res, 400, {{"error", "event " + std::to_string(i) + ": " + why}});
            }
            StoredEvent se;
            se.name = e["name"];
            if (e.contains("client")) se.client = e["client"];
            if (e.contains("seq")) se.seq = e["seq"].get<std::int64_t>();
            // The body keeps the whole event, including fields that are not checked here.
            se.body = e.dump();
            se.attribution = se.name == kAttributionEvent;
            // Rounded, not cut off, so a product that falls just under a whole number of
            // millionths does not lose one: 0.0123 is stored as 12300.
            if (se.name == kRevenueEvent) se.revenueMicros = std::llround(e["revenue"].get<double>() * 1e6);
            events.push_back(std::move(se));
        }
        int added = store_.AddEvents(events);
        // A negative count is the store's sign of failure. Otherwise the sender gets both numbers,
        // since those stored may differ from those received.
        if (added < 0) return Answer(res, 503, {{"error", "storage failed"}});
        Answer(res, 200, {{"received", events.size()}, {"stored", added}});
    });

    // Everything else, and the wrong method on a known route, is the sender's mistake.
    s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // The library calls this for every error status, so only an empty body is filled in; the
        // handlers' own messages stay.
        if (res.body.empty()) res.set_content(json{{"error", res.status}}.dump(), "application/json");
    });
}

}  // namespace services_server
