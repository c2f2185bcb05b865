// The theme list: the packaged resource, locks opened by wins and by
// advertisements, the stored selection and unlocks, and damaged inputs.
#include <gtest/gtest.h>

#include <set>

#include "support/PlayerDataFixture.h"
#include "player/DataThemeList.h"
#include "player/ThemeStyle.h"

using namespace player_testing;

namespace {
// id, state, win, sort; the pictures follow the id.
std::string ThemeJson(int id, int state, int win, int sort, int cardStyle = 1) {
    // The object is built as raw text so a test can join it with damaged entries in one array.
    // ThemeJson(3, 2, 10, 3) yields id 3, pictures thumb_3, bg_3 and back_3, card style 1, state
    // 2, win 10 and sort 3.
    return R"({"id":)" + std::to_string(id) + R"(,"thumbnail":"thumb_)" + std::to_string(id) + R"(","gameBg":"bg_)" +
           std::to_string(id) + R"(","cardBg":"back_)" + std::to_string(id) + R"(","cardStyle":)" +
           std::to_string(cardStyle) + R"(,"state":)" + std::to_string(state) + R"(,"win":)" + std::to_string(win) +
           R"(,"inUse":false,"sort":)" + std::to_string(sort) + "}";
}

// Five themes: 1, 2 available; 3 needs 10 wins; 4 needs an advertisement; 5 needs 20 wins.
const std::string kFive = "[" + ThemeJson(1, 0, 0, 1) + "," + ThemeJson(2, 0, 0, 2, 2) + "," + ThemeJson(3, 2, 10, 3) +
                          "," + ThemeJson(4, 1, 0, 4, 2) + "," + ThemeJson(5, 2, 20, 5) + "]";

// Keeps the list's order and any repeated id, so comparing the result checks order as well as
// content.
std::vector<int> Ids(const std::vector<DataTheme>& list) {
    std::vector<int> ids;
    for (const DataTheme& t : list) ids.push_back(t.id);
    return ids;
}
}  // namespace

// Loaded stands for one start of the game and StateOf reads a lock by theme id. Calling Loaded
// again with the same text acts as a restart: the new list can know of earlier choices only
// through the stored preferences.
class DataThemeListTest : public PlayerDataTest {
protected:
    // The text must be registered before Load, which reads it under this path. totalWin is the
    // number the win locks are measured against.
    DataThemeList Loaded(const std::string& resource, int totalWin = 0) {
        engine::Resources::RegisterText("Theme/theme", resource);
        DataThemeList list;
        list.Load(totalWin);
        return list;
    }
    // -1 for an id the list lacks.
    static int StateOf(const DataThemeList& list, int id) {
        // GetTheme returns an empty optional for an unknown id, and -1 differs from the states 0,
        // 1 and 2 used here, so a missing theme cannot pass for a locked one.
        std::optional<DataTheme> t = list.GetTheme(id);
        return t ? t->state : -1;
    }
};

TEST_F(DataThemeListTest, PackagedResourceOffersBothFaceStylesSeveralBacksAndTablesAndBothLocks) {
    DataThemeList list;
    // The test registers no text of its own, so Load takes the packaged list. With a total of 0
    // wins the win locks are still closed, which the check of states below needs.
    list.Load(0);
    const auto& themes = list.GetThemes();
    ASSERT_GE(themes.size(), 6u);
    std::set<int> ids, styles, states;
    std::set<std::string> backs, tables;
    for (size_t i = 0; i < themes.size(); ++i) {
        ids.insert(themes[i].id);
        styles.insert(themes[i].cardStyle);
        states.insert(themes[i].state);
        backs.insert(themes[i].cardBg);
        tables.insert(themes[i].gameBg);
        EXPECT_FALSE(themes[i].thumbnail.empty());
        // Equal neighbours are allowed, because themes may share a sort value.
        if (i > 0) {
            EXPECT_LE(themes[i - 1].sort, themes[i].sort);
        }
        // A win lock asking for 0 wins would already be met by a total of 0, so it could not lock
        // anything.
        if (themes[i].state == DataTheme::kStateWinLocked) {
            EXPECT_GT(themes[i].win, 0);
        }
    }
    // The set drops repeats, so equal sizes mean that no id occurs twice.
    EXPECT_EQ(ids.size(), themes.size());
    EXPECT_EQ(styles, (std::set<int>{1, 2}));
    EXPECT_GE(backs.size(), 3u);
    EXPECT_GE(tables.size(), 3u);
    EXPECT_EQ(states, (std::set<int>{0, 1, 2}));
    ASSERT_TRUE(list.GetCurrentTheme());
    EXPECT_EQ(list.GetCurrentTheme()->id, 1);
    EXPECT_TRUE(list.GetCurrentTheme()->IsAvailable());
    EXPECT_TRUE(errors.empty());
}

