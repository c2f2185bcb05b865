// The options, languages, statistics and mode screens, the message boxes, the
// toast and the rate question in the running game, pressed as a finger does.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/scene/Text.h"
#include "flow/GameLogic.h"
#include "player/DataStatistics.h"
#include "player/MsgType.h"
#include "player/PlayerPrefsHelper.h"
#include "player/PrefsKey.h"
#include "rules/GameScore.h"
#include "rules/Stack.h"
#include "services/RateController.h"
#include "present/i18n/I18NManager.h"
#include "ui/views/ToggleGroupExtension.h"
#include "ui/views/UILanguages.h"
#include "ui/views/UIMessageBox.h"
#include "ui/views/UIOption.h"
#include "ui/views/UIRate.h"
#include "ui/views/UIStatistics.h"
#include "ui/views/UIToast.h"
#include "support/ViewsFixture.h"

namespace {

using views_test::ViewsApp;

// Shared base of the screen tests below. It adds a way into the options dialog and a way to read a
// caption by view and field name to what ViewsApp offers.
class Settings : public ViewsApp {
protected:
    // Menu, then the options button; the dialog has slid in.
    void OpenOptions() {
        // The messages are cleared last, so a test that goes on from here counts just what its own
        // presses post. A failed ASSERT leaves this helper, not the test that called it.
        Click("UIMenu", "optionButton");
        Quiet();
        ASSERT_TRUE(Views().IsShown("UIOption"));
        messages.clear();
    }
    std::string TextOf(const std::string& view, const std::string& field) {
        // A missing field or one that is not a Text gives a null pointer here, and the placeholder
        // makes the comparison fail instead of crashing the test.
        auto* t = dynamic_cast<engine::Text*>(FieldOf(view, field));
        return t ? t->text : "<none>";
    }
};

struct SwitchCase {
    const char* field;
    const char* key;
    int after;            // the stored value after one press
    const char* message;  // what the press posts; empty: nothing
};
// Takes the screen helpers from Settings and the table row from WithParamInterface, since Settings
// is itself a plain fixture without parameters.
class OptionSwitch : public Settings, public testing::WithParamInterface<SwitchCase> {};

// Each row starts from a fresh launch, so the expected value is that of one press on the default
// setting. Hint and sound start on and therefore go to 0.
TEST_P(OptionSwitch, StoresItsSettingAndSendsItsMessage) {
    const SwitchCase& c = GetParam();
    Launch();
    OpenOptions();
    // Opening shows the stored values and changes nothing.
    EXPECT_TRUE(messages.empty()) << messages.front();
    Click("UIOption", c.field);
    Quiet();
    // The default of -1 tells a key that was not written from a stored 0.
    EXPECT_EQ(PlayerPrefsHelper::GetInt(c.key, -1), c.after);
    const std::vector<std::string> settingMessages{MsgType::UI_Setting_AutoHint_Changed,
                                                   MsgType::UI_Setting_Orientation_Changed};
    // Both messages are counted for each row, so a switch that posts the other one's message fails
    // as well.
    for (const std::string& m : settingMessages) EXPECT_EQ(Count(m), m == c.message ? 1 : 0) << m;
}
// Each row names its control by field path; the index in brackets picks one switch of the
// orientation group.
INSTANTIATE_TEST_SUITE_P(
    Switches, OptionSwitch,
    testing::Values(SwitchCase{"hintToggle", PrefsKey::Setting_AutoHint, 0, MsgType::UI_Setting_AutoHint_Changed},
                    SwitchCase{"soundToggle", PrefsKey::Setting_Sound, 0, ""},
                    SwitchCase{"orientationToggle[1]", PrefsKey::Setting_Orientation, 1, MsgType::UI_Setting_Orientation_Changed},
                    SwitchCase{"orientationToggle[2]", PrefsKey::Setting_Orientation, 2, MsgType::UI_Setting_Orientation_Changed},
                    // The orientation already stored: no change, no message.
                    SwitchCase{"orientationToggle[0]", PrefsKey::Setting_Orientation, 0, ""}),
    [](const testing::TestParamInfo<SwitchCase>& p) {
        std::string n = p.param.field;
        // GoogleTest does not accept brackets in a test name, so "orientationToggle[1]" becomes
        // "orientationToggle1". The digit stays and keeps the three orientation rows distinct. The
        // cast is needed because isalnum is undefined for negative char values.
        std::erase_if(n, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); });
        return n;
    });

