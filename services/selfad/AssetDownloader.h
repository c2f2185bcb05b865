// Downloads of the self-promotion: the campaign description as text, and
// pictures and icons as files cached in the game's data folder under the
// MD5 key of their address. One download at a time, in request order, on the
// services' worker threads; callbacks run on the main thread. A second
// request for an address already queued waits for the same download. A
// file is written to a temporary name and renamed only once it is whole and
// reads as a picture, so a cut or damaged download is never used; a cached
// file is reused by every later run and never downloaded again.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"

class AssetDownloader {
public:
    static constexpr engine::World::Place kWorldPlace{"AssetDownloader", engine::World::Floor::Services,
                                                      engine::World::Kind::Game, 21};
    // Answers still on their way find it gone and do nothing; its files stay on disk.
    ~AssetDownloader() { *alive_ = false; }
    static constexpr std::size_t MAX_CONTENT_BYTES = 256 * 1024;
    static constexpr std::size_t MAX_FILE_BYTES = 4 * 1024 * 1024;

    using Callback = std::function<void(const std::string&)>;
    using Failed = std::function<void()>;

    static AssetDownloader& Instance();
    static void ResetInstance();

    // `callback` gets the body (content) or the cached file's path (file);
    // when every try failed only `failed` (if any) is called. `delay` is kept for callers
    // that pass one; downloads start in turn.
    void DownloadContent(const std::string& url, float delay, int retry, Callback callback);
    void DownloadFile(const std::string& url, float delay, int retry, Callback callback, Failed failed = {});
    // The cache path when a good file is there, else empty.
    std::string GetCachedAssetFilePath(const std::string& url) const;
    bool IsAssetCached(const std::string& url) const { return !GetCachedAssetFilePath(url).empty(); }
    // Where the file of an address is kept (whether or not it is there).
    std::string CachePath(const std::string& url) const;

    // Nothing queued or running.
    bool Idle() const { return !isRunning_ && taskList_.empty(); }
    // Files written to the cache by this process (tests, the driver).
    int FilesDownloaded() const { return filesDownloaded_; }

    // The bytes of a whole PNG or JPEG picture (signature and end marker).
    static bool LooksLikePicture(const std::string& bytes);

private:
    struct DownloadTask {
        std::string url;
        bool isContent = false;
        float delay = 0;
        int retry = 0;
        std::string hashKey;
        bool disableCache = false;
    };
    void Download(bool isContent, const std::string& url, float delay, int retry, bool disableCache, Callback callback,
                  Failed failed);
    void StartNext();
    void OnAnswer(int status, std::string body, const std::string& error);

    std::deque<DownloadTask> taskList_;
    std::map<std::string, std::vector<std::pair<Callback, Failed>>> taskDict_;
    bool isRunning_ = false;
    int filesDownloaded_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
