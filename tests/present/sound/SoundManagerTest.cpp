// The sound effects: the packaged files, the generator that made them, the
// SDL device with and without audio hardware, and the sound setting.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/platform/sdl/SdlAudio.h"
#include "engine/store/PlayerPrefs.h"
#include "player/SettingManager.h"
#include "present/sound/SoundManager.h"
#include "support/ResetWorld.h"

namespace {

namespace fs = std::filesystem;

fs::path AssetsDir() { return fs::path(SPIDER_SOURCE_DIR) / "assets"; }
fs::path SoundFile(const fs::path& dir, const std::string& name) { return dir / (name + ".wav"); }

std::vector<std::string> AllNames() { return {SoundRes::audioFileList.begin(), SoundRes::audioFileList.end()}; }

struct Wav {
    std::string error;  // empty when the file is a valid PCM WAV
    int channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;  // interleaved
    double Seconds() const { return channels && rate ? double(samples.size()) / channels / rate : 0.0; }
};

uint32_t Le(const std::string& s, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}

// Walks the RIFF chunks rather than assuming the 44-byte layout, as a
// player would.
Wav ReadWav(const fs::path& path) {
    Wav wav;
    std::ifstream in(path, std::ios::binary);
    std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (d.size() < 12 || d.compare(0, 4, "RIFF") || d.compare(8, 4, "WAVE")) return wav.error = "not RIFF/WAVE", wav;
    if (Le(d, 4, 4) != d.size() - 8) return wav.error = "RIFF size disagrees with the file size", wav;
    bool fmt = false, data = false;
    for (size_t at = 12; at + 8 <= d.size();) {
        std::string id = d.substr(at, 4);
        size_t size = Le(d, at + 4, 4), body = at + 8;
        if (body + size > d.size()) return wav.error = "chunk " + id + " runs past the end", wav;
        if (id == "fmt ") {
            if (size < 16 || Le(d, body, 2) != 1) return wav.error = "not PCM", wav;
            wav.channels = static_cast<int>(Le(d, body + 2, 2));
            wav.rate = static_cast<int>(Le(d, body + 4, 4));
            wav.bits = static_cast<int>(Le(d, body + 14, 2));
            if (Le(d, body + 12, 2) != unsigned(wav.channels * wav.bits / 8) ||
                Le(d, body + 8, 4) != unsigned(wav.rate * wav.channels * wav.bits / 8))
                return wav.error = "inconsistent block align or byte rate", wav;
            fmt = true;
        } else if (id == "data") {
            if (!fmt) return wav.error = "data before fmt", wav;
            if (wav.bits != 16) return wav.error = "not 16-bit", wav;
            if (size % (2 * wav.channels)) return wav.error = "partial sample frame", wav;
            for (size_t i = 0; i < size; i += 2) wav.samples.push_back(static_cast<int16_t>(Le(d, body + i, 2)));
            data = true;
        }
        at = body + size + (size & 1);
    }
    if (!fmt || !data) wav.error = "missing fmt or data chunk";
    return wav;
}

TEST(SoundFilesTest, EveryEffectIsAShortAudibleCleanPcmWav) {
    uintmax_t total = 0;
    for (const std::string& name : AllNames()) {
        SCOPED_TRACE(name);
        fs::path path = SoundFile(AssetsDir() / "Sound", name);
        ASSERT_TRUE(fs::exists(path)) << path;
        total += fs::file_size(path);
        Wav wav = ReadWav(path);
        ASSERT_EQ(wav.error, "");
        EXPECT_TRUE(wav.channels == 1 || wav.channels == 2);
        EXPECT_TRUE(wav.rate == 22050 || wav.rate == 44100) << wav.rate;
        EXPECT_GE(wav.Seconds(), 0.05);
        EXPECT_LE(wav.Seconds(), 1.2);
        ASSERT_FALSE(wav.samples.empty());

        int peak = 0;
        double energy = 0.0;
        for (int16_t s : wav.samples) {
            peak = std::max(peak, std::abs(int(s)));
            energy += double(s) * s;
        }
        double rms = std::sqrt(energy / wav.samples.size()) / 32768.0;
        EXPECT_GT(peak, 32768 / 4) << "too quiet to hear over the game";
        EXPECT_GT(rms, 0.02) << "mostly silence";
        EXPECT_LT(peak, 32767) << "clipped";
        // An effect that starts or stops away from zero clicks at each end.
        EXPECT_LT(std::abs(int(wav.samples.front())), 330);
        EXPECT_LT(std::abs(int(wav.samples.back())), 330);
    }
    EXPECT_LT(total, 1u << 20) << "the effects are committed: keep them small";
}

TEST(SoundFilesTest, NoTwoEffectsShareTheirSound) {
    std::vector<std::pair<std::string, std::vector<int16_t>>> all;
    for (const std::string& name : AllNames())
        all.emplace_back(name, ReadWav(SoundFile(AssetsDir() / "Sound", name)).samples);
    for (size_t a = 0; a < all.size(); ++a)
        for (size_t b = a + 1; b < all.size(); ++b)
            EXPECT_NE(all[a].second, all[b].second) << all[a].first << " and " << all[b].first;
}

#ifdef SOUNDGEN_PATH
// The committed files must be what the generator in the tree writes, or a
// recipe change was left unregenerated.
TEST(SoundFilesTest, MatchWhatTheGeneratorWritesNow) {
    fs::path dir = fs::path(::testing::TempDir()) / ("soundgen_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::string command = std::string("\"") + SOUNDGEN_PATH + "\" \"" + dir.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const std::string& name : AllNames()) {
        SCOPED_TRACE(name);
        Wav fresh = ReadWav(SoundFile(dir, name)), committed = ReadWav(SoundFile(AssetsDir() / "Sound", name));
        ASSERT_EQ(fresh.error, "");
        ASSERT_EQ(fresh.samples.size(), committed.samples.size());
        EXPECT_EQ(fresh.rate, committed.rate);
        // One step of rounding is allowed for a different maths library.
        int worst = 0;
        for (size_t i = 0; i < fresh.samples.size(); ++i)
            worst = std::max(worst, std::abs(int(fresh.samples[i]) - int(committed.samples[i])));
        EXPECT_LE(worst, 1);
    }
    fs::remove_all(dir);
}
#endif

