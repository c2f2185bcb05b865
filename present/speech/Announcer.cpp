/*
 * Turns announcement text into a log entry and, where a speech server answers, into speech. Say is
 * the way in: it drops text while the setting is off, queues the rest for TakeSpoken, and looks
 * for a back end when none has been looked up yet. That back end wraps a client library loaded at
 * run time, so without it the queue and the debug log still work. A voice given through SetVoice
 * takes the place of the lookup.
 */
#include "present/speech/Announcer.h"

#include <dlfcn.h>

#include <map>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "player/PlayerPrefsHelper.h"
#include "player/PrefsKey.h"
#include "present/i18n/I18NManager.h"

namespace {

// speech-dispatcher's client library, opened by name so that a machine
// without it still runs the game (silently).
class SpeechDispatcherVoice : public Announcer::Voice {
public:
    static std::unique_ptr<SpeechDispatcherVoice> Open() {
        void* lib = dlopen("libspeechd.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return nullptr;
        auto v = std::unique_ptr<SpeechDispatcherVoice>(new SpeechDispatcherVoice(lib));
        // spd_set_language is not among the required functions, since Speak can do without it. An
        // early return from here on destroys v, and its destructor closes the library again.
        if (!v->open_ || !v->say_ || !v->close_ || !v->cancel_) return nullptr;
        // SPD_MODE_SINGLE = 0: one connection, no threads of ours.
        v->conn_ = v->open_("spider", "main", nullptr, 0);
        if (!v->conn_) return nullptr;
        return v;
    }
    ~SpeechDispatcherVoice() override {
        // The connection has to end before dlclose, because close_ points into the library's code.
        if (conn_ && close_) close_(conn_);
        dlclose(lib_);
    }
    void Speak(const std::string& text, const std::string& language) override {
        // A newer announcement replaces one still being spoken. SPD_TEXT = 3.
        cancel_(conn_);
        // The language is sent only when it differs from the last one sent on this connection.
        if (language != language_ && setLanguage_) {
            setLanguage_(conn_, language.c_str());
            language_ = language;
        }
        say_(conn_, 3, text.c_str());
    }

private:
    using OpenFn = void* (*)(const char*, const char*, const char*, int);
    using SayFn = int (*)(void*, int, const char*);
    using ConnFn = void (*)(void*);
    using CancelFn = int (*)(void*);
    using SetLanguageFn = int (*)(void*, const char*);
    explicit SpeechDispatcherVoice(void* lib) : lib_(lib) {
        open_ = reinterpret_cast<OpenFn>(dlsym(lib, "spd_open"));
        say_ = reinterpret_cast<SayFn>(dlsym(lib, "spd_say"));
        close_ = reinterpret_cast<ConnFn>(dlsym(lib, "spd_close"));
        cancel_ = reinterpret_cast<CancelFn>(dlsym(lib, "spd_cancel"));
        setLanguage_ = reinterpret_cast<SetLanguageFn>(dlsym(lib, "spd_set_language"));
    }
    void* lib_;
    void* conn_ = nullptr;
    OpenFn open_ = nullptr;
    SayFn say_ = nullptr;
    ConnFn close_ = nullptr;
    CancelFn cancel_ = nullptr;
    SetLanguageFn setLanguage_ = nullptr;  // optional: the server's default voice otherwise
    std::string language_;
};

}  // namespace

Announcer& Announcer::Instance() { return engine::World::Get<Announcer>(); }

bool Announcer::Enabled() { return PlayerPrefsHelper::GetInt(PrefsKey::Setting_SpokenPlay, 0) == 1; }

void Announcer::SetEnabled(bool on) { PlayerPrefsHelper::SaveInt(PrefsKey::Setting_SpokenPlay, on ? 1 : 0); }

void Announcer::Say(const std::string& text) {
    if (!Enabled() || text.empty()) return;
    spoken_.push_back(text);
    engine::Log::Debug("[Announcer] ", text);
    // The flag is tested rather than voice_, so a failed lookup is not repeated at each
    // announcement.
    if (!voiceLookedUp_) OpenDefaultVoice();
    if (voice_) voice_->Speak(text, VoiceLanguage(I18NManager::Instance().GetLanguage()));
}

std::string Announcer::VoiceLanguage(const std::string& gameLanguage) {
    static const std::map<std::string, std::string> kCodes{
        {"ChineseSimplified", "zh"}, {"ChineseTraditional", "zh"}, {"English", "en"},    {"French", "fr"},
        {"German", "de"},            {"Korean", "ko"},             {"Portuguese", "pt"}, {"Russian", "ru"},
        {"Spanish", "es"},           {"Japanese", "ja"},           {"Indonesian", "id"}, {"Filipino", "fil"},
        {"Malay", "ms"},
    };
    const auto it = kCodes.find(gameLanguage);
    return it == kCodes.end() ? "en" : it->second;
}

std::vector<std::string> Announcer::TakeSpoken() {
    std::vector<std::string> out;
    // The swap empties the queue as it is handed over, so no text is returned twice.
    out.swap(spoken_);
    return out;
}

void Announcer::SetVoice(std::unique_ptr<Voice> voice) {
    voice_ = std::move(voice);
    // A null voice clears the flag, and the next accepted text runs the default lookup again.
    voiceLookedUp_ = voice_ != nullptr;
}

void Announcer::OpenDefaultVoice() {
    // Set before the early return below, so a lookup that is skipped or fails also counts as done.
    voiceLookedUp_ = true;
    // Tests and the driver never reach for a speech server.
    if (std::getenv("SPIDER_NO_SPEECH")) return;
    voice_ = SpeechDispatcherVoice::Open();
    if (!voice_) engine::Log::Info("[Announcer] no speech server: announcements are only logged");
}
