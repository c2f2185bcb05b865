// One game from the first start-up to the win, through the controller and
// the same pointer path the window uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "flow/save/GameSaveHelper.h"
#include "flow/table/Hint.h"
#include "present/i18n/I18NManager.h"
#include "services/AdSdk.h"
#include "services/selfad/SelfAdWrapper.h"
#include "solver/Solver.h"
#include "support/AppFixture.h"

using namespace testing_support;

namespace {
// Keeps the ids in deal order, so a deal can be compared directly with the parsed text of a level.
std::vector<int> Ids(const std::vector<Card::Data>& d) {
    std::vector<int> v;
    for (auto& x : d) v.push_back(x.id);
    return v;
}
}  // namespace

class GameManagerTest : public AppTest {};

// A first launch on an empty store must deal without a request from the player, and with a fixed
// deal instead of a random one. The same launch clears the first-play mark and counts one game.
TEST_F(GameManagerTest, FirstGameOfANewPlayerIsTheBuiltInDeal) {
    Launch();
    EXPECT_EQ(gm->gameSelected, GameSelected::Medium);
    ASSERT_NE(GameLogic::Current(), nullptr);
    EXPECT_EQ(Logic().levelCode, 99999);
    EXPECT_TRUE(Logic().IsGuideLevel());
    EXPECT_EQ(Logic().state, GameState::Started);
    EXPECT_EQ(Ids(Logic().randoms), *ParseCardIds(GameLogic::GetFirstMediumLevel().cards));
    EXPECT_FALSE(PlayerManager::Instance().IsFirstPlay());
    EXPECT_EQ(PlayerManager::Instance().PlayTime(), 1);
    // The two keys store the mode on different scales, 1 in the game data and 0 in the setting.
    // The fallback passed to GetInt differs from the expected value in both lines, so a key that
    // was not written fails the test.
    EXPECT_EQ(PlayerPrefsHelper::GetInt(PrefsKey::GameData_Difficulty, 0), 1);
    EXPECT_EQ(PlayerPrefsHelper::GetInt(PrefsKey::Setting_Difficulty, -1), 0);
    // The top bar and the menu bar were asked for.
    auto views = UIManager::Instance().TakeRequested();
    EXPECT_NE(std::find(views.begin(), views.end(), "UITop"), views.end());
    EXPECT_NE(std::find(views.begin(), views.end(), "UIMenu"), views.end());
    // The deal of the opening: the last id of the text is dealt first onto pile 0.
    EXPECT_EQ(ShareData::stacks[0]->cardList[0]->Id, 48);
}

TEST_F(GameManagerTest, NextGameComesFromTheLibraryOrIsShuffled) {
    std::vector<std::pair<int, std::string>> rows;
    // Row i has id 5000 + i and the deal rotated by i + 1, so the level code alone tells which
    // cards to expect.
    for (int i = 0; i < 60; ++i) rows.push_back({5000 + i, RotatedDeal(104, i + 1)});
    WriteLevelDb(dbPath, 1, rows);
    Launch();
    Post(MsgType::UI_Menu_NewGame);
    int code = Logic().levelCode;
    EXPECT_GE(code, 5000);
    EXPECT_LT(code, 5040) << "the second game of a new player is one of the 40 easiest";
    // Code 5007, for example, must come with rotation 8. This ties the reported code to the cards
    // that were dealt.
    EXPECT_EQ(Ids(Logic().randoms), *ParseCardIds(RotatedDeal(104, code - 5000 + 1)));

    // A daily deal is the row at the day of the year.
    EventManager::Instance().PostMessageData(MsgType::UI_Menu_DailyGame, engine::DateTime::Date(2026, 1, 1));
    Quiet();
    // January 1 is day 1, and the day is used as an index that starts at 0, so it selects the
    // second row.
    EXPECT_EQ(Logic().levelCode, 5001);
    EXPECT_EQ(Logic().type, GameType::Daily);
    EXPECT_EQ(Logic().date, engine::DateTime::Date(2026, 1, 1));

    // Four suits have no table here: the deck is shuffled.
    SettingManager::Instance().SetGameSelected(4);
    // Rows were written for table 1 alone, so this mode finds no stored deal and falls back to
    // shuffling.
    Post(MsgType::UI_Menu_NewGame);
    EXPECT_EQ(gm->gameSelected, GameSelected::Master);
    std::vector<int> ids = Ids(Logic().randoms);
    ASSERT_EQ(ids.size(), 104u);
    // A set drops duplicates, so 104 entries left over means that no card was dealt twice.
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), 104u);
    EXPECT_NE(ids, *ParseCardIds(RotatedDeal(104, 0)));
    EXPECT_EQ(Logic().diffculty, 4);
}