// Captures log lines and restores the audio globals the tests touch.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetWorld();
        // The reader thread logs too.
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& text) {
            std::lock_guard<std::mutex> hold(linesMutex);
            lines.emplace_back(level, text);
        });
    }
    void TearDown() override {
        engine::Log::SetSink({});
        testing_support::ResetWorld();
        unsetenv("SDL_AUDIODRIVER");
    }
    // What was warned of or reported as an error, for a failure's message.
    std::string Complaints() const {
        std::lock_guard<std::mutex> hold(linesMutex);
        std::string all;
        for (const auto& [level, text] : lines)
            if (level == engine::LogLevel::Warning || level == engine::LogLevel::Error) all += text + "\n";
        return all;
    }
    int Count(engine::LogLevel level) const {
        std::lock_guard<std::mutex> hold(linesMutex);
        return static_cast<int>(
            std::count_if(lines.begin(), lines.end(), [level](auto& l) { return l.first == level; }));
    }
    // SDL's silent driver still mixes in real time, so effects stay "playing"
    // for their length as on a sound card.
    static void UseSilentDriver() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
    static void UseMissingDriver() { setenv("SDL_AUDIODRIVER", "no_such_audio_driver", 1); }

    mutable std::mutex linesMutex;
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
};

TEST_F(SoundManagerTest, WithoutAudioHardwareEverythingIsSilentAndNothingFails) {
    UseMissingDriver();
    auto device = std::make_unique<engine::SdlAudio>(AssetsDir().string(), AllNames());
    engine::SdlAudio& sdl = *device;
    EXPECT_FALSE(sdl.Available());
    EXPECT_FALSE(sdl.Preload(SoundRes::victory));

    engine::Audio::SetDevice(std::move(device));
    for (int round = 0; round < 3; ++round)
        for (const char* name : SoundRes::audioFileList) SoundManager::Instance().PlaySound(name);
    EXPECT_EQ(sdl.Playing(), 0);
    // The headless driver still sees every request.
    EXPECT_EQ(engine::Audio::TakeRequested().size(), 3 * SoundRes::audioFileList.size());
    EXPECT_EQ(Count(engine::LogLevel::Info), 1) << "one line says sound is off, then quiet";
    EXPECT_EQ(Count(engine::LogLevel::Warning) + Count(engine::LogLevel::Error), 0) << Complaints();
}