// Two presses bring the stored value back to 1 but still post two messages, one for each change.
// The second part presses orientation 1 and checks its effect on the screen as well as the state
// of the switch group.
TEST_F(Settings, ASwitchPressedTwiceComesBackAndTheOrientationTurnsTheScreen) {
    Launch();
    OpenOptions();
    Click("UIOption", "hintToggle");
    Click("UIOption", "hintToggle");
    Quiet();
    EXPECT_EQ(PlayerPrefsHelper::GetInt(PrefsKey::Setting_AutoHint, -1), 1);
    EXPECT_EQ(Count(MsgType::UI_Setting_AutoHint_Changed), 2);
    Click("UIOption", "orientationToggle[1]");
    Quiet();
    EXPECT_TRUE(Views().isLandscape);
    // The choice stays one: the other two are off.
    auto* option = Views().GetUIView<ui::UIOption>();
    // The first active index being 1 does not rule out a later switch that is also on, while a
    // switch 0 left on would already have given 0.
    EXPECT_EQ(option->orientationToggle->GetFirstActiveToggleIndex(), 1);
    EXPECT_FALSE(option->orientationToggle->toggleGroup[0]->isOn);
}

// One mode from its place in the list to the deal it must produce. Place, stored mode and
// difficulty are three separate numbers and must not be mixed up.
struct ModeCase {
    int item;        // entry of the mode list, top first
    int mode;        // GameSelected stored
    int difficulty;  // the deal's
    size_t piles;
    size_t suits;
};
class ModeChoice : public Settings, public testing::WithParamInterface<ModeCase> {};

// Choosing a mode stores it and renames it in the options at once. The cards follow with the next
// new game, so the deal is checked after the start box has been used.
TEST_P(ModeChoice, TwoPressesFromTheMenuThenTheNextNewGameDealsIt) {
    const ModeCase& c = GetParam();
    Launch();
    OpenOptions();
    Click("UIOption", "modeButton");
    Quiet();
    ASSERT_TRUE(Views().IsShown("UIModelSelect"));
    // The press both chooses the entry and closes the list; there is no separate confirm button.
    Click("UIModelSelect", "difficultyItems[" + std::to_string(c.item) + "].selectedButton");
    Quiet();
    EXPECT_FALSE(Views().IsShown("UIModelSelect"));
    EXPECT_EQ(PlayerPrefsHelper::GetInt(PrefsKey::Setting_GameSelected, 0), c.mode);
    EXPECT_EQ(TextOf("UIOption", "modeText"),
              I18NManager::Instance().GetSuitTitleByGameSelected(static_cast<GameSelected>(c.mode)).value());
    host->RunSeconds(1.6);  // the mode's tip goes by itself
    host->Back();
    Quiet();
    Click("UIMenu", "startButton");
    Quiet();
    Click("UIStartGameBox", "newGameButton");
    Quiet();
    ASSERT_NE(GameLogic::Current(), nullptr);
    EXPECT_EQ(GameLogic::Current()->GetDiffculty(), c.difficulty);
    EXPECT_EQ(static_cast<int>(GameManager::Instance().gameSelected), c.mode);
    EXPECT_EQ(ShareData::stacks.size(), c.piles);
    std::set<int> colours;
    // A set drops repeated values, so its size is the number of different suits among all dealt
    // cards.
    for (Card* card : ShareData::cards) colours.insert(card->Color);
    EXPECT_EQ(colours.size(), c.suits);
}
// The second entry shows why place and mode are kept apart: item 1 stores mode 5 and deals
// difficulty 11. Modes 1 and 5 lay out 17 piles, the other three 23.
INSTANTIATE_TEST_SUITE_P(Modes, ModeChoice,
                         testing::Values(ModeCase{0, 1, 10, 17, 1}, ModeCase{1, 5, 11, 17, 2}, ModeCase{2, 2, 1, 23, 1},
                                         ModeCase{3, 3, 2, 23, 2}, ModeCase{4, 4, 4, 23, 4}),
                         [](const testing::TestParamInfo<ModeCase>& p) { return "Mode" + std::to_string(p.param.mode); });