TEST_F(GameManagerTest, LeavingAGameInProgressRecordsALoss) {
    Launch();
    // The move takes the game from Started to Playing. The new game requested next leaves it
    // unfinished, which books it as played and not won.
    ASSERT_TRUE(PlayAnyMove());
    EXPECT_EQ(Logic().state, GameState::Playing);
    Post(MsgType::UI_Menu_NewGame);
    auto stats = PlayerManager::Instance().GetStatistics().GetSuitStatistics(1);
    EXPECT_EQ(stats->gamePlayed, 1);
    EXPECT_EQ(stats->gameWin, 0);
    EXPECT_EQ(PlayerManager::Instance().PlayTime(), 2);

    // Choosing Expert installs two suits and stores both mode keys.
    SettingManager::Instance().SetGameSelected(3);
    // The choice takes effect with this deal. The game being left was still a one-suit game, so
    // its loss goes to the one-suit statistics although the new mode is already set.
    Post(MsgType::UI_Menu_NewGame);
    EXPECT_EQ(PlayerPrefsHelper::GetInt(PrefsKey::Player_GameSelected, 0), 3);
    EXPECT_EQ(PlayerPrefsHelper::GetInt(PrefsKey::Setting_Difficulty, -1), 1);
    EXPECT_EQ(PlayerManager::Instance().GetStatistics().GetSuitStatistics(1)->gamePlayed, 2)
        << "a game just dealt (Started) counts as left too";
}

TEST_F(GameManagerTest, WinAddsTheBonusRecordsStatisticsAndOpensTheCompleteScreen) {
    Launch();
    SettingManager::SetDeveloperMode(true);
    // The forced win is set up after developer mode has been switched on, and before the move that
    // triggers it.
    SettingManager::Instance().SetDeveloperWin(0);  // the next finished move wins
    ASSERT_TRUE(PlayAnyMove());
    ASSERT_TRUE(Logic().isWin);
    EXPECT_EQ(Logic().state, GameState::Complete);
    // The end bonus is 200 less the one step, on top of the move's own points.
    const int score = ShareData::gameScore->GetScore();
    // One step gives a bonus of 200 - 1 = 199. The move itself adds a multiple of ten, so 199 and
    // 209 both pass and 205 does not. This keeps the test independent of which move was found.
    EXPECT_GE(score, 199);
    EXPECT_EQ((score - 199) % 10, 0);
    // A finished game is stored as 3, while the save of a running game has 2.
    EXPECT_EQ(PlayerPrefsHelper::GetInt(PrefsKey::GameData_State, 0), 3);
    // The undo history is emptied by the win, so nothing can take the player back into the
    // finished game.
    EXPECT_EQ(ShareData::recordList->Count(), 0u);
    for (Card* c : ShareData::cards) EXPECT_FALSE(c->ActiveSelf());
    auto stats = PlayerManager::Instance().GetStatistics().GetSuitStatistics(1);
    EXPECT_EQ(stats->gameWin, 1);
    EXPECT_EQ(stats->bestScore, score);
    EXPECT_TRUE(PlayerManager::Instance().IsFirstCompleted());
    ASSERT_TRUE(UIManager::Instance().IsShown("UIGameComplete"));
    const UDGameScore* data = std::any_cast<UDGameScore>(UIManager::Instance().LastData("UIGameComplete"));
    // any_cast on a pointer gives null when the screen was passed data of another type, so this
    // also checks what kind of data it got.
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->score, score);
    EXPECT_EQ(data->steps, 1);
    // The first win is also the best one, so the record equals its score.
    EXPECT_EQ(data->record, score);
    EXPECT_EQ(data->difficulty, 1);
    EXPECT_FALSE(gm->gameController()->startTimer);
    // Undo after the win is refused.
    Post(MsgType::UI_Menu_Undo);
    // Undo normally counts as a step of its own, so an accepted one would leave its mark on the
    // game. The unchanged score shows it was refused.
    EXPECT_EQ(ShareData::gameScore->GetScore(), score);
}

