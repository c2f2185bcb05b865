/*
 * Queues HTTP requests for two worker threads and brings their answers back to the thread that
 * calls Poll. Get, Post and Fetch build a Job, Enqueue puts it in jobs_, WorkerLoop runs it
 * without the lock and leaves the answer in finished_, and Poll calls the callbacks. GetNow and
 * PostNow skip the queue and block their caller. The address, key, queues and counters are shared
 * under mutex_, and generation_ separates jobs queued before a Shutdown from later ones.
 */
#include "services/net/ServicesConnection.h"

#include <fstream>

#include "engine/core/Log.h"
#include "engine/store/PlayerPrefs.h"
#include "services/util/ServicesClock.h"

namespace services {

namespace {
constexpr int kWorkers = 2;
}

void ServicesSettings::Store(const std::string& url, const std::string& keyFile) {
    if (!url.empty()) engine::PlayerPrefs::SetString(URL_KEY, url);
    if (!keyFile.empty()) engine::PlayerPrefs::SetString(KEY_FILE_KEY, keyFile);
    if (!url.empty() || !keyFile.empty()) engine::PlayerPrefs::Save();
}

void ServicesSettings::Apply() {
    const std::string url = engine::PlayerPrefs::GetString(URL_KEY, "");
    const std::string keyFile = engine::PlayerPrefs::GetString(KEY_FILE_KEY, "");
    std::string key;
    if (!keyFile.empty()) {
        std::ifstream in(keyFile);
        // Only the first line counts. A file that cannot be opened leaves the key empty just as a
        // blank line does, so both end in the error below, and the address is configured all the
        // same.
        std::getline(in, key);
        while (!key.empty() && (key.back() == '\r' || key.back() == ' ')) key.pop_back();
        if (key.empty()) engine::Log::Error("[Kiv] cannot read the services key file ", keyFile, ": analytics stay on this device");
    }
    ServicesConnection::Instance().Configure(url, key);
}

ServicesConnection& ServicesConnection::Instance() {
    return engine::World::Get<ServicesConnection>([] { return std::unique_ptr<ServicesConnection>(new ServicesConnection()); });
}

void ServicesConnection::WindDown() {
    // Find instead of Instance, so that winding down does not create a connection only to stop it.
    if (auto* c = engine::World::Find<ServicesConnection>()) {
        c->Shutdown();
        c->Configure("", "");
    }
}

ServicesConnection::~ServicesConnection() { Shutdown(); }

void ServicesConnection::Configure(const std::string& url, const std::string& key) {
    // Request paths bring their own leading '/', so the slashes at the end of the address are
    // dropped.
    std::string u = url;
    while (!u.empty() && u.back() == '/') u.pop_back();
    std::lock_guard<std::mutex> lock(mutex_);
    url_ = u;
    key_ = key;
    // The network module is loaded by a worker as soon as there is a server,
    // well before the first request, which may come while frames run.
    if (!u.empty() && !preloadQueued_) {
        preloadQueued_ = true;
        StartWorkers();
        Job job;
        job.preload = true;
        job.generation = generation_;
        // At the front, so the module is loaded ahead of requests still waiting. The job has no
        // callback and so leaves nothing in finished_.
        jobs_.push_front(std::move(job));
        wake_.notify_one();
    }
}

void ServicesConnection::StartWorkers() {
    // Under mutex_.
    if (!workers_.empty()) return;
    stopping_ = false;
    for (int i = 0; i < kWorkers; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

void ServicesConnection::Get(const std::string& path, Done done) {
    Job job;
    job.path = path;
    job.done = std::move(done);
    Enqueue(std::move(job));
}

void ServicesConnection::Post(const std::string& path, std::string body, Done done) {
    Job job;
    job.post = true;
    job.path = path;
    job.body = std::move(body);
    job.done = std::move(done);
    Enqueue(std::move(job));
}

void ServicesConnection::Fetch(const std::string& url, std::size_t maxBytes, Done done) {
    Job job;
    job.path = url;
    // A bound of 0 would make WorkerLoop treat the job as a plain request to the server, since
    // maxBytes is what marks a download; 0 therefore becomes 1.
    job.maxBytes = maxBytes == 0 ? 1 : maxBytes;
    job.done = std::move(done);
    Enqueue(std::move(job));
}

void ServicesConnection::Enqueue(Job job) {
    ServicesClock::Ensure();  // answers are handed back by the per-frame hook
    std::lock_guard<std::mutex> lock(mutex_);
    if (url_.empty()) {
        // The callback is queued, not called here, so a caller never gets its answer from inside
        // its own Get, Post or Fetch.
        finished_.emplace_back(std::move(job.done), HttpResult{0, {}, "no services server configured"});
        return;
    }
    StartWorkers();
    job.generation = generation_;
    jobs_.push_back(std::move(job));
    wake_.notify_one();
}

HttpRequest ServicesConnection::Request(const std::string& origin, const std::string& path, std::string badOrigin) const {
    HttpRequest q;
    q.origin = origin;
    q.path = path;
    q.connectTimeoutSeconds = connectTimeoutSeconds;
    q.readTimeoutSeconds = readTimeoutSeconds;
    q.badOrigin = std::move(badOrigin);
    return q;
}

HttpResult ServicesConnection::RunFetch(const std::string& url, std::size_t maxBytes) {
    std::string origin, path;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        origin = url_;
    }
    // The server address is the switch for the whole network: without it, downloads from other
    // hosts are refused too.
    if (origin.empty()) return {0, {}, "no services server configured"};
    if (!url.empty() && url[0] == '/') {
        path = url;
    } else if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) {
        const std::size_t slash = url.find('/', url.find("//") + 2);
        origin = slash == std::string::npos ? url : url.substr(0, slash);
        path = slash == std::string::npos ? "/" : url.substr(slash);
    } else {
        return {0, {}, "not a download address: " + url};
    }
    HttpRequest q = Request(origin, path, "bad address " + url);
    q.maxBytes = maxBytes;
    return SendHttp(q);
}

HttpResult ServicesConnection::GetNow(const std::string& path) { return Run(false, path, {}); }
HttpResult ServicesConnection::PostNow(const std::string& path, const std::string& body) { return Run(true, path, body); }

HttpResult ServicesConnection::Run(bool post, const std::string& path, const std::string& body) {
    // Copied under the lock, then used without it: an exchange can last seconds and must not block
    // Enqueue or Poll. A Configure in the meantime counts from the next request on.
    std::string url, key;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        url = url_;
        key = key_;
    }
    if (url.empty()) return {0, {}, "no services server configured"};
    HttpRequest q = Request(url, path, "bad services address " + url);
    q.post = post;
    if (post) {
        q.key = key;
        q.body = body;
    }
    q.writeTimeout = true;
    return SendHttp(q);
}

