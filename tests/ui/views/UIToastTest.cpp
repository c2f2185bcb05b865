// The toast: hiding by itself, and its text cut to length.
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

// Checks how long a toast stays up in the running game and how its text is cut. The time is
// measured by stepping the host to just before and just after the moment of hiding. The cut is a
// static function on strings, so it is tested without launching the game.
class UIToastTest : public SettingsApp {};

TEST_F(UIToastTest, AToastHidesByItselfAndTheEarlierScheduleHidesALaterText) {
    Launch();
    int gone = 0;
    ui::UIToast::Show("first", 1.5f, [&] { ++gone; });
    host->RunSeconds(1.0);
    EXPECT_TRUE(Views().IsShown("UIToast"));
    // Opened at 1.0 seconds, this toast alone would stay until 4.0. At 1.6 it is already gone,
    // because the first schedule ended at 1.5.
    ui::UIToast::Show("second", 3.0f);
    EXPECT_EQ(TextOf("UIToast", "messageText"), "second");
    host->RunSeconds(0.6);
    EXPECT_FALSE(Views().IsShown("UIToast")) << "the first schedule ran out";
    EXPECT_EQ(gone, 0) << "the callback is the latest opening's";
    // A toast opened by a text alone shows it for the default time.
    ::UIManager::Instance().Show("UIToast", std::string("plain"));
    // The two waits put the default time between 1.4 and 2.4 seconds.
    host->RunSeconds(1.4);
    EXPECT_TRUE(Views().IsShown("UIToast"));
    EXPECT_EQ(TextOf("UIToast", "messageText"), "plain");
    host->RunSeconds(1.0);
    EXPECT_FALSE(Views().IsShown("UIToast"));
}

TEST(UIToastTextTest, IsCutAtThreeHundredSixteenBitUnitsWithoutSplittingACharacter) {
    EXPECT_EQ(ui::UIToast::CutToUnits(std::string(301, 'a'), 300), std::string(300, 'a'));
    EXPECT_EQ(ui::UIToast::CutToUnits(std::string(300, 'a'), 300), std::string(300, 'a'));
    // "é" is one unit in two bytes; a sign beyond the basic plane takes two units.
    std::string accents;
    for (int i = 0; i < 301; ++i) accents += "é";
    // 300 units of two bytes each make 600 bytes; the limit counts units, not bytes.
    EXPECT_EQ(ui::UIToast::CutToUnits(accents, 300).size(), 600u);
    const std::string face = "\xF0\x9F\x98\x80";
    // 299 + 2 = 301 units are over the limit, so the last character goes as a whole and 299 units
    // remain. In the next check 298 + 2 = 300 fits exactly, and only the b is cut.
    EXPECT_EQ(ui::UIToast::CutToUnits(std::string(299, 'a') + face, 300), std::string(299, 'a'));
    EXPECT_EQ(ui::UIToast::CutToUnits(std::string(298, 'a') + face + "b", 300), std::string(298, 'a') + face);
}

}  // namespace
