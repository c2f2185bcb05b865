#include "present/speech/Announcer.h"

#include <dlfcn.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "player/PlayerPrefsHelper.h"
#include "player/PrefsKey.h"

namespace {

// speech-dispatcher's client library, opened by name so that a machine
// without it still runs the game (silently).
class SpeechDispatcherVoice : public Announcer::Voice {
public:
    static std::unique_ptr<SpeechDispatcherVoice> Open() {
        void* lib = dlopen("libspeechd.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return nullptr;
        auto v = std::unique_ptr<SpeechDispatcherVoice>(new SpeechDispatcherVoice(lib));
        if (!v->open_ || !v->say_ || !v->close_ || !v->cancel_) return nullptr;
        // SPD_MODE_SINGLE = 0: one connection, no threads of ours.
        v->conn_ = v->open_("spider", "main", nullptr, 0);
        if (!v->conn_) return nullptr;
        return v;
    }
    ~SpeechDispatcherVoice() override {
        if (conn_ && close_) close_(conn_);
        dlclose(lib_);
    }
    void Speak(const std::string& text) override {
        // A newer announcement replaces one still being spoken. SPD_TEXT = 3.
        cancel_(conn_);
        say_(conn_, 3, text.c_str());
    }

private:
    using OpenFn = void* (*)(const char*, const char*, const char*, int);
    using SayFn = int (*)(void*, int, const char*);
    using ConnFn = void (*)(void*);
    using CancelFn = int (*)(void*);
    explicit SpeechDispatcherVoice(void* lib) : lib_(lib) {
        open_ = reinterpret_cast<OpenFn>(dlsym(lib, "spd_open"));
        say_ = reinterpret_cast<SayFn>(dlsym(lib, "spd_say"));
        close_ = reinterpret_cast<ConnFn>(dlsym(lib, "spd_close"));
        cancel_ = reinterpret_cast<CancelFn>(dlsym(lib, "spd_cancel"));
    }
    void* lib_;
    void* conn_ = nullptr;
    OpenFn open_ = nullptr;
    SayFn say_ = nullptr;
    ConnFn close_ = nullptr;
    CancelFn cancel_ = nullptr;
};

}  // namespace

Announcer& Announcer::Instance() { return engine::World::Get<Announcer>(); }

bool Announcer::Enabled() { return PlayerPrefsHelper::GetInt(PrefsKey::Setting_SpokenPlay, 0) == 1; }

void Announcer::SetEnabled(bool on) { PlayerPrefsHelper::SaveInt(PrefsKey::Setting_SpokenPlay, on ? 1 : 0); }

void Announcer::Say(const std::string& text) {
    if (!Enabled() || text.empty()) return;
    spoken_.push_back(text);
    engine::Log::Debug("[Announcer] ", text);
    if (!voiceLookedUp_) OpenDefaultVoice();
    if (voice_) voice_->Speak(text);
}

std::vector<std::string> Announcer::TakeSpoken() {
    std::vector<std::string> out;
    out.swap(spoken_);
    return out;
}

void Announcer::SetVoice(std::unique_ptr<Voice> voice) {
    voice_ = std::move(voice);
    voiceLookedUp_ = voice_ != nullptr;
}

void Announcer::OpenDefaultVoice() {
    voiceLookedUp_ = true;
    // Tests and the driver never reach for a speech server.
    if (std::getenv("SPIDER_NO_SPEECH")) return;
    voice_ = SpeechDispatcherVoice::Open();
    if (!voice_) engine::Log::Info("[Announcer] no speech server: announcements are only logged");
}