TEST_F(GameManagerTest, SaveAndResumeReproduceTheTable) {
    Launch();
    ASSERT_TRUE(PlayAnyMove());
    // Dealing from the stock between two moves gives the saved history different kinds of entries
    // to restore.
    TapStock();
    ASSERT_TRUE(PlayAnyMove());
    engine::Engine::Current().RunSeconds(3.2);  // the clock runs from the first move
    // With the clock still at 0, the comparison after the restart could pass without any time
    // having been saved.
    ASSERT_GT(ShareData::gameScore->GetTime(), 0);
    auto piles = Piles();
    auto faces = Faces();
    int score = ShareData::gameScore->GetScore();
    int steps = ShareData::gameScore->GetStep();
    auto time = ShareData::gameScore->GetTime();
    size_t undo = ShareData::recordList->Count();
    auto history = ShareData::recordList->GetSaveData();
    // Pausing the application writes the save. The values to compare are copied before it, because
    // the next launch replaces the table they were read from.
    gm->OnApplicationPause(true);

    Launch();  // a later start-up on the same store
    EXPECT_EQ(Logic().state, GameState::Playing);
    EXPECT_EQ(Piles(), piles);
    EXPECT_EQ(Faces(), faces);
    EXPECT_EQ(ShareData::gameScore->GetScore(), score);
    EXPECT_EQ(ShareData::gameScore->GetStep(), steps);
    EXPECT_EQ(ShareData::gameScore->GetTime(), time);
    EXPECT_EQ(ShareData::recordList->Count(), undo);
    EXPECT_EQ(ShareData::recordList->GetSaveData(), history);
    EXPECT_EQ(Logic().levelCode, 99999);
    // The undo history works as before: the last move goes back.
    Post(MsgType::UI_Menu_Undo);
    // Undo removes one entry from the history but adds a step, so the two counters move in
    // opposite directions.
    EXPECT_EQ(ShareData::recordList->Count(), undo - 1);
    EXPECT_EQ(ShareData::gameScore->GetStep(), steps + 1);
}

TEST_F(GameManagerTest, SavedTimeAndDailyDateRoundTrip) {
    Launch();
    EventManager::Instance().PostMessageData(MsgType::UI_Menu_DailyGame, engine::DateTime::Date(2024, 3, 5));
    Quiet();
    ASSERT_TRUE(PlayAnyMove());
    // Set directly, so the test need not run an hour of frames. 3725 s is 1 * 3600 + 2 * 60 + 5,
    // which reads 01:02:05 after the restart.
    ShareData::gameScore->time = 3725;
    gm->OnApplicationPause(true);
    EXPECT_EQ(PlayerPrefsHelper::GetString(PrefsKey::GameData_Time, ""), "3725");
    // The date is stored month first: March 5 becomes 03/05/2024. Swapping the two fields would
    // restore May 3, which is just as valid a date, so it would go unnoticed without this check.
    EXPECT_EQ(PlayerPrefsHelper::GetString(PrefsKey::GameData_Date, ""), "03/05/2024");
    EXPECT_EQ(PlayerPrefsHelper::GetInt(PrefsKey::GameData_Type, 0), 1);
    Launch();
    EXPECT_EQ(ShareData::gameScore->TimeString(), "01:02:05");
    EXPECT_EQ(Logic().type, GameType::Daily);
    EXPECT_EQ(Logic().date, engine::DateTime::Date(2024, 3, 5));
}

