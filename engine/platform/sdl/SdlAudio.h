// Sound effects through SDL2_mixer. The effect of a name is the file
// <assets>/Sound/<name>.wav, read once and kept; every request starts it on
// a free mixer channel, so effects overlap. Without an audio device (a
// server, CI) it opens nothing and every request is silent.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/audio/Audio.h"

struct Mix_Chunk;

namespace engine {

// The mixer is process-wide: keep one instance at a time.
class SdlAudio final : public AudioDevice {
public:
    // `preload` names are read now, so their first request starts at once.
    explicit SdlAudio(std::string assetsDir, const std::vector<std::string>& preload = {});
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void Play(const std::string& name) override;

    // False when there is no device, or the file is missing or unreadable.
    bool Preload(const std::string& name);
    // Reads those of `names` not read yet on a thread of its own, so that no
    // effect's first request reads its file on the caller's thread (a frame).
    // Once per device; a request meanwhile reads its effect itself.
    void PreloadAhead(std::vector<std::string> names);
    // Effects read and kept (not those that failed).
    int Loaded() const;
    bool Available() const { return open_; }
    int Playing() const;  // effects sounding right now

private:
    Mix_Chunk* Chunk(const std::string& name);

    std::string soundDir_;
    bool open_ = false;
    int channels_ = 0;
    mutable std::mutex mutex_;  // the map; never held while a file is read
    // One file read at a time: SDL's format conversion, run by two threads at
    // once, fails now and then ("No conversion from source format to float
    // available"), which left an effect silent for good. A request for an
    // effect not yet read may wait for the one file being read ahead.
    std::mutex readMutex_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // null: failed once, not retried
    std::atomic<bool> stopping_{false};
    std::thread loader_;
};

}  // namespace engine
