/*
 * Downloads one address at a time from a queue and answers every caller who asked for it. Download
 * joins a request to a waiting one with the same key or queues it, StartNext fetches the front
 * task, and OnAnswer stores or retries it, calls the callbacks and starts the next. The front task
 * stays in taskList_ until it is finished, and its key stays in taskDict_ just as long. Download
 * does not look in the cache, so a caller who wants the stored picture asks GetCachedAssetFilePath
 * first.
 */
#include "services/selfad/AssetDownloader.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "services/AdLogicManager.h"
#include "services/net/ServicesConnection.h"
#include "services/util/Md5Key.h"

namespace fs = std::filesystem;

namespace {
bool ReadWhole(const std::string& path, std::string& out, std::size_t limit) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    // The size is checked before reading, so an oversized file never gets into memory.
    if (ec || size > limit) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}
}  // namespace

AssetDownloader& AssetDownloader::Instance() { return engine::World::Get<AssetDownloader>(); }

void AssetDownloader::ResetInstance() { engine::World::Drop<AssetDownloader>(); }

// Looks only at both ends of the data, which is enough to notice a download that was cut short,
// but does not decode the picture.
bool AssetDownloader::LooksLikePicture(const std::string& b) {
    static const unsigned char kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    static const unsigned char kPngEnd[] = {'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(b[i]); };
    // With at least 28 bytes the index b.size() - 8 cannot wrap below zero, and the two eight-byte
    // checks do not overlap.
    if (b.size() >= 8 + 12 + 8) {
        bool png = true;
        for (std::size_t i = 0; i < 8; ++i) png &= at(i) == kPng[i];
        bool end = true;
        for (std::size_t i = 0; i < 8; ++i) end &= at(b.size() - 8 + i) == kPngEnd[i];
        // A PNG start settles the kind: without the matching end it is refused and not tried as a
        // JPEG.
        if (png) return end;
    }
    // JPEG: start-of-image, end-of-image.
    return b.size() >= 4 && at(0) == 0xFF && at(1) == 0xD8 && at(b.size() - 2) == 0xFF && at(b.size() - 1) == 0xD9;
}

std::string AssetDownloader::CachePath(const std::string& url) const {
    return AdLogicManager::FilesDir() + "/" + services::Md5Key(url);
}

std::string AssetDownloader::GetCachedAssetFilePath(const std::string& url) const {
    const std::string path = CachePath(url);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return {};
    // Only whole pictures are ever renamed into place; a file changed by
    // hand since is checked all the same.
    std::string bytes;
    // A file that is too large or cannot be read is dropped like a damaged one, so a later
    // download can put a whole one in its place.
    if (!ReadWhole(path, bytes, MAX_FILE_BYTES) || !LooksLikePicture(bytes)) {
        engine::Log::Warning("[Kiv] AssetDownloader: damaged cache file dropped: ", path);
        fs::remove(path, ec);
        return {};
    }
    return path;
}

void AssetDownloader::DownloadContent(const std::string& url, float delay, int retry, Callback callback) {
    Download(true, url, delay, retry, false, std::move(callback), {});
}

void AssetDownloader::DownloadFile(const std::string& url, float delay, int retry, Callback callback, Failed failed) {
    Download(false, url, delay, retry, false, std::move(callback), std::move(failed));
}

void AssetDownloader::Download(bool isContent, const std::string& url, float delay, int retry, bool disableCache,
                               Callback callback, Failed failed) {
    const std::string key = services::Md5Key(url);
    auto waiting = taskDict_.find(key);
    if (waiting != taskDict_.end()) {
        // The request joins the task in the queue, whose own retry count stays in force.
        waiting->second.emplace_back(std::move(callback), std::move(failed));
        engine::Log::Debug("[Kiv] AssetDownloader Task already existed, url: ", url);
        return;
    }
    taskList_.push_back({url, isContent, delay, retry, key, disableCache});
    taskDict_[key].emplace_back(std::move(callback), std::move(failed));
    if (!isRunning_) StartNext();
}

void AssetDownloader::StartNext() {
    if (isRunning_ || taskList_.empty()) return;
    isRunning_ = true;
    const DownloadTask& task = taskList_.front();
    // The lambda holds its own pointer to the flag, which stays readable even when the answer
    // comes after this object is gone.
    std::shared_ptr<bool> alive = alive_;
    services::ServicesConnection::Instance().Fetch(
        task.url, task.isContent ? MAX_CONTENT_BYTES : MAX_FILE_BYTES, [this, alive](const services::HttpResult& r) {
            if (*alive) OnAnswer(r.status, r.body, r.error);
        });
}

void AssetDownloader::OnAnswer(int status, std::string body, const std::string& error) {
    // A copy, because the front is popped before the callbacks run while the key is still needed.
    DownloadTask task = taskList_.front();
    // Doubles as the outcome: as long as it is empty, nothing has failed.
    std::string why;
    if (status == 0) why = error;
    else if (status != 200) why = "status " + std::to_string(status) + " for " + task.url;
    std::string result;
    if (why.empty() && task.isContent) {
        result = std::move(body);
    } else if (why.empty()) {
        const std::string path = CachePath(task.url);
        if (!LooksLikePicture(body)) {
            why = "not a whole PNG or JPEG picture: " + task.url;
        } else {
            // Written beside its place and renamed over it: a reader sees no file or a whole one.
            std::error_code ec;
            fs::create_directories(fs::path(path).parent_path(), ec);
            // Lies in the same directory, since a rename replaces a file in one step only within a
            // file system. The process id keeps two running games from writing to the same file.
            const std::string temp = path + ".part-" + std::to_string(::getpid());
            {
                std::ofstream out(temp, std::ios::binary | std::ios::trunc);
                out.write(body.data(), static_cast<std::streamsize>(body.size()));
                // Brings a write error, such as a full disk, into the stream's state before the
                // test. Left to the destructor, it would go unnoticed and a cut file would be
                // renamed.
                out.flush();
                if (!out) why = "cannot write " + temp;
            }
            if (why.empty()) {
                fs::rename(temp, path, ec);
                if (ec) why = "cannot keep " + path + ": " + ec.message();
            }
            if (!why.empty()) fs::remove(temp, ec);
            else {
                result = path;
                ++filesDownloaded_;
            }
        }
    }
    if (!why.empty()) {
        engine::Log::Warning("[Kiv] AssetDownloader: ", why);
        if (taskList_.front().retry > 0) {
            // Counts down in the queue and not in the copy, so that the next answer sees it. A
            // retry of 2 allows three attempts in all, and the callers hear nothing until the
            // last.
            --taskList_.front().retry;  // tried again at once, ahead of the others
            isRunning_ = false;
            StartNext();
            return;
        }
    }
    // Done or given up: every caller of this address hears it, then the next download starts.
    auto callbacks = std::move(taskDict_[task.hashKey]);
    // Entry, task and running flag are cleared before the callbacks, so a callback may ask for the
    // same address again and gets a new task.
    taskDict_.erase(task.hashKey);
    taskList_.pop_front();
    isRunning_ = false;
    std::shared_ptr<bool> alive = alive_;
    for (auto& [done, failed] : callbacks) {
        // A callback may drop this object, so the flag is tested before each one and again before
        // StartNext. The loop itself uses only local variables.
        if (!*alive) break;
        if (why.empty() && done) done(result);
        else if (!why.empty() && failed) failed();
    }
    if (*alive) StartNext();
}