// One press must store the language, post one message and redraw texts in three places: the
// options' title, the texts set by code, and a caption of the menu beneath.
TEST_F(Settings, TheLanguageSwitchesWhenItsScreenClosesAndEveryOpenViewIsRedrawn) {
    Launch();
    OpenOptions();
    Click("UIOption", "languageButton");
    Quiet();
    ASSERT_TRUE(Views().IsShown("UILanguages"));
    // The list is a None dialog: the options stay shown beneath it.
    EXPECT_TRUE(Views().IsShown("UIOption"));
    // The entries are looked up by language id, not by position, so the order of the list does not
    // matter here.
    Click("UILanguages", "itemDict[German].selectedButton");
    Quiet();
    EXPECT_FALSE(Views().IsShown("UILanguages"));
    EXPECT_EQ(Count(MsgType::UI_Setting_Language_Changed), 1);
    EXPECT_EQ(PlayerPrefsHelper::GetString(PrefsKey::Setting_Language, ""), "German");
    // Captions of the open dialog and of the bars, and names written in code.
    auto* option = Views().GetUIView<ui::UIOption>();
    auto* title = dynamic_cast<engine::Text*>(option->FindByName("TopBar")->FindByName("Title"));
    EXPECT_EQ(title->text, "Optionen");
    EXPECT_EQ(TextOf("UIOption", "languageText"), "Deutsch");
    // This line ties the text to its key; the next one pins the German words, as the first would
    // also hold if both sides were left untranslated.
    EXPECT_EQ(TextOf("UIOption", "modeText"), I18NManager::Instance().Localize("option.Classics_Easy"));
    EXPECT_EQ(TextOf("UIOption", "modeText"), "Klassisch · 1 Farbe");
    auto* hint = dynamic_cast<engine::Text*>(FieldOf("UIMenu", "hitButton")->FindByName("Caption"));
    EXPECT_EQ(hint->text, "Tipp");
}

// Covers the two other ways out of the list: pressing the language already in use, which posts
// nothing, and the back key, which applies whatever is selected at that moment.
TEST_F(Settings, TheLanguageInUseClosesTheListSilentlyAndTheBackKeyStillSwitches) {
    Launch();
    OpenOptions();
    Click("UIOption", "languageButton");
    Quiet();
    Click("UILanguages", "itemDict[English].selectedButton");
    Quiet();
    EXPECT_FALSE(Views().IsShown("UILanguages"));
    EXPECT_EQ(Count(MsgType::UI_Setting_Language_Changed), 0);
    Click("UIOption", "languageButton");
    Quiet();
    // A pick is kept while the list is open; leaving by the back key switches too.
    Views().GetUIView<ui::UILanguages>()->currentSelectedId = "Japanese";
    // The selection was set directly because a press on an entry would have closed the list before
    // the back key could be tried.
    host->Back();
    Quiet();
    EXPECT_EQ(I18NManager::Instance().GetLanguage(), "Japanese");
    EXPECT_EQ(Count(MsgType::UI_Setting_Language_Changed), 1);
    EXPECT_TRUE(Views().IsShown("UIOption"));
}

// ---- statistics ----

class StatisticsScreen : public Settings {
protected:
    // The statistics are reached through the start box, so both views have to settle before the
    // screen can be checked.
    void OpenStatistics() {
        Click("UIMenu", "startButton");
        Quiet();
        Click("UIStartGameBox", "statisticsButton");
        Quiet();
        ASSERT_TRUE(Views().IsShown("UIStatistics"));
    }
    // Finds a block by its difficulty number, which is also its object name. It gives null while
    // the screen does not exist or has no such block.
    ui::UIStatisticsItem* Block(int difficulty) {
        auto* s = Views().GetUIView<ui::UIStatistics>();
        return s ? dynamic_cast<ui::UIStatisticsItem*>(s->gridTrans->FindByName(std::to_string(difficulty))) : nullptr;
    }
};