TEST_F(SoundManagerTest, EffectsOverlapEvenBeyondTheFirstChannels) {
    UseSilentDriver();
    engine::SdlAudio sdl(AssetsDir().string());
    ASSERT_TRUE(sdl.Available());
    for (const std::string& name : AllNames()) EXPECT_TRUE(sdl.Preload(name)) << name << " rejected by SDL_mixer";

    // Different effects and the same effect again: none cuts off another.
    sdl.Play(SoundRes::victory);
    sdl.Play(SoundRes::new_record);
    sdl.Play(SoundRes::victory);
    EXPECT_EQ(sdl.Playing(), 3);

    // A burst larger than the mixer's first allocation still sounds whole.
    for (int i = 0; i < 37; ++i) sdl.Play(SoundRes::victory);
    EXPECT_EQ(sdl.Playing(), 40);
    EXPECT_EQ(Count(engine::LogLevel::Warning) + Count(engine::LogLevel::Error), 0) << Complaints();
}

// Read ahead on a thread of their own: every effect is there before its
// first request, requests meanwhile still sound, and nothing is read twice.
TEST_F(SoundManagerTest, EffectsReadAheadAreAllThereAndPlay) {
    UseSilentDriver();
    engine::SdlAudio sdl(AssetsDir().string());
    ASSERT_TRUE(sdl.Available());
    const std::vector<std::string> names = AllNames();
    sdl.PreloadAhead(names);
    sdl.Play(SoundRes::victory);  // perhaps read here, perhaps there: one copy kept
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (sdl.Loaded() < static_cast<int>(names.size()) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(sdl.Loaded(), static_cast<int>(names.size()));
    sdl.Play(SoundRes::undo);
    EXPECT_GE(sdl.Playing(), 1);
    EXPECT_EQ(Count(engine::LogLevel::Warning) + Count(engine::LogLevel::Error), 0) << Complaints();
}

// Gone while reading ahead: the reading stops first.
TEST_F(SoundManagerTest, ADeviceGoneWhileReadingAheadStopsCleanly) {
    UseSilentDriver();
    std::vector<std::string> many;
    for (int i = 0; i < 50; ++i)
        for (const std::string& name : AllNames()) many.push_back(name);
    auto sdl = std::make_unique<engine::SdlAudio>(AssetsDir().string());
    sdl->PreloadAhead(many);
    sdl.reset();
    EXPECT_EQ(Count(engine::LogLevel::Warning) + Count(engine::LogLevel::Error), 0) << Complaints();
}

TEST_F(SoundManagerTest, AMissingFileIsReportedOnceAndPlaysNothing) {
    UseSilentDriver();
    fs::path empty = fs::path(::testing::TempDir()) / ("no_sounds_" + std::to_string(::getpid()));
    engine::SdlAudio sdl(empty.string());
    ASSERT_TRUE(sdl.Available());
    EXPECT_FALSE(sdl.Preload(SoundRes::undo));
    sdl.Play(SoundRes::undo);
    sdl.Play(SoundRes::undo);
    EXPECT_EQ(sdl.Playing(), 0);
    ASSERT_EQ(Count(engine::LogLevel::Warning), 1);
    EXPECT_NE(lines.back().second.find("undo.wav"), std::string::npos) << lines.back().second;
}

TEST_F(SoundManagerTest, TheSoundSettingDecidesAtEveryRequest) {
    struct Recorder : engine::AudioDevice {
        explicit Recorder(std::vector<std::string>* out) : out_(out) {}
        void Play(const std::string& name) override { out_->push_back(name); }
        std::vector<std::string>* out_;
    };
    std::vector<std::string> played;
    engine::Audio::SetDevice(std::make_unique<Recorder>(&played));
    SoundManager& sound = SoundManager::Instance();

    sound.PlaySound(SoundRes::place_card);  // on by default
    EXPECT_EQ(played, std::vector<std::string>{SoundRes::place_card});

    // Off (0, or anything but 1): not even the dialog slides are heard or recorded.
    for (int off : {0, 2, -1}) {
        SettingManager::Instance().SetSound(off);
        sound.PlaySound(SoundRes::main_menu_slide_in);
        sound.PlaySound(SoundRes::main_menu_slide_out);
        sound.PlaySound(SoundRes::card_error);
    }
    EXPECT_EQ(played.size(), 1u);
    EXPECT_EQ(engine::Audio::TakeRequested(), std::vector<std::string>{SoundRes::place_card});

    SettingManager::Instance().SetSound(1);
    sound.PlaySound(SoundRes::undo);
    EXPECT_EQ(played.back(), SoundRes::undo);
}

}  // namespace