TEST_F(GameManagerTest, CompleteOrStartedSaveStartsEmpty) {
    Launch();
    ASSERT_TRUE(PlayAnyMove());
    gm->OnApplicationPause(true);
    // Changes the state alone and leaves the piles and the rest of the save intact. The stored
    // state must be enough to keep the finished table from coming back.
    PlayerPrefsHelper::SaveInt(PrefsKey::GameData_State, 3);
    Launch();
    EXPECT_EQ(Logic().state, GameState::UnStart);
    for (Stack* s : ShareData::stacks) EXPECT_TRUE(s->IsEmpty());
}

// Every damaged save is no saved game: the table starts empty, one error is
// logged and the stored texts stay as they were.
TEST_F(GameManagerTest, DamagedSavesAreIgnoredAndKept) {
    Launch();
    ASSERT_TRUE(PlayAnyMove());
    // Tables no deal and no moves can reach, built from the live one.
    const std::vector<std::vector<int>> piles = Piles();
    // Face states are indexed by card id, not by position in a pile, so the same list fits the
    // rearranged tables below.
    const std::vector<int> faces = Faces();
    // The list keeps its full number of piles, with all cards on the first. Counts and ids are
    // then correct, and the save can be refused just because no play leads to it.
    std::vector<std::vector<int>> onePile(piles.size()), reversed = piles, extraDown = piles, fullStock = piles;
    for (const auto& p : piles) onePile[0].insert(onePile[0].end(), p.begin(), p.end());
    for (auto& p : reversed) std::reverse(p.begin(), p.end());
    // Pile 1's face-down cards under pile 0's: more than the deal gave pile 0.
    auto firstUp = [&faces](const std::vector<int>& p) {
        // Gives the place of the first face-up card in a pile; the cards before it are the
        // face-down ones at the bottom.
        return std::find_if(p.begin(), p.end(), [&faces](int id) { return faces[id] == Card::FACED_UP; });
    };
    extraDown[0].assign(piles[1].begin(), firstUp(piles[1]));
    // Pile 0's own cards go on top of the added ones, so the face-down cards still lie below the
    // face-up ones. The number of face-down cards is then the one thing wrong with the pile.
    extraDown[0].insert(extraDown[0].end(), piles[0].begin(), piles[0].end());
    // Reads from the untouched copy in `piles`, since pile 1 has to lose exactly the cards that
    // were given to pile 0.
    extraDown[1].assign(firstUp(piles[1]), piles[1].end());
    // Piles 18 and 19 are put together and 19 is left empty, so no card is lost or doubled.
    fullStock[18].insert(fullStock[18].end(), piles[19].begin(), piles[19].end());
    fullStock[19].clear();
    std::string oversized = "[{\"cards\":[";
    // Counts from 0 to 104, which is 105 entries. The remainder keeps the ids valid, with 0 coming
    // up again at the end, so the entry is a well-formed one that is too long.
    for (int k = 0; k <= 104; ++k) oversized += (k ? "," : "") + std::to_string(k % 104);
    oversized += "],\"origins\":[";
    for (int k = 0; k <= 104; ++k) oversized += k ? ",0" : "0";
    oversized += "],\"orders\":[],\"flips\":[]}]";
    gm->OnApplicationPause(true);
    const std::string stacks = PlayerPrefsHelper::GetString(PrefsKey::GameData_Stacks, "");
    const std::string states = PlayerPrefsHelper::GetString(PrefsKey::GameData_CardState, "");
    const std::string randoms = PlayerPrefsHelper::GetString(PrefsKey::GameData_RandomCards, "");
    const std::string records = PlayerPrefsHelper::GetString(PrefsKey::GameData_Records, "");
    auto replaceFirst = [](std::string s, const std::string& from, const std::string& to) {
        size_t at = s.find(from);
        // Text without a match comes back unchanged, so a case built this way damages the save
        // only if the pattern occurs in it.
        if (at != std::string::npos) s.replace(at, from.size(), to);
        return s;
    };
    // The first card id of pile 0, to duplicate or drop it.
    std::string firstId = stacks.substr(2, stacks.find_first_of(",]", 2) - 2);
    struct Case {
        const char* what;
        const char* key;
        std::string text;
    };
    // Each case replaces one stored text. If the stacks begin with "[[48,", the first id is 48:
    // the first case turns it into 999, the second also puts 48 on an empty pile, and the third
    // removes it from its pile.
    const Case cases[] = {
        {"pile id out of range", PrefsKey::GameData_Stacks, replaceFirst(stacks, "[" + firstId, "[999")},
        {"a card on two piles", PrefsKey::GameData_Stacks, replaceFirst(stacks, "[]", "[" + firstId + "]")},
        {"a card on no pile", PrefsKey::GameData_Stacks, replaceFirst(stacks, "[" + firstId + ",", "[")},
        {"too few piles", PrefsKey::GameData_Stacks, "[[1,2],[3]]"},
        {"not JSON", PrefsKey::GameData_Stacks, "[[1,2"},
        {"a pile that is not a list", PrefsKey::GameData_Stacks, "[1,2,3]"},
        {"card states of the wrong length", PrefsKey::GameData_CardState, "[0,1]"},
        {"an unknown card state", PrefsKey::GameData_CardState, replaceFirst(states, "[", "[7,").substr(0, states.size() + 1)},
        {"deal order out of range", PrefsKey::GameData_RandomCards, replaceFirst(randoms, "[", "[-4,")},
        {"deal order not JSON", PrefsKey::GameData_RandomCards, "hello"},
        {"undo entry with a foreign card", PrefsKey::GameData_Records, "[{\"cards\":[500],\"origins\":[0],\"orders\":[0],\"flips\":[]}]"},
        {"undo entry with a foreign pile", PrefsKey::GameData_Records, "[{\"cards\":[5],\"origins\":[77],\"orders\":[0],\"flips\":[]}]"},
        {"undo history not JSON", PrefsKey::GameData_Records, "{{"},
        {"undo entry larger than the table", PrefsKey::GameData_Records, oversized},
        {"undo entry with more groups than cards", PrefsKey::GameData_Records,
         "[{\"cards\":[5],\"origins\":[0],\"orders\":[0,0],\"flips\":[]}]"},
        {"all cards on one pile", PrefsKey::GameData_Stacks, GameSaveData::StacksToJson(onePile)},
        {"every pile upside down", PrefsKey::GameData_Stacks, GameSaveData::StacksToJson(reversed)},
        {"more face-down cards than dealt", PrefsKey::GameData_Stacks, GameSaveData::StacksToJson(extraDown)},
        {"a stock pile of two deals", PrefsKey::GameData_Stacks, GameSaveData::StacksToJson(fullStock)},
        {"every card face down", PrefsKey::GameData_CardState,
         GameSaveData::IntsToJson(std::vector<int>(faces.size(), Card::FACED_DOWN))},
        {"every card hidden", PrefsKey::GameData_CardState,
         GameSaveData::IntsToJson(std::vector<int>(faces.size(), Card::INVISBLE))},
    };
    for (const Case& c : cases) {
        // All four texts are restored on each round because the launch and the new game of the
        // round before may have changed them. The damaged text is written after them, or the
        // restore would overwrite it.
        PlayerPrefsHelper::SetString(PrefsKey::GameData_Stacks, stacks);
        PlayerPrefsHelper::SetString(PrefsKey::GameData_CardState, states);
        PlayerPrefsHelper::SetString(PrefsKey::GameData_RandomCards, randoms);
        PlayerPrefsHelper::SetString(PrefsKey::GameData_Records, records);
        PlayerPrefsHelper::SetString(c.key, c.text);
        // The state has to say that a game is in progress, or the launch would start empty without
        // looking at the damaged text.
        PlayerPrefsHelper::SaveInt(PrefsKey::GameData_State, 2);
        // Created before the launch so that it catches what is logged while the save is being
        // read.
        ErrorLog errors;
        Launch();
        EXPECT_EQ(Logic().state, GameState::UnStart) << c.what;
        for (Stack* s : ShareData::stacks) EXPECT_TRUE(s->IsEmpty()) << c.what;
        // Exactly one line: a silent refusal fails as well as one that reports the same damage
        // several times.
        EXPECT_EQ(errors.lines.size(), 1u) << c.what << ": " << ::testing::PrintToString(errors.lines);
        EXPECT_EQ(PlayerPrefsHelper::GetString(c.key, ""), c.text) << c.what;
        // The table can be played: a new game deals.
        Post(MsgType::UI_Menu_NewGame);
        EXPECT_EQ(Logic().state, GameState::Started) << c.what;
        // A fresh deal puts six cards on pile 0, which shows that nothing of the refused table is
        // left there.
        EXPECT_EQ(ShareData::stacks[0]->GetSize(), 6) << c.what;
    }
}