// The figures are entered before the screen opens. Difficulty 2 gets two wins and a loss between
// them; difficulty 10 stays empty to show what a block without games looks like.
TEST_F(StatisticsScreen, ShowsFiveBlocksInOrderWithEachDifficultysFigures) {
    Launch();
    DataStatistics& stats = PlayerManager::Instance().GetStatistics();
    stats.UpdateStatistics(2, true, 150, 900, 412);
    // The loss carries zeros for steps, score and time. It must raise the game count alone: the
    // best step stays 120 and the best time 412, not 0.
    stats.UpdateStatistics(2, false, 0, 0, 0);
    stats.UpdateStatistics(2, true, 120, 700, 500);
    OpenStatistics();
    auto* screen = Views().GetUIView<ui::UIStatistics>();
    std::vector<std::string> order;
    for (auto& child : screen->gridTrans->Children()) order.push_back(child->Name());
    // The order is by number. Sorted as text, 10 and 11 would come before 2.
    EXPECT_EQ(order, (std::vector<std::string>{"1", "2", "4", "10", "11"}));
    ui::UIStatisticsItem* two = Block(2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->suitTitleText->text, I18NManager::Instance().Localize("option.Classics_Expert"));
    EXPECT_EQ(two->gameTimeText->text, "3");
    EXPECT_EQ(two->winText->text, "2");
    // The expected text is worked out by the same type from difficulty 2, three games and two
    // wins, so the rounding is not repeated here.
    EXPECT_EQ(two->winRateText->text, (SuitStatistics{2, 3, 2}.WinRateText()));
    EXPECT_EQ(two->bestStepText->text, "120");
    EXPECT_EQ(two->bestScoreText->text, "900");
    // The total adds the two wins, 900 + 700, while the best score is the larger of them.
    EXPECT_EQ(two->totalScoreText->text, "1600");
    EXPECT_EQ(two->bestTimeText->text, GameScore::TimeString(412));
    // No games played must give 0%, so the rate may not divide by the game count without a check.
    EXPECT_EQ(Block(10)->winRateText->text, "0%");
    EXPECT_EQ(Block(10)->suitTitleText->text, I18NManager::Instance().Localize("option.Brisko1"));
}

// Goes through the question twice. After Cancel both the block and the stored figure still say 1;
// after OK both say 0, which shows that the open screen is redrawn without being reopened.
TEST_F(StatisticsScreen, ResetAsksFirstAndOnlyYesClearsTheFigures) {
    Launch();
    PlayerManager::Instance().GetStatistics().UpdateStatistics(1, true, 100, 500, 60);
    OpenStatistics();
    Click("UIStatistics", "resetButton");
    Quiet();
    ASSERT_TRUE(Views().IsShown("UIMessageBoxYN"));
    EXPECT_EQ(TextOf("UIMessageBoxYN", "contentText"), I18NManager::Instance().Localize("statistice.resetConfirm"));
    Click("UIMessageBoxYN", "cancelButton");
    Quiet();
    EXPECT_FALSE(Views().IsShown("UIMessageBoxYN"));
    EXPECT_EQ(Block(1)->winText->text, "1");
    EXPECT_EQ(PlayerManager::Instance().GetStatistics().GetSuitStatisticsWin(1), 1);
    Click("UIStatistics", "resetButton");
    Quiet();
    Click("UIMessageBoxYN", "okButton");
    Quiet();
    EXPECT_EQ(PlayerManager::Instance().GetStatistics().GetSuitStatisticsWin(1), 0);
    EXPECT_EQ(Block(1)->winText->text, "0");
    EXPECT_EQ(Block(1)->bestScoreText->text, "0");
    // And it is stored so.
    EXPECT_NE(PlayerPrefsHelper::GetString(PrefsKey::Player_Statistics, "").find("\"gameWin\":0"), std::string::npos);
}

// ---- message boxes ----

struct BoxCase {
    ui::UIMessageBoxStyle style;
    const char* press;  // okButton, cancelButton, or "back"
    int ok, cancel;     // callbacks run
};
class MessageBox : public Settings, public testing::WithParamInterface<BoxCase> {};