TEST_F(DataThemeListTest, ListFollowsTheSortOrderAndTiesKeepTheResourceOrder) {
    DataThemeList list = Loaded("[" + ThemeJson(7, 0, 0, 3) + "," + ThemeJson(8, 0, 0, 1) + "," + ThemeJson(9, 0, 0, 3) +
                                "," + ThemeJson(6, 0, 0, 2) + "]");
    // Theme 8 has sort 1 and theme 6 has sort 2. Themes 7 and 9 share sort 3 and stay in resource
    // order, which needs a stable sort.
    EXPECT_EQ(Ids(list.GetThemes()), (std::vector<int>{8, 6, 7, 9}));
}

TEST_F(DataThemeListTest, AWinLockOpensAtLoadOnceTheTotalOfWinsReachesIt) {
    struct Case {
        int totalWin, state3, state5;
    };
    // Theme 3 needs 10 wins and theme 5 needs 20: a total of 9 is one short, 10 meets the first
    // lock exactly, and 25 passes both.
    for (Case c : {Case{0, 2, 2}, Case{9, 2, 2}, Case{10, 0, 2}, Case{25, 0, 0}}) {
        DataThemeList list = Loaded(kFive, c.totalWin);
        EXPECT_EQ(StateOf(list, 3), c.state3) << c.totalWin << " wins";
        EXPECT_EQ(StateOf(list, 5), c.state5) << c.totalWin << " wins";
        EXPECT_EQ(StateOf(list, 4), DataTheme::kStateVideoLocked) << c.totalWin << " wins";
    }
    // Opening a win lock at load changes the list in memory and writes nothing. Neither key exists
    // until a theme is selected or unlocked.
    EXPECT_FALSE(PlayerPrefsHelper::HasKey(PrefsKey::Setting_ThemeUnLockIds));
    EXPECT_FALSE(PlayerPrefsHelper::HasKey(PrefsKey::Setting_ThemeId));
}

TEST_F(DataThemeListTest, AfterAWinAtMostOneEarnedThemeOpensInListOrder) {
    DataThemeList list = Loaded(kFive, 0);
    // Nine wins are one short of theme 3, so the result is empty and the store is left untouched.
    EXPECT_FALSE(list.UnlockNextEarnedTheme(9));
    EXPECT_FALSE(PlayerPrefsHelper::HasKey(PrefsKey::Setting_ThemeUnLockIds));

    // Twenty wins satisfy theme 3 and theme 5 together, yet one call opens just the earlier one.
    // Theme 5 waits for the next call.
    std::optional<DataTheme> first = list.UnlockNextEarnedTheme(20);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->id, 3);
    EXPECT_TRUE(first->IsAvailable());
    EXPECT_EQ(StateOf(list, 5), DataTheme::kStateWinLocked);
    // The saved list holds the available themes, not just the newly opened one, so 1 and 2 appear
    // beside 3.
    EXPECT_EQ(Text(PrefsKey::Setting_ThemeUnLockIds), "[1,2,3]");

    std::optional<DataTheme> second = list.UnlockNextEarnedTheme(20);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->id, 5);
    // What remains closed is theme 4, and its advertisement lock does not yield to wins.
    EXPECT_FALSE(list.UnlockNextEarnedTheme(20));
    EXPECT_EQ(Text(PrefsKey::Setting_ThemeUnLockIds), "[1,2,3,5]");
}

TEST_F(DataThemeListTest, SelectingStoresTheIdAndEveryAvailableThemeInListOrder) {
    DataThemeList list = Loaded(kFive, 20);
    list.Selected(5);
    EXPECT_EQ(Int(PrefsKey::Setting_ThemeId), 5);
    EXPECT_EQ(Text(PrefsKey::Setting_ThemeUnLockIds), "[1,2,3,5]");
    EXPECT_EQ(list.GetSelectId(), 5);
    ASSERT_TRUE(list.GetCurrentTheme());
    EXPECT_EQ(list.GetCurrentTheme()->id, 5);
    int inUse = 0;
    // The bool adds 0 or 1, so a sum of 1 shows that exactly one theme carries the mark after the
    // selection.
    for (const DataTheme& t : list.GetThemes()) inUse += t.inUse;
    EXPECT_EQ(inUse, 1);
    EXPECT_EQ(list.GetCardBg(), "back_5");
    EXPECT_EQ(list.GetGameBg(), "bg_5");

    // The total of wins is now 0, so themes 3 and 5 can be available only through the ids that
    // Selected stored.
    DataThemeList reloaded = Loaded(kFive, 0);
    ASSERT_TRUE(reloaded.GetCurrentTheme());
    EXPECT_EQ(reloaded.GetCurrentTheme()->id, 5);
    EXPECT_EQ(StateOf(reloaded, 3), DataTheme::kStateAvailable) << "unlocked by wins, kept after a reset of statistics";
}