TEST_F(GameManagerTest, BackKeySavesThenAsksTheQuitPrompt) {
    Launch();
    ASSERT_TRUE(PlayAnyMove());
    UIManager::Instance().TakeRequested();
    // The first press saves before it asks, so the game is already stored when the prompt appears.
    // The second press closes the prompt and does not open another.
    gm->OnEscapeKeyDown();
    EXPECT_EQ(PlayerPrefsHelper::GetInt(PrefsKey::GameData_State, 0), 2);
    EXPECT_FALSE(PlayerPrefsHelper::GetString(PrefsKey::GameData_Stacks, "").empty());
    EXPECT_TRUE(UIManager::Instance().IsShown("KivQuitWindow"));
    gm->OnEscapeKeyDown();  // an open view closes first
    EXPECT_FALSE(UIManager::Instance().IsShown("KivQuitWindow"));
}

TEST_F(GameManagerTest, ANewGameRefusedDuringADealCountsNothing) {
    Launch();
    ASSERT_TRUE(PlayAnyMove());
    EventManager::Instance().PostMessage(MsgType::UI_Menu_NewGame);  // deals; the deal runs on later frames
    ASSERT_TRUE(ShareData::currentGame->isAutoPlay);
    // Copied by value, so the numbers cannot change along with the statistics they are compared
    // with.
    auto before = *PlayerManager::Instance().GetStatistics().GetSuitStatistics(1);
    int started = PlayerManager::Instance().PlayTime();
    // The request arrives while the deal is still running. It must be dropped before anything is
    // counted: no further start, and no loss for the game being dealt.
    EventManager::Instance().PostMessage(MsgType::UI_Menu_NewGame);
    EXPECT_EQ(PlayerManager::Instance().PlayTime(), started);
    EXPECT_EQ(PlayerManager::Instance().GetStatistics().GetSuitStatistics(1)->gamePlayed, before.gamePlayed);
    // Lets the running deal come to its end before the test is over.
    Quiet();
}

