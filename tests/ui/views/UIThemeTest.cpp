// The themes screen, the new-theme tip and the theme on the table, in the
// running game: applying, unlocking by won games, and the rewarded-video
// lock refused while no video is available.
#include <gtest/gtest.h>

#include "engine/resources/Resources.h"
#include "engine/scene/Button.h"
#include "present/i18n/I18NManager.h"
#include "ui/views/ThemeOrientation.h"
#include "ui/views/UDMessageBox.h"
#include "ui/views/UITheme.h"
#include "ui/views/UITipNewTheme.h"
#include "present/core/UIManager.h"
#include "engine/core/Log.h"
#include "support/ProgressFixture.h"

namespace {

using views_test::ProgressApp;

// Follows a theme from the list to the table. Tapping an open theme changes the stored id, the
// background and the backs and faces of the cards; tapping a locked one only brings a message.
// Other tests win games to cross the thresholds that unlock themes and then use the tip that
// offers the new one. Wins are prepared between Open and Launch, because loading already unlocks
// what the stored wins have earned.
class UIThemeTest : public ProgressApp {
protected:
    // Registers 4 x 4 x 2 = 32 sprites, from theme_thumb_1_1_1 to theme_thumb_4_4_2, all of the
    // same size.
    void SetUp() override {
        ProgressApp::SetUp();
        // The thumbnails' sheet as the artwork fills it (felt, back, face style).
        for (int felt = 1; felt <= 4; ++felt)
            for (int back = 1; back <= 4; ++back)
                for (int style = 1; style <= 2; ++style)
                    engine::Resources::RegisterSprite(
                        "Texture/theme_thumbnail",
                        "theme_thumb_" + std::to_string(felt) + "_" + std::to_string(back) + "_" + std::to_string(style),
                        {200, 260, ""});
    }
    ui::UITheme* OpenThemes() {
        Click("UIMenu", "themeButton");
        Quiet();
        return Views().GetUIView<ui::UITheme>();
    }
    // Looks the background up by its tag, because the node's name depends on the theme, as in
    // table_bg_2.
    static engine::Node* TableBg() { return GameManager::Instance().Scene().canvas->FindByTag("ThemeItem"); }
    // Every card shows this back and face style.
    static void ExpectCards(const std::string& back, int style) {
        // With no cards on the table the loop below would pass without having checked anything.
        ASSERT_FALSE(ShareData::cards.empty());
        for (Card* c : ShareData::cards) {
            // ASSERT stops at the first wrong card, so a wrong theme gives one failure and not one
            // for each card.
            ASSERT_EQ(c->cardBackImage->sprite, back);
            ASSERT_EQ(c->Style, style);
        }
    }
    // The id must be one the theme list holds, since the result is dereferenced at once.
    static int State(int id) { return PlayerManager::Instance().GetThemeList().GetTheme(id)->state; }
    // Gives the text of the open message box. When there is no box, or no UDMessageBox record for
    // it, a text in brackets comes back instead, so a failed comparison tells which of the two was
    // missing.
    std::string MessageShown() {
        if (!Shown("UIMessageBoxOK")) return "(no message box)";
        // The pointer form of any_cast gives nullptr for another type instead of throwing, so the
        // data held by the view itself can be tried next.
        const auto* box = std::any_cast<ui::UDMessageBox>(::UIManager::Instance().LastData("UIMessageBoxOK"));
        if (!box) box = std::any_cast<ui::UDMessageBox>(&Views().GetUIView("UIMessageBoxOK")->data);
        return box ? box->message : "(no record)";
    }
};

TEST_F(UIThemeTest, TheGridShowsEveryThemeWithItsLockAndTheOneInUse) {
    Launch();
    ui::UITheme* t = OpenThemes();
    ASSERT_NE(t, nullptr);
    const auto& themes = PlayerManager::Instance().GetThemeList().GetThemes();
    // Equal sizes here and a lookup by id for each theme below show that the grid has an item for
    // every theme and none besides.
    ASSERT_EQ(t->itemDict.size(), themes.size());
    for (const DataTheme& theme : themes) {
        ui::UIThemeItem* item = t->itemDict.at(theme.id);
        EXPECT_EQ(item->bgImage->sprite, theme.thumbnail);
        // Nothing has been chosen yet, so theme 1 is the one in use.
        EXPECT_EQ(item->inUsedGo->ActiveSelf(), theme.id == 1) << theme.id;
        // A theme has a single state, so the two locks exclude each other, and in any state other
        // than 1 and 2 both stay hidden.
        EXPECT_EQ(item->winTimeLock->ActiveSelf(), theme.state == 2) << theme.id;
        EXPECT_EQ(item->videoLock->ActiveSelf(), theme.state == 1) << theme.id;
    }
}

TEST_F(UIThemeTest, ATapAppliesTheThemeToTheTableAtOnceAndItSurvivesARestart) {
    Launch();
    // The look before the tap, so that back 2 and style 2 further down are known to come from it.
    ExpectCards("card_back_1", 1);
    OpenThemes();
    messages.clear();
    Click("UITheme", "itemDict[2].button");
    Quiet();
    EXPECT_EQ(Count(MsgType::UI_Theme), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(PrefsKey::Setting_ThemeId, 0), 2);
    EXPECT_TRUE(Views().GetUIView<ui::UITheme>()->itemDict.at(2)->inUsedGo->ActiveSelf());
    EXPECT_FALSE(Views().GetUIView<ui::UITheme>()->itemDict.at(1)->inUsedGo->ActiveSelf());
    // TableBg gives a plain node. The cast reaches the two bodies and also checks that the new
    // background is of the kind that can turn.
    auto* bg = dynamic_cast<ui::ThemeOrientation*>(TableBg());
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->Name(), "table_bg_2");
    EXPECT_TRUE(bg->portraitGo->ActiveSelf());
    EXPECT_FALSE(bg->landscapeGo->ActiveSelf());
    ExpectCards("card_back_2", 2);
    // The theme in use again: nothing changes, nothing is posted.
    messages.clear();
    Click("UITheme", "itemDict[2].button");
    Quiet();
    EXPECT_EQ(Count(MsgType::UI_Theme), 0);