void ServicesConnection::WorkerLoop() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
            // Counted under the same lock that takes the job out, so Idle cannot see an empty
            // queue while the job is about to run.
            ++running_;
        }
        HttpResult r;
        if (job.preload) PreloadHttp();
        else r = job.maxBytes ? RunFetch(job.path, job.maxBytes) : Run(job.post, job.path, job.body);
        std::lock_guard<std::mutex> lock(mutex_);
        --running_;
        // A job taken at generation 4 that ends after a Shutdown has made it 5 is thrown away,
        // callback included.
        if (job.generation == generation_ && job.done) finished_.emplace_back(std::move(job.done), std::move(r));
    }
}

void ServicesConnection::Poll() {
    std::vector<std::pair<Done, HttpResult>> ready;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (finished_.empty()) return;
        // Swapped out so that the callbacks run without mutex_, which Get and Post lock again.
        // What they queue is answered by a later Poll.
        ready.swap(finished_);
    }
    for (auto& [done, result] : ready) done(result);
}

bool ServicesConnection::Idle() {
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.empty() && running_ == 0;
}

void ServicesConnection::Shutdown() {
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        ++generation_;
        jobs_.clear();
        finished_.clear();
        workers.swap(workers_);
        wake_.notify_all();
    }
    // Joined without mutex_, because a worker needs it to finish its job. An exchange already
    // running is waited for, up to its time limits.
    for (auto& t : workers) t.join();
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = false;
}

}  // namespace services