// A deal with no stored solution whose line the solver does not find within
// its budget: the player is told so, and the game goes on as it lay, not
// counted as lost.
TEST_F(GameManagerTest, AWinningLineNotFoundInTimeIsToldAndTheGameGoesOn) {
    Launch();
    SettingManager::Instance().SetGameSelected(4);
    Post(MsgType::UI_Menu_NewGame);
    // Dealing from the stock is enough to bring the game to Playing, which the checks at the end
    // compare with.
    TapStock();
    ASSERT_EQ(Logic().state, GameState::Playing);
    const auto piles = Piles();
    gm->SetLineSearchBudget(2000);  // far too little for four suits
    gm->ShowWinningLine();
    auto& e = engine::Engine::Current();
    // A limit of 60 s in engine time, so a search that never reports back fails the test and does
    // not hang it.
    const engine::Micros giveUp = e.Now() + engine::SecondsToMicros(60);
    while (gm->IsShowingLine() && e.Now() < giveUp) {
        gm->WaitForLineSearch();
        // The result of the search is taken up by the game in a frame, so waiting alone would not
        // end the loop.
        e.RunFrames(1);
    }
    EXPECT_FALSE(gm->IsShowingLine());
    const std::string* note = std::any_cast<std::string>(UIManager::Instance().LastData("UIToast"));
    ASSERT_NE(note, nullptr) << "no message";
    EXPECT_EQ(*note, I18NManager::Instance().Localize("winnable.noLine"));
    // A missing translation could come back as its own key and still match the line above, so the
    // bare key is ruled out separately.
    EXPECT_NE(*note, "winnable.noLine");
    EXPECT_EQ(Logic().state, GameState::Playing);
    EXPECT_FALSE(Logic().isWin);
    EXPECT_EQ(Piles(), piles);
    // Giving up on the line must not book the four-suit game as played.
    EXPECT_EQ(PlayerManager::Instance().GetStatistics().GetSuitStatistics(4)->gamePlayed, 0);
}