TEST_F(DataThemeListTest, TheNextAvailableThemeFollowsTheOneInUseRoundToTheStartPassingLockedOnes) {
    const std::string onlyOne = "[" + ThemeJson(1, 0, 0, 1) + "," + ThemeJson(3, 2, 10, 2) + "]";
    struct Case {
        const std::string* resource;
        int totalWin, selected, next;  // 0: none
    } cases[] = {
        {&kFive, 0, 1, 2}, {&kFive, 0, 2, 1}, {&kFive, 20, 3, 5}, {&kFive, 20, 5, 1}, {&kFive, 0, 42, 2}, {&onlyOne, 0, 1, 0},
    };
    // With 0 wins, themes 1 and 2 are open, so 2 wraps round to 1. With 20 wins, 3 passes the
    // locked 4 and reaches 5. Selection 42 matches nothing, so theme 1 counts as current and 2
    // follows. In onlyOne no other theme is open, so there is no next one.
    for (const Case& c : cases) {
        // The selection has to be stored before Loaded runs, because Load is what reads it.
        PlayerPrefsHelper::SetInt(PrefsKey::Setting_ThemeId, c.selected);
        DataThemeList list = Loaded(*c.resource, c.totalWin);
        std::optional<DataTheme> next = list.NextAvailable();
        EXPECT_EQ(next ? next->id : 0, c.next) << "selected " << c.selected << ", wins " << c.totalWin;
    }
    EXPECT_FALSE(Loaded("[]").NextAvailable());
}

TEST_F(DataThemeListTest, AThemeUnlockedByAnAdvertisementStaysAvailableAfterRestart) {
    {
        DataThemeList list = Loaded(kFive, 0);
        list.Unlock(4);
        // Unlock saves by itself; no selection is needed to keep the new theme.
        EXPECT_EQ(Text(PrefsKey::Setting_ThemeUnLockIds), "[1,2,4]");
    }
    DataThemeList list = Loaded(kFive, 0);
    EXPECT_EQ(StateOf(list, 4), DataTheme::kStateAvailable);
    EXPECT_EQ(StateOf(list, 3), DataTheme::kStateWinLocked);
}

TEST_F(DataThemeListTest, AStoredSelectionMatchingNoThemeFallsBackToTheFirst) {
    PlayerPrefsHelper::SetInt(PrefsKey::Setting_ThemeId, 42);
    DataThemeList list = Loaded(kFive);
    // The fallback does not mark a theme: none is in use, although GetCurrentTheme answers with
    // theme 1. Code that looks for inUse and code that asks for the current theme therefore see
    // different things here.
    for (const DataTheme& t : list.GetThemes()) EXPECT_FALSE(t.inUse) << t.id;
    ASSERT_TRUE(list.GetCurrentTheme());
    EXPECT_EQ(list.GetCurrentTheme()->id, 1);
    EXPECT_EQ(list.GetCardStyle(), 1);
    EXPECT_FALSE(list.GetTheme(42));
}

TEST_F(DataThemeListTest, MissingEmptyOrDamagedResourceGivesAnEmptyListAndThePlainTable) {
    struct Case {
        std::optional<std::string> resource;
        size_t errorLines;
    };
    // A missing resource, text that does not parse and an object in place of an array log one line
    // each. Empty text also gives no themes but logs nothing.
    for (const Case& c : {Case{std::nullopt, 1}, Case{"", 0}, Case{"{oops", 1}, Case{R"({"id":1})", 1}}) {
        // Clearing drops the text of the previous pass, and the nonexistent asset folder keeps the
        // packaged list from being found instead. Without both, the missing case would load
        // themes.
        engine::Resources::Clear();
        engine::Resources::SetAssetRoot(testing::TempDir() + "/no-such-assets");
        if (c.resource) engine::Resources::RegisterText("Theme/theme", *c.resource);
        errors.clear();
        DataThemeList list;
        list.Load(100);
        EXPECT_TRUE(list.GetThemes().empty());
        EXPECT_FALSE(list.GetCurrentTheme());
        EXPECT_EQ(list.GetCardStyle(), 1);
        EXPECT_EQ(list.GetGameBg(), "");
        EXPECT_EQ(list.GetCardBg(), "");
        EXPECT_EQ(errors.size(), c.errorLines) << c.resource.value_or("<missing>");
    }
    engine::Resources::Clear();
    engine::Resources::SetAssetRoot(testing::TempDir() + "/no-such-assets");
    errors.clear();
    DataThemeList().Load(0);
    // This must stop the test on failure, since the next line reads the first element.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "ReadTextFile not find Theme/theme");
}