    // Turned, the background shows its landscape body.
    GameManager::Instance().ChangeOrientationOnSetting(MyOrientation::Landscape);
    Quiet();
    EXPECT_TRUE(bg->landscapeGo->ActiveSelf());
    EXPECT_FALSE(bg->portraitGo->ActiveSelf());

    // A restart in order: pause, destroy the host, reset the world, launch again. Theme 2 can then
    // come only from what was stored.
    host->Pause();
    host.reset();
    ResetWorld();
    Launch();
    ASSERT_NE(TableBg(), nullptr);
    EXPECT_EQ(TableBg()->Name(), "table_bg_2");
    EXPECT_NE(dynamic_cast<ui::ThemeOrientation*>(TableBg()), nullptr);
    ExpectCards("card_back_2", 2);
}

TEST_F(UIThemeTest, LockedThemesSayHowTheyOpenAndTheVideoIsRefusedWithoutAVideo) {
    Launch();
    OpenThemes();
    Click("UITheme", "itemDict[5].button");
    Quiet();
    EXPECT_EQ(MessageShown(), I18NManager::Instance().Localize("menu.themeWinTip", 10));
    // Both sides of the check above come from the same Localize call, so it would not notice a
    // text that lacks the number. This one looks for the 10 itself.
    EXPECT_NE(MessageShown().find("10"), std::string::npos);
    EXPECT_EQ(State(5), DataTheme::kStateWinLocked);
    ::UIManager::Instance().Close();
    Quiet();

    messages.clear();
    Click("UITheme", "itemDict[4].button");
    Quiet();
    EXPECT_EQ(MessageShown(), I18NManager::Instance().Localize("menu.vedioAdUnavailable"));
    EXPECT_EQ(State(4), DataTheme::kStateVideoLocked);
    EXPECT_TRUE(Views().GetUIView<ui::UITheme>()->itemDict.at(4)->videoLock->ActiveSelf());
    // A refused video must leave no trace: nothing is added to the day's count, no tip opens, no
    // theme message is posted and the theme in use stays.
    EXPECT_EQ(PlayerManager::Instance().GetOneDayAdTimes(), 0);
    EXPECT_FALSE(Shown("UITipNewTheme"));
    EXPECT_EQ(Count(MsgType::UI_Theme), 0);
    // The fallback is 1, so an id that was never written also counts as theme 1 being in use.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(PrefsKey::Setting_ThemeId, 1), 1);
}