// The game closes while the solver still looks for the line: the search is
// stopped, not waited for (with this budget it would run for many minutes).
TEST_F(GameManagerTest, ClosingTheGameStopsTheLineSearch) {
    // A two-suit Brisko deal that no line wins: the search spends its whole budget.
    const std::vector<int> lost = solver::SeededDeal(solver::VariantFor(11), 2024, 42);
    // Joins the ids with commas, the form in which the level table keeps a deal.
    std::string cards;
    for (int id : lost) cards += (cards.empty() ? "" : ",") + std::to_string(id);
    // A single row leaves the new game no other deal to take, and the check of the level code
    // confirms that it was used.
    WriteLevelDb(dbPath, 11, {{5000, cards}});
    Launch();
    SettingManager::Instance().SetGameSelected(5);
    Post(MsgType::UI_Menu_NewGame);
    ASSERT_EQ(Logic().levelCode, 5000);
    TapStock();
    gm->SetLineSearchBudget(2000000000);
    gm->ShowWinningLine();
    engine::Engine::Current().RunFrames(2);
    // The search must still be running at this point. If it had ended already, closing the game
    // would prove nothing about stopping it.
    ASSERT_TRUE(gm->IsShowingLine());
    GameManager::Destroy();
    // The manager is gone, so the fixture's pointer to it must not be used any more.
    gm = nullptr;
    EXPECT_FALSE(GameManager::HasInstance());
}

