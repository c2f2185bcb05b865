// The services layer in this process against a spider-services the test
// starts: fresh singletons, an in-memory store, the packaged configuration
// table, and frames on the virtual clock that wait (in real time, with a
// deadline) for network answers before each frame, so virtual times are exact.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/store/PlayerPrefs.h"
#include "services/AdConfig.h"
#include "services/AdLogicManager.h"
#include "services/AdSdk.h"
#include "services/net/ServicesConnection.h"
#include "services/util/Messenger.h"
#include "support/ServicesServerProcess.h"

namespace testing_support {

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetMinLevel(engine::LogLevel::Error);
        Reset();
        engine::PlayerPrefs::UseMemory();
        engine::Resources::SetAssetRoot(SPIDER_ASSETS_DIR);
        // Players outside the consent regions unless a test says otherwise.
        engine::PlayerPrefs::SetString("Services_Region", "US");
        services::ServicesConnection::Instance().connectTimeoutSeconds = 0.5;
        AdLogicManager::SetDataDir(gameDir.path);
    }
    void TearDown() override {
        Reset();
        engine::Log::SetSink({});
        engine::Log::SetMinLevel(engine::LogLevel::Info);
    }
    static void Reset() {
        AdLogicManager::ResetServices();
        services::Messenger::Reset();
        engine::Engine::Reset();
    }

    // The server's content: the packaged table's formats, each with a house advertisement.
    void ServeAds(double duration = 5) {
        const std::string d = std::to_string(duration);
        server.Content().Write("ads.json", R"({"banner":[{"id":"b1","duration":)" + d +
                                               R"(}],"interstitial":[{"id":"i1","duration":)" + d +
                                               R"(}],"rewarded_video":[{"id":"v1","duration":)" + d +
                                               R"(}],"rewarded_interstitial":[{"id":"r1","duration":)" + d +
                                               R"(}],"app_open":[{"id":"o1","duration":)" + d + "}]}");
    }
    void ServeConfig(const std::string& valuesJson, int version = 1) {
        server.Content().Write("config.json",
                               "{\"version\":" + std::to_string(version) + ",\"values\":" + valuesJson + "}");
    }
    void Connect(const std::string& url) { services::ServicesConnection::Instance().Configure(url, ServicesServerProcess::KEY); }
    void StartServices() { AdLogicManager::Instance().InitWithCmpCheck(false, true, false); }

    // Waits until no request is in flight, at most a few seconds of real time.
    static void Settle() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!services::ServicesConnection::Instance().Idle() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    static void Frames(double seconds) {
        auto& e = engine::Engine::Current();
        const engine::Micros end = e.Now() + engine::SecondsToMicros(seconds);
        while (e.Now() < end) {
            Settle();
            e.Frame(e.NextStandardDelta());
        }
    }
    // Frames until `done` holds, at most `seconds` of game time.
    template <typename F>
    static bool FramesUntil(F done, double seconds = 30) {
        auto& e = engine::Engine::Current();
        const engine::Micros end = e.Now() + engine::SecondsToMicros(seconds);
        while (!done()) {
            if (e.Now() >= end) return false;
            Settle();
            e.Frame(e.NextStandardDelta());
        }
        return true;
    }
    static double Now() { return engine::Engine::Current().NowSeconds(); }

    // Every facade event with its game time.
    struct Seen {
        AdBase::AdEvent event;
        double at;
    };
    std::vector<Seen> events;
    void RecordEvents() {
        services::Messenger::AddListener<AdBase*, AdBase::AdEvent>(
            AdSdk::MESSAGE_ADSDK_EVENT, [this](AdBase*, AdBase::AdEvent e) { events.push_back({e, Now()}); });
    }
    std::vector<double> TimesOf(AdBase::AdEvent e) const {
        std::vector<double> t;
        for (auto& s : events)
            if (s.event == e) t.push_back(s.at);
        return t;
    }

    ServicesServerProcess server;
    TempDir gameDir{"services-game"};
};

}  // namespace testing_support