// The callbacks wait until the box has closed. They are counted by reference, so a double press or
// a swapped pair of buttons shows up in the two totals.
TEST_P(MessageBox, EachButtonCallsBackItsOwnFunctionOnceTheBoxHasClosed) {
    const BoxCase& c = GetParam();
    Launch();
    int ok = 0, cancel = 0;
    ui::UIMessageBox::Show(c.style, "Sure?", [&] { ++ok; }, [&] { ++cancel; });
    Quiet();
    // Each style has its own view template, so the name for all later lookups comes from the
    // style.
    const std::string name = ui::UIMessageBox::TemplateName(c.style);
    ASSERT_TRUE(Views().IsShown(name));
    EXPECT_EQ(TextOf(name, "contentText"), "Sure?");
    // OK alone has no second button.
    EXPECT_EQ(FieldOf(name, "cancelButton") == nullptr, c.style == ui::UIMessageBoxStyle::OK);
    if (std::string(c.press) == "back") host->Back();
    else Click(name, c.press);
    // After the back key the second press goes to OK, which must not bring back a callback that
    // the back key has skipped. The std::string makes this a comparison of text, not of pointers.
    Click(name, c.press == std::string("back") ? "okButton" : c.press);  // a second press while it closes does nothing
    // 0.3 seconds is still within the closing movement; Quiet then lets it finish and the callback
    // run.
    host->RunSeconds(0.3);
    EXPECT_EQ(ok + cancel, 0) << "called back before the box had closed";
    Quiet();
    EXPECT_FALSE(Views().IsShown(name));
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(cancel, c.cancel);
}
// In both two-button styles okButton leads to the first callback and cancelButton to the second.
// Leaving by the back key runs neither.
INSTANTIATE_TEST_SUITE_P(Styles, MessageBox,
                         testing::Values(BoxCase{ui::UIMessageBoxStyle::OK, "okButton", 1, 0},
                                         BoxCase{ui::UIMessageBoxStyle::YN, "okButton", 1, 0},
                                         BoxCase{ui::UIMessageBoxStyle::YN, "cancelButton", 0, 1},
                                         BoxCase{ui::UIMessageBoxStyle::NY, "okButton", 1, 0},
                                         BoxCase{ui::UIMessageBoxStyle::NY, "cancelButton", 0, 1},
                                         BoxCase{ui::UIMessageBoxStyle::YN, "back", 0, 0}));

// The cast makes a value outside the enum's three styles. Show must ignore it and leave just the
// two views that are up after launch.
TEST_F(Settings, NoStyleOutsideTheThreeOpensABox) {
    Launch();
    ui::UIMessageBox::Show(static_cast<ui::UIMessageBoxStyle>(3), "x", nullptr, nullptr);
    Quiet();
    EXPECT_EQ(::UIManager::Instance().ShownViews(), (std::vector<std::string>{"UITop", "UIMenu"}));
}

// Runs the question twice, since declining it once must not stop the back key from asking again.
// The quit request appears after OK and not before.
TEST_F(Settings, TheBackKeyWithNothingOpenAsksBeforeQuitting) {
    Launch();
    host->Back();
    Quiet();
    ASSERT_TRUE(Views().IsShown("KivQuitWindow"));
    EXPECT_EQ(TextOf("KivQuitWindow", "contentText"), I18NManager::Instance().Localize("quit.confirm"));
    // The game was saved before the question.
    EXPECT_EQ(PlayerPrefsHelper::GetInt(PrefsKey::GameData_State, -1), static_cast<int>(GameLogic::Current()->state));
    Click("KivQuitWindow", "cancelButton");
    Quiet();
    EXPECT_FALSE(engine::Device::QuitRequested());
    host->Back();
    Quiet();
    Click("KivQuitWindow", "okButton");
    Quiet();
    EXPECT_TRUE(engine::Device::QuitRequested());
}

struct AskCase {
    const char* button;
    const char* message;
};
class AskFirst : public Settings, public testing::WithParamInterface<AskCase> {};

// The question depends on the game state at the moment of the press: Started goes straight on,
// Playing asks first. The same sequence runs for both buttons of the start box.
TEST_P(AskFirst, DuringAGameInProgressTheBoxAsksAndOnlyYesGoesOn) {
    Launch();
    // Messages are cleared after the start box has opened and before its button is pressed, so the
    // counts cover that button and what follows it.
    auto press = [&] {
        Click("UIMenu", "startButton");
        Quiet();
        messages.clear();
        Click("UIStartGameBox", GetParam().button);
        Quiet();
    };
    // Dealt but not played: no question.
    GameLogic::Current()->SetGameState(GameState::Started);
    press();
    EXPECT_FALSE(Views().IsShown("UIMessageBoxYN"));
    EXPECT_EQ(Count(GetParam().message), 1);
    // The state is set by hand, which saves playing a move and works for any deal.
    GameLogic::Current()->SetGameState(GameState::Playing);
    press();
    ASSERT_TRUE(Views().IsShown("UIMessageBoxYN"));
    EXPECT_EQ(Count(GetParam().message), 0);
    Click("UIMessageBoxYN", "cancelButton");
    Quiet();
    EXPECT_EQ(Count(GetParam().message), 0);
    // Declining must leave the running game as it was, so the next press meets the same question
    // again.
    EXPECT_EQ(GameLogic::Current()->state, GameState::Playing);
    press();
    Click("UIMessageBoxYN", "okButton");
    Quiet();
    EXPECT_EQ(Count(GetParam().message), 1);
}
INSTANTIATE_TEST_SUITE_P(Buttons, AskFirst,
                         testing::Values(AskCase{"newGameButton", MsgType::UI_Menu_NewGame},
                                         AskCase{"replayButton", MsgType::UI_Menu_Replay}),
                         [](const testing::TestParamInfo<AskCase>& p) { return std::string(p.param.button); });