// The facade's banner state reaches the table's layout: in portrait the
// table ends above the banner's strip, the piles stay where they hang, and
// everything returns when the banner goes. In landscape no room is kept.
TEST_F(GameManagerTest, ABannerShownInPortraitShortensTheTableAndItsGoingRestoresIt) {
    struct Case {
        const char* what;
        int width, height;
        int room;  // what the table gives up while the banner shows
    };
    // Both portrait windows give up the same amount although one is far taller, so the room is
    // measured in the table's own units and not in window pixels.
    const Case cases[] = {
        {"portrait, the reference shape", 720, 1280, SelfAdWrapper::BANNER_HEIGHT},
        {"portrait, a taller phone", 1080, 2400, SelfAdWrapper::BANNER_HEIGHT},
        {"landscape keeps the whole table", 1280, 720, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The orientation is set before the launch, which lays out the table for the window size
        // passed to it.
        if (c.width > c.height) SettingManager::Instance().SetScreenOrientation(MyOrientation::Landscape);
        else SettingManager::Instance().SetScreenOrientation(MyOrientation::Portrait);
        Launch(c.width, c.height);
        // The callback is static and set by the game. Calling it directly plays the part of the ad
        // library reporting that a banner came or went.
        ASSERT_TRUE(AdSdk::bannerStateCallback) << "the game listens to the banner's state";
        const bool landscape = gm->IsLandscape();
        ASSERT_EQ(landscape, c.width > c.height);
        // Returns a fresh list on each call, so the lists taken before, during and after the
        // banner can be compared with one another.
        auto rects = [] {
            std::vector<engine::Rect> out;
            for (Stack* s : ShareData::stacks) out.push_back(engine::ScreenRectOf(*s));
            return out;
        };
        auto spacingMax = [] {
            std::vector<float> out;
            for (Stack* s : ShareData::stacks) out.push_back(s->spacingMax);
            return out;
        };
        const int height = ShareData::GetGameTableHeight(landscape);
        const int width = ShareData::GetGameTableWidth(landscape);
        const auto piles = rects();
        const auto maxBefore = spacingMax();
        // Card::width is static and would change with a new layout, so its value is copied before
        // the banner appears.
        const int cardWidth = Card::width;

        AdSdk::bannerStateCallback(true);
        Quiet();
        EXPECT_EQ(gm->BannerRoom(), c.room);
        EXPECT_EQ(ShareData::GetGameTableHeight(landscape), height - c.room);
        EXPECT_EQ(ShareData::GetGameTableWidth(landscape), width);
        EXPECT_EQ(ShareData::rectOffset.bottom, static_cast<float>(c.room));
        EXPECT_EQ(Card::width, cardWidth) << "the table is as wide as before: cards keep their size";
        const auto shown = rects();
        for (size_t i = 0; i < piles.size(); ++i) {
            // Half a unit of tolerance absorbs rounding when the piles are placed again, and is
            // far too small to hide a shift by the height of the banner.
            EXPECT_NEAR(shown[i].x, piles[i].x, 0.5f) << "pile " << i;
            EXPECT_NEAR(shown[i].y, piles[i].y, 0.5f) << "pile " << i << " hangs from the same place";
        }
        const auto maxShown = spacingMax();
        // Covers the tableau piles alone, since they are the ones that fan downwards. Their
        // largest spread shrinks by the full room; in landscape the room is 0 and it must stay as
        // it was.
        for (int id = 0; id <= ShareData::currentGame->GetLastTableauId(); ++id)
            EXPECT_FLOAT_EQ(maxShown[id], maxBefore[id] - static_cast<float>(c.room)) << "pile " << id << " fans into less room";

        AdSdk::bannerStateCallback(false);
        Quiet();
        EXPECT_EQ(gm->BannerRoom(), 0);
        EXPECT_EQ(ShareData::GetGameTableHeight(landscape), height);
        EXPECT_EQ(ShareData::rectOffset.bottom, 0.f);
        // Compared exactly: the spread has to return to its old value, so showing and hiding a
        // banner many times cannot make it drift.
        EXPECT_EQ(spacingMax(), maxBefore);
        const auto back = rects();
        for (size_t i = 0; i < piles.size(); ++i) EXPECT_NEAR(back[i].y, piles[i].y, 0.5f) << "pile " << i;
    }
}

// A banner that reloads reports itself shown again: nothing is laid out anew,
// so the hint on the table goes on showing.
TEST_F(GameManagerTest, ABannerReloadedAtTheSameHeightMovesNothing) {
    Launch();
    ASSERT_TRUE(AdSdk::bannerStateCallback);
    // The first report does change the layout, so it comes before the hint is started.
    AdSdk::bannerStateCallback(true);
    Quiet();
    GameController& table = *gm->gameController();
    EventManager::Instance().PostMessage(MsgType::UI_Menu_Hit);
    engine::Engine::Current().RunFrames(2);
    // Without a running hint the checks after the second report would say nothing. The pointer is
    // tested first because it may be null.
    ASSERT_TRUE(table.hint && table.hint->IsRunning()) << "a hint on the table";
    ASSERT_NE(table.userHint, nullptr);
    AdSdk::bannerStateCallback(true);
    // One frame gives a new layout the chance to happen, while the hint is still expected to be on
    // the table.
    engine::Engine::Current().RunFrames(1);
    EXPECT_TRUE(table.hint->IsRunning()) << "the reload laid the table out again";
    EXPECT_NE(table.userHint, nullptr);
    // The second report must not add its room to the first: it stays at one banner height, not
    // two.
    EXPECT_EQ(gm->BannerRoom(), SelfAdWrapper::BANNER_HEIGHT);
}
