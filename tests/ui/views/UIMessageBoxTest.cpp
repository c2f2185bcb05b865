// The message boxes in the running game: each style's buttons, the question
// before leaving a game in progress, and the clock while a box covers the table.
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
#include "support/SettingsFixture.h"

namespace {

using views_test::SettingsApp;

// Message boxes are opened here directly through Show and by way of the start box, and the tests
// check when the answer takes effect. Local counters record the callbacks, and Count gives the
// number of messages posted. A box answers only after it has closed, so Quiet has to run before a
// result is read. The last test looks at the table beneath and compares the game clock with and
// without a dialog over it.
class UIMessageBoxTest : public SettingsApp {};

struct BoxCase {
    ui::UIMessageBoxStyle style;
    const char* press;  // okButton, cancelButton, or "back"
    // The back key expects 0 in both: it closes the box without an answer.
    int ok, cancel;     // callbacks run
};
class UIMessageBoxStyleTest : public UIMessageBoxTest, public testing::WithParamInterface<BoxCase> {};

TEST_P(UIMessageBoxStyleTest, EachButtonCallsBackItsOwnFunctionOnceTheBoxHasClosed) {
    const BoxCase& c = GetParam();
    Launch();
    int ok = 0, cancel = 0;
    // The callbacks hold references to the local counters, so the box has to finish closing before
    // this test returns.
    ui::UIMessageBox::Show(c.style, "Sure?", [&] { ++ok; }, [&] { ++cancel; });
    Quiet();
    const std::string name = ui::UIMessageBox::TemplateName(c.style);
    ASSERT_TRUE(Views().IsShown(name));
    EXPECT_EQ(TextOf(name, "contentText"), "Sure?");
    // OK alone has no second button.
    EXPECT_EQ(FieldOf(name, "cancelButton") == nullptr, c.style == ui::UIMessageBoxStyle::OK);
    if (std::string(c.press) == "back") host->Back();
    else Click(name, c.press);
    // After the back key the second press goes to okButton; if it counted, ok would be 1 where the
    // case expects 0. For the others, the same button pressed twice must still give a single call.
    Click(name, c.press == std::string("back") ? "okButton" : c.press);  // a second press while it closes does nothing
    // Short enough that the box is still closing, which is when a callback made too early would
    // show in the sum.
    host->RunSeconds(0.3);
    EXPECT_EQ(ok + cancel, 0) << "called back before the box had closed";
    Quiet();
    EXPECT_FALSE(Views().IsShown(name));
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(cancel, c.cancel);
}
// YN and NY differ in name, yet okButton must lead to the ok function and cancelButton to the
// cancel function in both.
INSTANTIATE_TEST_SUITE_P(Styles, UIMessageBoxStyleTest,
                         testing::Values(BoxCase{ui::UIMessageBoxStyle::OK, "okButton", 1, 0},
                                         BoxCase{ui::UIMessageBoxStyle::YN, "okButton", 1, 0},
                                         BoxCase{ui::UIMessageBoxStyle::YN, "cancelButton", 0, 1},
                                         BoxCase{ui::UIMessageBoxStyle::NY, "okButton", 1, 0},
                                         BoxCase{ui::UIMessageBoxStyle::NY, "cancelButton", 0, 1},
                                         BoxCase{ui::UIMessageBoxStyle::YN, "back", 0, 0}));

TEST_F(UIMessageBoxTest, NoStyleOutsideTheThreeOpensABox) {
    Launch();
    // The cast makes a value that none of the three styles has; the list of shown views must stay
    // as it was after the launch.
    ui::UIMessageBox::Show(static_cast<ui::UIMessageBoxStyle>(3), "x", nullptr, nullptr);
    Quiet();
    EXPECT_EQ(::UIManager::Instance().ShownViews(), (std::vector<std::string>{"UITop", "UIMenu"}));
}

struct AskCase {
    const char* button;
    const char* message;
};
class UIMessageBoxAskTest : public UIMessageBoxTest, public testing::WithParamInterface<AskCase> {};

TEST_P(UIMessageBoxAskTest, DuringAGameInProgressTheBoxAsksAndOnlyYesGoesOn) {
    Launch();
    // Goes the whole way through the start box each time. The messages are cleared just before the
    // button is clicked, so the counts cover only that click and what follows it.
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
    GameLogic::Current()->SetGameState(GameState::Playing);
    press();
    ASSERT_TRUE(Views().IsShown("UIMessageBoxYN"));
    // While the question is open nothing has been posted; the message waits for the yes.
    EXPECT_EQ(Count(GetParam().message), 0);
    Click("UIMessageBoxYN", "cancelButton");
    Quiet();
    EXPECT_EQ(Count(GetParam().message), 0);
    EXPECT_EQ(GameLogic::Current()->state, GameState::Playing);
    // The refusal ended the first attempt, so the button is pressed again to get a new question.
    press();
    Click("UIMessageBoxYN", "okButton");
    Quiet();
    EXPECT_EQ(Count(GetParam().message), 1);
}
INSTANTIATE_TEST_SUITE_P(Buttons, UIMessageBoxAskTest,
                         testing::Values(AskCase{"newGameButton", MsgType::UI_Menu_NewGame},
                                         AskCase{"replayButton", MsgType::UI_Menu_Replay}),
                         [](const testing::TestParamInfo<AskCase>& p) { return std::string(p.param.button); });

TEST_F(UIMessageBoxTest, TheClockStopsWhileADialogCoversTheTable) {
    Launch();
    ClickAt(engine::ScreenRectOf(*ShareData::stacks[22]).Center());  // a deal from the stock starts the clock
    Quiet();
    ASSERT_EQ(GameLogic::Current()->state, GameState::Playing);
    host->RunSeconds(3);
    const auto before = ShareData::gameScore->GetTime();
    // One second less than was run, which leaves room for a clock that has not yet reached its
    // next full second.
    EXPECT_GE(before, 2);
    OpenOptions();
    // Read only after the options are open, because the clock may still advance until the dialog
    // covers the table.
    const auto covered = ShareData::gameScore->GetTime();
    host->RunSeconds(5);
    EXPECT_EQ(ShareData::gameScore->GetTime(), covered);
    host->Back();
    Quiet();
    host->RunSeconds(3);
    // The clock goes on from where it stopped: the 5 covered seconds are not added, and 3 more
    // seconds give at least 2.
    EXPECT_GE(ShareData::gameScore->GetTime(), covered + 2);
    // A toast does not stop it.
    const auto beforeToast = ShareData::gameScore->GetTime();
    ui::UIToast::Show("tip", 5);
    host->RunSeconds(3);
    EXPECT_GE(ShareData::gameScore->GetTime(), beforeToast + 2);
}

}  // namespace
