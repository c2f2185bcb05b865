// Spoken play: what the table says to a player who cannot see it. Every
// announcement goes through here; a log of what was said is kept for the
// automation driver and the tests, and a speech back end (speech-dispatcher,
// loaded at run time so the game runs without it) speaks it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"

class Announcer {
public:
    // Where spoken text goes besides the log.
    class Voice {
    public:
        virtual ~Voice() = default;
        // `language` is an ISO 639 code ("en", "de", "zh"...) of the text.
        virtual void Speak(const std::string& text, const std::string& language) = 0;
    };

    static Announcer& Instance();
    static constexpr engine::World::Place kWorldPlace{"the announcer", engine::World::Floor::Present,
                                                      engine::World::Kind::Game};

    // Off by default: the accessibility setting turns it on.
    static bool Enabled();
    static void SetEnabled(bool on);

    // Speaks (when enabled) and logs the text, in the game's language.
    void Say(const std::string& text);
    // The ISO 639 code a voice needs for one of the game's languages ("en" when unknown).
    static std::string VoiceLanguage(const std::string& gameLanguage);
    // What was said since the last call, oldest first.
    std::vector<std::string> TakeSpoken();

    // A voice of the caller's (tests); none restores the default lookup.
    void SetVoice(std::unique_ptr<Voice> voice);

private:
    void OpenDefaultVoice();
    std::unique_ptr<Voice> voice_;
    bool voiceLookedUp_ = false;
    std::vector<std::string> spoken_;
};