TEST_F(UIThemeTest, AWinThatReachesAThresholdUnlocksOneThemeWithItsTip) {
    Open();
    PrepareWins(9);  // the next win reaches 10: themes 3 (5 wins) and 5 (10 wins)
    Launch();
    // Loading opened theme 3 already (9 >= 5); theme 5 waits for the win.
    EXPECT_EQ(State(3), DataTheme::kStateAvailable);
    EXPECT_EQ(State(5), DataTheme::kStateWinLocked);
    WinNow();
    ASSERT_TRUE(Shown("UITipNewTheme"));
    EXPECT_EQ(State(5), DataTheme::kStateAvailable);
    auto* tip = Views().GetUIView<ui::UITipNewTheme>();
    EXPECT_EQ(tip->themeBg->sprite, PlayerManager::Instance().GetThemeList().GetTheme(5)->thumbnail);
    EXPECT_NE(engine::PlayerPrefs::GetString(PrefsKey::Setting_ThemeUnLockIds, "").find("5"), std::string::npos);
    // Closing the tip applies nothing; its apply button does.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(PrefsKey::Setting_ThemeId, 1), 1);
    messages.clear();
    Click("UITipNewTheme", "applyButton");
    Quiet();
    EXPECT_FALSE(Shown("UITipNewTheme"));
    EXPECT_EQ(Count(MsgType::UI_Theme), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(PrefsKey::Setting_ThemeId, 1), 5);
    // Theme 5 shares table_bg_2 with theme 2, so it is the card back and the face style that tell
    // the two apart.
    ExpectCards("card_back_4", 1);
    EXPECT_EQ(TableBg()->Name(), "table_bg_2");
}

TEST_F(UIThemeTest, ATipOpenedWithoutAThemeShowsTheOneInUseAndLooksUpNoEmptyName) {
    Launch();
    std::vector<std::string> warnings;
    // Warnings are let through and collected only while the tip opens, so the list holds nothing
    // from the launch.
    engine::Log::SetMinLevel(engine::LogLevel::Warning);
    engine::Log::SetSink([&](engine::LogLevel level, const std::string& text) {
        if (level >= engine::LogLevel::Warning) warnings.push_back(text);
    });
    ::UIManager::Instance().Show("UITipNewTheme");
    Quiet();
    // The sink refers to the local list, so it is removed before that list goes out of scope. The
    // log level is then set to None.
    engine::Log::SetSink({});
    engine::Log::SetMinLevel(engine::LogLevel::None);
    ASSERT_TRUE(Shown("UITipNewTheme"));
    auto* tip = Views().GetUIView<ui::UITipNewTheme>();
    // No theme was passed to Show, so the tip has to fall back on the current theme's thumbnail.
    EXPECT_EQ(tip->themeBg->sprite, PlayerManager::Instance().GetThemeList().GetCurrentTheme()->thumbnail);
    // The streamed part is evaluated only when the check fails, and then the list has a first
    // entry.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

TEST_F(UIThemeTest, TheTipsCloseButtonAppliesNothingAndAWinWithoutThresholdOpensNothing) {
    Open();
    // 4 wins are one short of the 5 that theme 3 needs, so loading leaves it locked. The next win
    // opens it, while theme 5 still waits for 10.
    PrepareWins(4);
    Launch();
    EXPECT_EQ(State(3), DataTheme::kStateWinLocked);
    WinNow();  // the fifth win
    ASSERT_TRUE(Shown("UITipNewTheme"));
    EXPECT_EQ(State(3), DataTheme::kStateAvailable);
    EXPECT_EQ(State(5), DataTheme::kStateWinLocked);
    Click("UITipNewTheme", "closeButton");
    Quiet();
    EXPECT_EQ(engine::PlayerPrefs::GetInt(PrefsKey::Setting_ThemeId, 1), 1);
    // Starts another game from the completion screen, so that the second WinNow ends a game of its
    // own.
    Click("UIGameComplete", "newGameButton");
    Quiet();
    // 6 wins reach only theme 3's threshold: no tip.
    WinNow();
    EXPECT_FALSE(Shown("UITipNewTheme"));
}

}  // namespace