// Measures the clock in three stretches: running, covered by the options, and running again. The
// last part repeats the measure under a toast.
TEST_F(Settings, TheClockStopsWhileADialogCoversTheTable) {
    Launch();
    // Index 22 is the last of the 23 piles of a classic deal.
    ClickAt(engine::ScreenRectOf(*ShareData::stacks[22]).Center());  // a deal from the stock starts the clock
    Quiet();
    ASSERT_EQ(GameLogic::Current()->state, GameState::Playing);
    host->RunSeconds(3);
    const auto before = ShareData::gameScore->GetTime();
    // Three seconds are run but two are asked for, which leaves room for a second that is not yet
    // complete.
    EXPECT_GE(before, 2);
    OpenOptions();
    // Read after the dialog has settled, because the clock may still run while it slides in. From
    // here on the value has to stay exactly the same.
    const auto covered = ShareData::gameScore->GetTime();
    host->RunSeconds(5);
    EXPECT_EQ(ShareData::gameScore->GetTime(), covered);
    host->Back();
    Quiet();
    host->RunSeconds(3);
    EXPECT_GE(ShareData::gameScore->GetTime(), covered + 2);
    // A toast does not stop it.
    const auto beforeToast = ShareData::gameScore->GetTime();
    // The toast is given 5 seconds so that it is still up during the whole 3 seconds measured.
    ui::UIToast::Show("tip", 5);
    host->RunSeconds(3);
    EXPECT_GE(ShareData::gameScore->GetTime(), beforeToast + 2);
}

// ---- toast and rate ----

TEST_F(Settings, AToastHidesByItselfAndTheEarlierScheduleHidesALaterText) {
    // Timeline: the first toast is due to hide at 1.5 seconds. The second text arrives at 1.0 and
    // asks for 3.0, yet at 1.6 the toast is gone because the earlier schedule still counts.
    Launch();
    int gone = 0;
    ui::UIToast::Show("first", 1.5f, [&] { ++gone; });
    host->RunSeconds(1.0);
    EXPECT_TRUE(Views().IsShown("UIToast"));
    // This opening passes no callback and so replaces the first one's; that is why the counter
    // stays at 0 when the toast hides.
    ui::UIToast::Show("second", 3.0f);
    EXPECT_EQ(TextOf("UIToast", "messageText"), "second");
    host->RunSeconds(0.6);
    EXPECT_FALSE(Views().IsShown("UIToast")) << "the first schedule ran out";
    EXPECT_EQ(gone, 0) << "the callback is the latest opening's";
    // A toast opened by a text alone shows it for the default time.
    ::UIManager::Instance().Show("UIToast", std::string("plain"));
    host->RunSeconds(1.4);
    EXPECT_TRUE(Views().IsShown("UIToast"));
    EXPECT_EQ(TextOf("UIToast", "messageText"), "plain");
    host->RunSeconds(1.0);
    EXPECT_FALSE(Views().IsShown("UIToast"));
}

