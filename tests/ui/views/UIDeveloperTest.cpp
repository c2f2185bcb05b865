// The developer entry on the calendar's three unmarked buttons and the
// developer panel, in the running game.
#include <gtest/gtest.h>

#include "engine/platform/Device.h"
#include "engine/scene/Button.h"
#include "flow/GameLogic.h"
#include "ui/views/DevHelper.h"
#include "ui/views/UDMessageBox.h"
#include "ui/views/UIDeveloper.h"
#include "ui/views/UIMenu.h"
#include "support/ProgressFixture.h"

namespace {

using views_test::ProgressApp;

// Taps, clicks and frames of the running game decide here whether the developer mode comes on, and
// the panel's own switches are then tried on the table. OpenCalendar has to come before Enter,
// because the code is tapped on UIDaily. The outcome is read from three places: the mode in
// SettingManager, the messages posted and the views shown. Tests that are not about the code set
// the mode directly and show UIDeveloper themselves. Where stored data matters, it is written
// between Open and Launch.
class UIDeveloperTest : public ProgressApp {
protected:
    // A failed ASSERT leaves only this helper, not the test that called it, so the test's later
    // steps still run.
    void OpenCalendar() {
        Click("UIMenu", "dailyButton");
        Quiet();
        ASSERT_TRUE(Shown("UIDaily"));
    }
    // Taps the pieces ("1", "2", "3") on the calendar's buttons, a frame apart.
    void Enter(const std::string& pieces) {
        // Each character completes a button's name, so '3' clicks devInputCodeBtn3. An empty
        // string taps nothing and only lets the game settle.
        for (char p : pieces) {
            Click("UIDaily", std::string("devInputCodeBtn") + p);
            host->Frame();
        }
        Quiet();
    }
    // Needs a launched game, since the menu view is used without a null check.
    bool DevButtonShown() { return Views().GetUIView<ui::UIMenu>()->devButton->ActiveSelf(); }
};

TEST_F(UIDeveloperTest, TheCodeOpensThePanelAndTheModeLastsUntilTheAppEnds) {
    Launch();
    OpenCalendar();
    EXPECT_FALSE(DevButtonShown());
    Enter(ui::DevHelper::OpenCode());
    EXPECT_TRUE(Posted(MsgType::UI_Menu_GM));
    EXPECT_TRUE(SettingManager::IsDeveloperMode());
    EXPECT_TRUE(Shown("UIDeveloper"));
    EXPECT_FALSE(Shown("UIDaily"));
    EXPECT_TRUE(DevButtonShown());
    // A new start of the app begins with the mode off.
    host->Pause();
    // The old app is gone before the world restarts, and Launch builds the next one, so the last
    // two checks read a second start and not the first.
    host.reset();
    testing_support::RestartWorld();
    Launch();
    EXPECT_FALSE(SettingManager::IsDeveloperMode());
    EXPECT_FALSE(DevButtonShown());
}

struct CodeCase {
    const char* name;
    std::string before;  // pieces tapped before the code
    double pause;        // seconds between them and the code
    // Expected value for the mode, the message and the panel alike; the calendar is expected to
    // show the opposite.
    bool opens;
};
class UIDeveloperCodeTest : public UIDeveloperTest, public ::testing::WithParamInterface<CodeCase> {};

// The full, correct code is tapped in every case, and only what precedes it differs. With "2"
// tapped first, a check that looked at just the latest taps would open the panel, while this test
// wants it to stay closed.
TEST_P(UIDeveloperCodeTest, AWrongPieceSpoilsTheCodeUntilAPauseOfFiveSeconds) {
    const CodeCase& c = GetParam();
    Launch();
    OpenCalendar();
    Enter(c.before);
    host->RunSeconds(c.pause);
    Enter(ui::DevHelper::OpenCode());
    EXPECT_EQ(SettingManager::IsDeveloperMode(), c.opens);
    EXPECT_EQ(Posted(MsgType::UI_Menu_GM), c.opens);
    EXPECT_EQ(Shown("UIDeveloper"), c.opens);
    EXPECT_EQ(Shown("UIDaily"), !c.opens);
}
// The pauses of 4.5 and 5.1 seconds lie on either side of the five-second limit. In the last case
// three taps are left standing for 6 seconds and must not count towards the code that follows.
INSTANTIATE_TEST_SUITE_P(Codes, UIDeveloperCodeTest,
                         ::testing::Values(CodeCase{"Right", "", 0, true},
                                           CodeCase{"WrongPieceFirst", "2", 0, false},
                                           CodeCase{"WrongPieceThenShortPause", "2", 4.5, false},
                                           CodeCase{"WrongPieceThenLongPause", "2", 5.1, true},
                                           CodeCase{"HalfACodeThenLongPause", "132", 6, true}),
                         [](const ::testing::TestParamInfo<CodeCase>& p) { return std::string(p.param.name); });

TEST_F(UIDeveloperTest, TheCodeIsASettingAndADamagedOneCountsAsNotSet) {
    Open();
    struct Case {
        const char* stored;
        const char* code;
    };
    // One stored code is usable. The others fall back to the default: "1234" has four pieces,
    // "12a31" holds a letter and "123123" has six pieces.
    for (Case c : {Case{"33112", "33112"}, Case{"1234", ui::DevHelper::DEFAULT_OPEN_CODE},
                   Case{"12a31", ui::DevHelper::DEFAULT_OPEN_CODE}, Case{"123123", ui::DevHelper::DEFAULT_OPEN_CODE}}) {
        engine::PlayerPrefs::SetString(PrefsKey::Setting_DeveloperCode, c.stored);
        EXPECT_EQ(ui::DevHelper::OpenCode(), c.code) << c.stored;
    }
    // The loop ends with the damaged "123123" stored, so the usable code has to be written again
    // before the launch.
    engine::PlayerPrefs::SetString(PrefsKey::Setting_DeveloperCode, "33112");
    engine::PlayerPrefs::Save();
    Launch();
    OpenCalendar();
    // With a code of its own stored, the game must no longer accept the default one.
    Enter(ui::DevHelper::DEFAULT_OPEN_CODE);
    EXPECT_FALSE(SettingManager::IsDeveloperMode());
    // The default code just tapped counts as wrong pieces; 6 seconds pass the limit, so the next
    // entry starts afresh.
    host->RunSeconds(6);
    Enter("33112");
    EXPECT_TRUE(SettingManager::IsDeveloperMode());
}

TEST_F(UIDeveloperTest, APauseInsideTheCodeSpoilsIt) {
    Launch();
    OpenCalendar();
    const std::string code = ui::DevHelper::OpenCode();
    Enter(code.substr(0, 2));
    // Longer than five seconds, so the first two pieces no longer count and the remainder alone is
    // not the code.
    host->RunSeconds(5.5);
    Enter(code.substr(2));
    EXPECT_FALSE(SettingManager::IsDeveloperMode());
}

TEST_F(UIDeveloperTest, TheSwitchesActOnTheTableOnlyInDeveloperMode) {
    Launch();
    // Stored on but the mode is off: a deal does not win.
    SettingManager::Instance().SetDeveloperWin(0);
    PressStock();
    Quiet();
    EXPECT_FALSE(GameLogic::Current()->isWin);
    // Put back to off, so that the win at the end can come only from the click on the panel's
    // switch.
    SettingManager::Instance().SetDeveloperWin(1);

    OpenCalendar();
    Enter(ui::DevHelper::OpenCode());
    auto* panel = Views().GetUIView<ui::UIDeveloper>();
    ASSERT_TRUE(panel && Shown("UIDeveloper"));
    EXPECT_EQ(panel->playInfoText->text,
              "牌局信息: 花色 " + std::to_string(GameLogic::Current()->diffculty) + ", 关卡编号 " +
                  std::to_string(GameLogic::Current()->levelCode));
    // The index of the toggle is the value stored: 0 is on and 1 is off.
    Click("UIDeveloper", "winToggle[0]");
    Click("UIDeveloper", "moveCardToggle[0]");
    EXPECT_EQ(SettingManager::Instance().GetDeveloperWin(), 0);
    EXPECT_EQ(SettingManager::Instance().GetDeveloperMoveCard(), 0);
    // Not clicked, so it must keep its value while the two other switches change.
    EXPECT_EQ(SettingManager::Instance().GetDeveloperPlayCard(), 1);
    EXPECT_TRUE(ShareData::IsDeveloperMoveCard());
    Click("UIDeveloper", "moveCardToggle[1]");
    EXPECT_FALSE(ShareData::IsDeveloperMoveCard());
    Click("UIDeveloper", "closeButton");
    Quiet();
    // The same press as at the start of the test, where it did not win; now both the mode and the
    // switch are on.
    PressStock();
    Quiet();
    EXPECT_TRUE(GameLogic::Current()->isWin);
    EXPECT_TRUE(Shown("UIGameComplete"));
}

TEST_F(UIDeveloperTest, SolveAsksForThePlaybackOnlyWhereThePlaybackRuns) {
    for (bool editor : {false, true}) {
        Launch();
        engine::Device::SetDeveloperEditor(editor);
        SettingManager::SetDeveloperMode(true);
        ::UIManager::Instance().Show("UIDeveloper");
        Quiet();
        // Forgets earlier messages, so that Posted answers for this click alone.
        messages.clear();
        Click("UIDeveloper", "autoPlayButton");
        Quiet();
        EXPECT_EQ(Posted(MsgType::Game_AutoPlay), editor) << editor;
        // Where the playback runs, the panel gets out of its way; elsewhere it stays open.
        EXPECT_EQ(Shown("UIDeveloper"), !editor) << editor;
        // Each pass starts from a new world, so the mode set in the first cannot reach the second.
        host.reset();
        ResetWorld();
    }
}

TEST_F(UIDeveloperTest, TheInformationLineSaysNoneWithoutAGame) {
    Launch();
    GameLogic::Current()->SetGameState(GameState::UnStart);
    SettingManager::SetDeveloperMode(true);
    ::UIManager::Instance().Show("UIDeveloper");
    Quiet();
    EXPECT_EQ(Views().GetUIView<ui::UIDeveloper>()->playInfoText->text, "牌局信息: 无");
}

TEST_F(UIDeveloperTest, ClearingProgressAsksFirstAndThenEmptiesTheRecords) {
    Open();
    PrepareWins(7);
    PrepareMonth(2026, 12, {1, 2});
    Launch();
    SettingManager::SetDeveloperMode(true);
    ::UIManager::Instance().Show("UIDeveloper");
    Quiet();
    Click("UIDeveloper", "resetDataButton");
    Quiet();
    ASSERT_TRUE(Shown("UIMessageBoxYN"));
    const auto* box = std::any_cast<ui::UDMessageBox>(::UIManager::Instance().LastData("UIMessageBoxYN"));
    // The pointer form of any_cast gives null on another type instead of throwing, so the view's
    // own data is tried only when the first lookup finds no box.
    if (!box) box = std::any_cast<ui::UDMessageBox>(&Views().GetUIView("UIMessageBoxYN")->data);
    ASSERT_TRUE(box && box->okCallback);
    EXPECT_FALSE(box->message.empty());
    // Nothing is cleared before the answer.
    EXPECT_EQ(PlayerManager::Instance().GetStatistics().GetTotalWin(), 7);
    EXPECT_TRUE(engine::PlayerPrefs::HasKey(PrefsKey::Player_Statistics));
    // Runs the answer directly instead of clicking the button, so this test covers what yes does
    // and not how the box closes.
    box->okCallback();
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(PrefsKey::Player_Daily_TotoalCrown));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(PrefsKey::Player_GameToday));
    EXPECT_EQ(PlayerManager::Instance().GetStatistics().GetTotalWin(), 0);
    EXPECT_EQ(PlayerManager::Instance().GetDaily().TotalCrown(), 0);
    // A later save writes the cleared records, not the old ones.
    PlayerManager::Instance().GetStatistics().Save();
    // A second object loaded from storage shows what Save wrote, not what the manager holds in
    // memory.
    DataStatistics stored;
    stored.Load();
    EXPECT_EQ(stored.GetTotalWin(), 0);
}

}  // namespace
