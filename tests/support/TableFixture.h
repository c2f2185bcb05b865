// A fresh table for rules tests: new engine clock, bus, store and registry,
// a canvas with a card table, and one variant installed and laid out.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/scene/Canvas.h"
#include "engine/store/PlayerPrefs.h"
#include "player/EventManager.h"
#include "player/MsgType.h"
#include "player/PlayerPrefsHelper.h"
#include "player/PrefsKey.h"
#include "player/SettingManager.h"
#include "rules/Brisko.h"
#include "rules/Card.h"
#include "rules/GameLogicState.h"
#include "rules/GameScore.h"
#include "rules/MovingCards.h"
#include "rules/RecordList.h"
#include "rules/ShareData.h"
#include "rules/Spider.h"
#include "rules/Stack.h"
#include "rules/TableSetup.h"
#include "support/Arrange.h"
#include "support/ResetWorld.h"

namespace testing_support {

// Clears every process-wide piece the table code touches.
inline void FreshWorld(int screenW = 720, int screenH = 1280) {
    ResetWorld();
    engine::Device::SetScreenSize(screenW, screenH);
    engine::Log::SetMinLevel(engine::LogLevel::Warning);
}

// Records the names posted on the game bus.
struct BusRecorder {
    std::vector<std::string> names;
    BusRecorder() {
        EventManager::Instance().AddObserver([this](const Message& m) { names.push_back(m.name); });
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (auto& s : names) n += (s == name);
        return n;
    }
};

class TableTest : public ::testing::Test {
protected:
    void TearDown() override {
        canvas.reset();
        ResetWorld();
        engine::Log::SetMinLevel(engine::LogLevel::Info);
    }

    // Installs the variant at `difficulty` (the saved difficulty decides the suits).
    template <typename Variant>
    Variant* Install(int difficulty, bool landscape = false) {
        FreshWorld(landscape ? 1280 : 720, landscape ? 720 : 1280);
        PlayerPrefsHelper::SetInt(PrefsKey::GameData_Difficulty, difficulty);
        canvas = std::make_unique<engine::Canvas>();
        canvas->SetScreenSize(engine::Device::ScreenWidth(), engine::Device::ScreenHeight());
        int rw = ShareData::GetReferenceScreenWidth(), rh = ShareData::GetReferenceScreenHeight();
        canvas->SetReferenceResolution(landscape ? rh : rw, landscape ? rw : rh);
        ShareData::SetGameTableSize(landscape ? 3 : 1, {});
        table = canvas->CreateChild<engine::Node>("GameCardTable");
        dragLayer = canvas->CreateChild<engine::Node>("GameMoveCardParent");
        return static_cast<Variant*>(InstallTable(std::make_unique<Variant>(), table, dragLayer, landscape));
    }

    // Puts the cards on the deal pile in deal order (the last id ends on top).
    void FillDealPile(const std::vector<int>& order) {
        Stack* deal = ShareData::currentGame->GetDealStack();
        for (Stack* s : ShareData::stacks) s->Reset();
        for (int id : order) {
            Card* c = ShareData::cards[id];
            c->stack = nullptr;
            deal->AddCard(c);
            c->SetActive(true);
        }
        deal->UpdateSpacing(false);
    }

    static std::vector<int> IdentityOrder(int n) {
        std::vector<int> v(n);
        for (int i = 0; i < n; ++i) v[i] = i;
        return v;
    }

    // Frames of 1/60 s until no routine, tween or automatic play is left (at most `seconds`).
    void RunUntilQuiet(double seconds = 20) {
        auto& e = engine::Engine::Current();
        engine::Micros end = e.Now() + engine::SecondsToMicros(seconds);
        while (e.Now() < end) {
            e.RunFrames(1);
            bool moving = false;
            for (Card* c : ShareData::cards) moving |= (c && !c->IsIdel());
            if (!moving && !ShareData::currentGame->isAutoPlay && e.scheduler.Count() == 0 && e.tweens.ActiveCount() == 0)
                return;
        }
    }

    void Arrange(const std::vector<std::pair<int, std::vector<int>>>& piles) { ArrangeTable(piles); }

    Stack* S(int id) const { return ShareData::stacks[id]; }
    Card* C(int id) const { return ShareData::cards[id]; }

    std::unique_ptr<engine::Canvas> canvas;
    engine::Node* table = nullptr;
    engine::Node* dragLayer = nullptr;
};

}  // namespace testing_support
