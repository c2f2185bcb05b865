#include "engine/platform/sdl/SdlAudio.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/core/Log.h"

namespace engine {
namespace {
// Enough for a riffle of deals over a ringing victory; grown on demand, up to
// a bound so a runaway caller cannot exhaust the mixer.
constexpr int kFirstChannels = 16;
constexpr int kMaxChannels = 128;
}  // namespace

SdlAudio::SdlAudio(std::string assetsDir, const std::vector<std::string>& preload)
    : soundDir_(std::move(assetsDir) + "/Sound/") {
    // The subsystem count is shared with the window backend, so only audio
    // is started and stopped here.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Info("Sound: no audio device (", SDL_GetError(), "), playing silently");
        return;
    }
    // Small buffer: a card sound late by more than a frame or two feels wrong.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Info("Sound: no audio device (", Mix_GetError(), "), playing silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    channels_ = Mix_AllocateChannels(kFirstChannels);
    for (const std::string& name : preload) Preload(name);
}

SdlAudio::~SdlAudio() {
    stopping_ = true;
    if (loader_.joinable()) loader_.join();  // it may be reading one file
    if (!open_) return;
    Mix_HaltChannel(-1);  // no channel may still read a chunk freed below
    for (auto& [name, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::Chunk(const std::string& name) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = chunks_.find(name);
        if (it != chunks_.end()) return it->second;
    }
    std::lock_guard<std::mutex> reading(readMutex_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = chunks_.find(name);
        if (it != chunks_.end()) return it->second;  // read while this one waited
    }
    std::string path = soundDir_ + name + ".wav";
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    const std::string error = chunk ? std::string() : Mix_GetError();
    std::lock_guard<std::mutex> lock(mutex_);
    chunks_.emplace(name, chunk);
    if (!chunk) Log::Warning("Sound: cannot read ", path, " (", error, ")");
    return chunk;
}

bool SdlAudio::Preload(const std::string& name) { return open_ && Chunk(name) != nullptr; }

void SdlAudio::PreloadAhead(std::vector<std::string> names) {
    if (!open_ || loader_.joinable()) return;
    loader_ = std::thread([this, names = std::move(names)] {
        // The lowest priority: the frames go first.
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
        for (const std::string& name : names) {
            if (stopping_) return;
            Chunk(name);
        }
    });
}

int SdlAudio::Loaded() const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const auto& [name, chunk] : chunks_) n += chunk != nullptr;
    return n;
}

void SdlAudio::Play(const std::string& name) {
    if (!open_) return;
    Mix_Chunk* chunk = Chunk(name);
    if (!chunk) return;
    int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0 && channels_ < kMaxChannels) {
        // Every channel busy: add more rather than cut off or drop an effect.
        channels_ = Mix_AllocateChannels(std::min(channels_ * 2, kMaxChannels));
        channel = Mix_PlayChannel(-1, chunk, 0);
    }
    if (channel < 0) Log::Debug("Sound: all ", channels_, " channels busy, ", name, " dropped");
}

int SdlAudio::Playing() const { return open_ ? Mix_Playing(-1) : 0; }

}  // namespace engine