TEST_F(DataThemeListTest, UnreadableThemesAreSkippedAndTheRestLoads) {
    // Between the good themes 1 and 3 stand a text id, an object without an id and a bare number.
    // The three are dropped with a single log line between them, not one each.
    DataThemeList list = Loaded("[" + ThemeJson(1, 0, 0, 1) + R"(,{"id":"two"},{"thumbnail":"x"},7,)" +
                                ThemeJson(3, 2, 1, 3) + "]");
    EXPECT_EQ(Ids(list.GetThemes()), (std::vector<int>{1, 3}));
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(DataThemeListTest, DamagedStoredUnlocksCountAsNoneLogOnceAndStayUntilTheNextSave) {
    // The three texts are a cut-off array, an object around the ids and an array holding the id as
    // text. None of them may open theme 4.
    for (const char* text : {"[1,", R"({"ids":[4]})", R"(["4"])"}) {
        engine::PlayerPrefs::UseMemory();
        errors.clear();
        PlayerPrefsHelper::SetString(PrefsKey::Setting_ThemeUnLockIds, text);
        DataThemeList list = Loaded(kFive);
        EXPECT_EQ(StateOf(list, 4), DataTheme::kStateVideoLocked) << text;
        EXPECT_EQ(errors.size(), 1u) << text;
        // Loading leaves the damaged text in place; it is the save made by Selected that replaces
        // it.
        EXPECT_EQ(Text(PrefsKey::Setting_ThemeUnLockIds), text);
        list.Selected(2);
        EXPECT_EQ(Text(PrefsKey::Setting_ThemeUnLockIds), "[1,2]");
    }
}

TEST_F(DataThemeListTest, UnlocksOfThemesAbsentFromTheResourceAreNotForgotten) {
    PlayerPrefsHelper::SetString(PrefsKey::Setting_ThemeUnLockIds, "[1,4,9]");
    {
        DataThemeList list = Loaded(kFive);
        EXPECT_EQ(StateOf(list, 4), DataTheme::kStateAvailable);
        list.Selected(2);
        // The save merges the stored ids 1, 4 and 9 with the available themes 1, 2 and 4. Id 9
        // survives although this resource has no such theme.
        EXPECT_EQ(Text(PrefsKey::Setting_ThemeUnLockIds), "[1,2,4,9]");
    }
    engine::Resources::Clear();
    engine::Resources::SetAssetRoot(testing::TempDir() + "/no-such-assets");
    DataThemeList empty;
    empty.Load(0);
    // With an empty list no theme is available, yet the save must still carry the stored ids over
    // and not replace them with an empty array.
    empty.Selected(1);
    EXPECT_EQ(Text(PrefsKey::Setting_ThemeUnLockIds), "[1,2,4,9]");
}

TEST_F(DataThemeListTest, TheTableDrawsTheFaceStyleOfTheSelectedTheme) {
    // Registered before the manager exists, because the manager loads its theme list when it is
    // created.
    engine::Resources::RegisterText("Theme/theme", kFive);
    EXPECT_EQ(ThemeStyle::CurrentCardStyle(), 1);
    PlayerManager& player = PlayerManager::Instance();
    EXPECT_EQ(ThemeStyle::CurrentCardStyle(), 1);
    player.GetThemeList().Selected(2);
    EXPECT_EQ(ThemeStyle::CurrentCardStyle(), 2);
    PlayerManager::ResetInstance();
    // Theme 2 is still the stored selection, but the style reads 1 until Instance is called again:
    // CurrentCardStyle does not create the manager itself.
    EXPECT_EQ(ThemeStyle::CurrentCardStyle(), 1);
    PlayerManager::Instance();
    EXPECT_EQ(ThemeStyle::CurrentCardStyle(), 2) << "the selection is read back from the store";
}