TEST(ToastText, IsCutAtThreeHundredSixteenBitUnitsWithoutSplittingACharacter) {
    // A text of 301 units loses its last one, while one of exactly 300 passes unchanged.
    EXPECT_EQ(ui::UIToast::CutToUnits(std::string(301, 'a'), 300), std::string(300, 'a'));
    EXPECT_EQ(ui::UIToast::CutToUnits(std::string(300, 'a'), 300), std::string(300, 'a'));
    // "é" is one unit in two bytes; a sign beyond the basic plane takes two units.
    std::string accents;
    for (int i = 0; i < 301; ++i) accents += "é";
    // 300 units of two bytes each make 600 bytes, which shows that the limit is not counted in
    // bytes.
    EXPECT_EQ(ui::UIToast::CutToUnits(accents, 300).size(), 600u);
    const std::string face = "\xF0\x9F\x98\x80";
    // 299 + 2 would be 301 units, so the sign is dropped whole and 299 remain. With 298 letters it
    // just fits, and the "b" after it is cut.
    EXPECT_EQ(ui::UIToast::CutToUnits(std::string(299, 'a') + face, 300), std::string(299, 'a'));
    EXPECT_EQ(ui::UIToast::CutToUnits(std::string(298, 'a') + face + "b", 300), std::string(298, 'a') + face);
}

// Opening the question already marks the game as rated, before a star is pressed. The flag is
// therefore reset ahead of each opening, so that a later true can come from that opening.
TEST_F(Settings, TheThirdStarRatesThreeAndTheCallbackRunsOnceClosed) {
    Launch();
    RateController::Instance().SetRated(false);
    int after = 0;
    ui::UIRate::Show([&] { ++after; });
    Quiet();
    EXPECT_TRUE(RateController::Instance().IsRated()) << "asked counts as rated";
    // Indexes start at 0, so stars[2] is the third star. It lights itself and the two before it,
    // and the stored rating is 3.
    Click("UIRate", "stars[2]");
    auto* rate = Views().GetUIView<ui::UIRate>();
    std::vector<bool> lit;
    for (engine::Button* s : rate->stars) lit.push_back(s->FindByName("Selected")->ActiveSelf());
    EXPECT_EQ(lit, (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(RateController::Instance().LastStars(), 3);
    // No Quiet after the press, as it would run past the closing: the callback is still pending
    // after 0.6 seconds and has run by 0.8.
    host->RunSeconds(0.6);
    EXPECT_EQ(after, 0);
    host->RunSeconds(0.2);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(Views().IsShown("UIRate"));
    // Closed without a star: still asked, still called back, stars unlit at the next opening.
    RateController::Instance().SetRated(false);
    // The view pointer taken earlier is used again after this opening, so the test relies on the
    // view being kept and reused, with its stars reset.
    ui::UIRate::Show([&] { ++after; });
    Quiet();
    EXPECT_FALSE(rate->stars[0]->FindByName("Selected")->ActiveSelf());
    Click("UIRate", "closeButton");
    Quiet();
    EXPECT_EQ(after, 2);
    EXPECT_TRUE(RateController::Instance().IsRated());
}

// ---- switches ----

TEST(ToggleGroup, OneChoiceReportedByIndexOnlyWhenASwitchTurnsOn) {
    ui::ToggleGroupExtension group("group");
    std::vector<ui::UIToggle*> toggles;
    // A switch's index is its place in the order of Add, so creation and adding go together in one
    // loop.
    for (int i = 0; i < 3; ++i) {
        toggles.push_back(group.CreateChild<ui::UIToggle>("t" + std::to_string(i), ""));
        group.Add(toggles.back());
    }
    std::vector<int> told;
    group.AddListener([&](int index) { told.push_back(index); });
    // No switch is on at first, and -1 stands for that.
    EXPECT_EQ(group.GetFirstActiveToggleIndex(), -1);
    group.SetToggleOn(1);
    EXPECT_EQ(told, (std::vector<int>{1}));
    // The press turns 2 on and 1 off, but a single index is reported: the switch going off stays
    // silent.
    toggles[2]->Click();
    EXPECT_EQ(told, (std::vector<int>{1, 2}));
    EXPECT_FALSE(toggles[1]->isOn);
    // Pressing the choice that is on keeps it on and says nothing.
    toggles[2]->Click();
    EXPECT_TRUE(toggles[2]->isOn);
    EXPECT_EQ(told.size(), 2u);
    // The group has indexes 0 to 2, so 3 is ignored: the choice stays at 2 and no listener is
    // called.
    group.SetToggleOn(3);  // past the end
    EXPECT_EQ(group.GetFirstActiveToggleIndex(), 2);
    EXPECT_EQ(told.size(), 2u);
}

}  // namespace
