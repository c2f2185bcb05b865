// The saved game against what can happen to the store between two runs:
// mode keys written since, a save stopped halfway, keys out of range,
// counters at their limits.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>

#include "engine/store/PrefStore.h"
#include "flow/save/GameSaveHelper.h"
#include "support/AppFixture.h"
#include "support/Arrange.h"

using namespace testing_support;

namespace {

// Everything a resumed game must bring back.
struct TableShot {
    GameSelected mode = GameSelected::Undefined;
    int difficulty = 0;
    std::vector<std::vector<int>> piles;
    std::vector<int> faces;
    std::vector<int> colours;
    int score = 0, step = 0;
    std::vector<RecordSaveData> history;
    bool operator==(const TableShot&) const = default;
};

[[maybe_unused]] void PrintTo(const TableShot& t, std::ostream* os) {
    *os << "mode " << static_cast<int>(t.mode) << " difficulty " << t.difficulty << " score " << t.score << " step "
        << t.step << " piles " << ::testing::PrintToString(t.piles);
}

}  // namespace

class SavedGameTest : public AppTest {
protected:
    TableShot Shot() {
        TableShot t;
        t.mode = gm->gameSelected;
        t.difficulty = Logic().diffculty;
        t.piles = Piles();
        t.faces = Faces();
        for (Card* c : ShareData::cards) t.colours.push_back(c->Color);
        t.score = ShareData::gameScore->GetScore();
        t.step = ShareData::gameScore->GetStep();
        t.history = ShareData::recordList->GetSaveData();
        return t;
    }
    // A new game in `mode` with one move made, so that it is in play.
    void PlayNewGameIn(int mode) {
        SettingManager::Instance().SetGameSelected(mode);
        Post(MsgType::UI_Menu_NewGame);
        TapStock();
        ASSERT_EQ(Logic().state, GameState::Playing);
    }
};

// The keys of the chosen mode are written at once by a new deal, the game
// only at a pause: whatever they say at the next start-up, the saved game
// comes back in its own mode, suits and difficulty.
TEST_F(SavedGameTest, ResumesInTheModeItWasSavedWithWhateverTheModeKeysSay) {
    Launch();
    PlayNewGameIn(3);  // two suits
    const TableShot saved = Shot();
    ASSERT_EQ(saved.difficulty, 2);
    gm->OnApplicationPause(true);
    struct Case {
        const char* what;
        int installed, settingCode, difficulty;
    };
    const Case cases[] = {
        {"a four-suit game was dealt since", 4, 2, 4},
        {"the compact variant was dealt since", 1, 10, 10},
        {"one suit was dealt since", 2, 0, 1},
        {"the keys hold nothing a mode can be", 99, 7, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerPrefsHelper::SetInt(PrefsKey::Player_GameSelected, c.installed);
        PlayerPrefsHelper::SetInt(PrefsKey::Setting_Difficulty, c.settingCode);
        PlayerPrefsHelper::SaveInt(PrefsKey::GameData_Difficulty, c.difficulty);
        ErrorLog errors;
        Launch();
        EXPECT_TRUE(errors.lines.empty()) << ::testing::PrintToString(errors.lines);
        EXPECT_EQ(Logic().state, GameState::Playing);
        EXPECT_EQ(Shot(), saved);
        // From now on the keys agree with the table.
        EXPECT_EQ(PlayerPrefsHelper::GetInt(PrefsKey::Player_GameSelected, 0), 3);
        EXPECT_EQ(PlayerPrefsHelper::GetInt(PrefsKey::Setting_Difficulty, -1), 1);
        EXPECT_EQ(GameSaveHelper::GetGameDifficulty(), 2);
    }
}

// A save whose mode keys cannot be the mode of its cards is no saved game:
// the table starts empty in the installed mode, one error says why, and the
// stored keys stay as they were.
TEST_F(SavedGameTest, ASaveWhoseModeKeysDisagreeWithItsCardsIsNoSavedGame) {
    Launch();
    ASSERT_TRUE(PlayAnyMove());
    gm->OnApplicationPause(true);
    const std::string stacks = PlayerPrefsHelper::GetString(PrefsKey::GameData_Stacks, "");
    struct Case {
        const char* what;
        const char* key;
        int value;
    };
    const Case cases[] = {
        {"no mode", PrefsKey::GameData_GameSelected, 0},
        {"a mode below the range", PrefsKey::GameData_GameSelected, -1},
        {"a mode above the range", PrefsKey::GameData_GameSelected, 6},
        {"the largest number", PrefsKey::GameData_GameSelected, INT_MAX},
        {"the compact variant for classic cards", PrefsKey::GameData_GameSelected, 1},
        {"the other compact variant", PrefsKey::GameData_GameSelected, 5},
        {"a won game marked in play", PrefsKey::GameData_Win, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = PlayerPrefsHelper::GetInt(c.key, 0);
        PlayerPrefsHelper::SetInt(c.key, c.value);
        PlayerPrefsHelper::SaveInt(PrefsKey::GameData_State, 2);
        ErrorLog errors;
        Launch();
        EXPECT_EQ(Logic().state, GameState::UnStart);
        for (Stack* s : ShareData::stacks) EXPECT_TRUE(s->IsEmpty());
        EXPECT_EQ(errors.lines.size(), 1u) << ::testing::PrintToString(errors.lines);
        EXPECT_EQ(PlayerPrefsHelper::GetInt(c.key, 0), c.value);
        EXPECT_EQ(PlayerPrefsHelper::GetString(PrefsKey::GameData_Stacks, ""), stacks);
        EXPECT_EQ(gm->gameSelected, GameSelected::Medium);
        EXPECT_EQ(PlayerPrefsHelper::GetInt(PrefsKey::Player_GameSelected, 2), 2);
        // The installed mode plays on.
        Post(MsgType::UI_Menu_NewGame);
        EXPECT_EQ(Logic().state, GameState::Started);
        EXPECT_EQ(ShareData::stacks[0]->GetSize(), 6);
        PlayerPrefsHelper::SaveInt(c.key, before);
    }
}

// A process killed in the middle of a save: the hook ends the process
// before statement `stop` of the flush, for every statement in turn. The
// next start-up finds the old save or the new one, never a mixture, and
// each in its own mode. An old save of a game just dealt resumes as no
// game; one of a game in play resumes that game.
TEST_F(SavedGameTest, ASaveStoppedBetweenAnyTwoStatementsResumesTheOldOrTheNewGameWhole) {
    const std::string dir = ::testing::TempDir() + "/saved-game-stop-" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (bool oldInPlay : {true, false}) {
        SCOPED_TRACE(oldInPlay ? "the old save is a game in play" : "the old save is a game just dealt");
        int olds = 0;
        bool finished = false;
        for (int stop = 0; stop < 100 && !finished; ++stop) {
            SCOPED_TRACE("stopped before statement " + std::to_string(stop));
            const std::string path = dir + "/prefs-" + std::to_string(oldInPlay) + "-" + std::to_string(stop) + ".sqlite";
            engine::PlayerPrefs::Open(path);
            Launch();
            if (oldInPlay) TapStock();
            gm->OnApplicationPause(true);
            const std::optional<TableShot> oldGame = oldInPlay ? std::optional(Shot()) : std::nullopt;
            PlayNewGameIn(4);
            const TableShot newGame = Shot();

            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                engine::PrefStore::SetStatementHook([stop](int statement) {
                    if (statement == stop) _exit(0);
                });
                gm->OnApplicationPause(true);
                _exit(1);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            finished = WEXITSTATUS(status) == 1;

            engine::PlayerPrefs::Open(path);
            Launch();
            std::optional<TableShot> resumed;
            if (Logic().state == GameState::Playing) resumed = Shot();
            else EXPECT_EQ(Logic().state, GameState::UnStart);
            if (finished) {
                EXPECT_EQ(resumed, newGame) << "the save ran to its end";
            } else if (resumed == oldGame) {
                ++olds;
            } else {
                EXPECT_EQ(resumed, newGame) << "neither the old save nor the new one";
            }
            if (HasFailure()) break;
        }
        EXPECT_TRUE(finished) << "the save never ran to its end";
        EXPECT_GT(olds, 0) << "no stop came before the commit";
    }
    engine::PlayerPrefs::UseMemory();
    std::filesystem::remove_all(dir);
}

// A stored mode no variant plays (damaged, or from elsewhere) reads as the
// default mode: there is always a table, and new games deal.
TEST_F(SavedGameTest, UnknownStoredModesReadAsTheDefaultMode) {
    for (int value : {0, -1, 6, 99, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(value);
        engine::PlayerPrefs::UseMemory();
        PlayerPrefsHelper::SetInt(PrefsKey::Player_GameSelected, value);
        PlayerPrefsHelper::SaveInt(PrefsKey::Setting_GameSelected, value);
        Launch();  // the first play deals at once
        EXPECT_EQ(gm->gameSelected, GameSelected::Medium);
        EXPECT_EQ(Logic().state, GameState::Started);
        EXPECT_EQ(ShareData::stacks.size(), 23u);
        PlayerPrefsHelper::SaveInt(PrefsKey::Player_GameSelected, value);
        Launch();  // a later start-up
        ASSERT_NE(GameLogic::Current(), nullptr);
        Post(MsgType::UI_Menu_NewGame);
        EXPECT_EQ(Logic().state, GameState::Started);
        EXPECT_EQ(ShareData::stacks[0]->GetSize(), 6);
    }
}

// Counters stored at their largest values stay there through moves, undo
// and the clock, instead of wrapping (the sanitizer build checks the
// arithmetic on the way).
TEST_F(SavedGameTest, CountersStoredAtTheirLimitStayThere) {
    Launch();
    ASSERT_TRUE(PlayAnyMove());
    gm->OnApplicationPause(true);
    PlayerPrefsHelper::SetInt(PrefsKey::GameData_Score, INT_MAX);
    PlayerPrefsHelper::SetInt(PrefsKey::GameData_Step, INT_MAX);
    PlayerPrefsHelper::SetString(PrefsKey::GameData_Time, std::to_string(std::numeric_limits<std::int64_t>::max()));
    PlayerPrefsHelper::SaveInt(PrefsKey::Player_PlayTime, INT_MAX);
    Launch();
    ASSERT_EQ(Logic().state, GameState::Playing);
    GameScore& s = *ShareData::gameScore;
    EXPECT_EQ(s.GetScore(), INT_MAX);
    if (!PlayAnyMove()) TapStock();
    EXPECT_EQ(s.GetScore(), INT_MAX);
    EXPECT_EQ(s.GetStep(), INT_MAX);
    engine::Engine::Current().RunSeconds(2.5);
    EXPECT_EQ(s.GetTime(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(s.TimeString(), "596523:14:07") << "the time shown stops at the largest 32-bit value";
    Post(MsgType::UI_Menu_Undo);
    EXPECT_EQ(s.GetStep(), INT_MAX);
    gm->OnApplicationPause(true);
    EXPECT_EQ(PlayerPrefsHelper::GetInt(PrefsKey::GameData_Step, 0), INT_MAX);
    // Leaving the game counts one more game started, at the limit too.
    Post(MsgType::UI_Menu_NewGame);
    EXPECT_EQ(PlayerManager::Instance().PlayTime(), INT_MAX);
    EXPECT_EQ(Logic().state, GameState::Started);
}

// The app can go to the background while a deal is still under way: the
// dealt cards have not been turned up yet. The save records the table as the
// deal leaves it, so it resumes rather than being refused.
TEST_F(SavedGameTest, APauseDuringAStockDealResumes) {
    Launch();
    ASSERT_TRUE(PlayAnyMove());
    const int steps = ShareData::gameScore->GetStep();
    const auto before = Piles();
    const int stock = ShareData::currentGame->GetMainStackIDs().back();
    engine::Vec2 p = engine::ScreenRectOf(*ShareData::stacks[stock]).Center();
    pointer.Press(p);
    pointer.Release(p);
    engine::Engine::Current().RunFrames(8);
    ASSERT_TRUE(ShareData::currentGame->isAutoPlay) << "the deal is over too soon to be caught";
    const auto piles = Piles();
    auto faces = Faces();
    for (int id = 0; id <= ShareData::currentGame->GetLastTableauId(); ++id)
        if (!piles[id].empty()) faces[piles[id].back()] = Card::FACED_UP;
    gm->OnApplicationPause(true);
    Quiet();

    ErrorLog errors;
    Launch();
    EXPECT_TRUE(errors.lines.empty()) << ::testing::PrintToString(errors.lines);
    ASSERT_EQ(Logic().state, GameState::Playing);
    EXPECT_EQ(Piles(), piles);
    EXPECT_EQ(Faces(), faces) << "every tableau top face up, as the deal leaves them";
    EXPECT_EQ(ShareData::gameScore->GetStep(), steps + 1);
    // The deal goes back to the stock whole.
    Post(MsgType::UI_Menu_Undo);
    for (int id = 0; id <= ShareData::currentGame->GetLastTableauId(); ++id)
        EXPECT_EQ(ShareData::stacks[id]->GetSize(), static_cast<int>(before[id].size())) << "pile " << id;
    EXPECT_EQ(ShareData::stacks[stock]->GetSize(), 10);
}

// A completed run goes to its foundation a card at a time. A pause on the
// way saves the table as the transfer leaves it: the whole run on the
// foundation and the card it uncovered face up, so the game resumes and can
// still be won.
TEST_F(SavedGameTest, APauseWhileARunFliesToItsFoundationSavesTheWholeRunThere) {
    using testing_support::Down;
    using testing_support::SpiderId;
    Launch();
    PlayNewGameIn(2);  // one suit: every card a spade
    Game* g = ShareData::currentGame;
    // Every card on the table in a shape the rules can reach: K..2 on pile 0
    // and the ace on pile 1, the rest face down under face-up cards, the
    // stock as the one row dealt left it.
    std::vector<int> others;
    for (int id = 0; id < 104; ++id)
        if (id > SpiderId(0, 13)) others.push_back(id);
    size_t next = 0;
    auto take = [&](int n, bool up) {
        std::vector<int> ids;
        for (int i = 0; i < n; ++i) ids.push_back(up ? others[next++] : Down(others[next++]));
        return ids;
    };
    std::vector<std::pair<int, std::vector<int>>> piles;
    std::vector<int> run = take(4, false);
    for (int rank = 13; rank >= 2; --rank) run.push_back(SpiderId(0, rank));
    piles.push_back({0, run});
    std::vector<int> ace = take(4, false);
    ace.push_back(SpiderId(0, 1));
    piles.push_back({1, ace});
    const int downs[] = {4, 4, 3, 3, 3, 3, 3, 2}, ups[] = {3, 3, 2, 2, 2, 2, 2, 2};
    for (int pile = 2; pile <= 9; ++pile) {
        std::vector<int> ids = take(downs[pile - 2], false);
        for (int id : take(ups[pile - 2], true)) ids.push_back(id);
        piles.push_back({pile, ids});
    }
    const std::vector<int> stock = g->GetMainStackIDs();
    for (size_t i = 1; i < stock.size(); ++i) piles.push_back({stock[i], take(10, false)});
    ASSERT_EQ(next, others.size());
    testing_support::ArrangeTable(piles);

    Card* aceCard = ShareData::cards[SpiderId(0, 1)];
    ASSERT_TRUE(gm->gameController()->PlayerMove(aceCard, ShareData::stacks[0]));
    const int foundation = g->GetFoundationStackIDs().front();
    // The ace lands first; then the run starts.
    for (int frame = 0; frame < 120 && ShareData::stacks[foundation]->GetSize() < 3; ++frame)
        engine::Engine::Current().RunFrames(1);
    const int landed = ShareData::stacks[foundation]->GetSize();
    ASSERT_GT(landed, 0) << "the run has not started yet";
    ASSERT_LT(landed, 13) << "the run is there too soon to be caught";
    gm->OnApplicationPause(true);
    Quiet();
    const auto settled = Piles();

    ErrorLog errors;
    Launch();
    EXPECT_TRUE(errors.lines.empty()) << ::testing::PrintToString(errors.lines);
    ASSERT_EQ(Logic().state, GameState::Playing);
    EXPECT_EQ(Piles(), settled) << "the table the transfer ends with";
    EXPECT_EQ(ShareData::stacks[foundation]->GetSize(), 13);
    ASSERT_EQ(ShareData::stacks[0]->GetSize(), 4);
    EXPECT_TRUE(ShareData::stacks[0]->GetTopCard()->isUp) << "the uncovered card is turned up";
}

// The redo list's saved text: a round trip keeps every field; a text that is
// not a whole list is refused as a whole.
TEST(RedoListText, RoundTripAndRefusals) {
    RedoSaveData d;
    d.stacks = {{3, 17}, {}, {40}};
    d.cardState = {0, 1, 2};
    d.record = {{17}, {0}, {0}, {3}};
    d.score = 495;
    d.step = 7;
    d.time = 3725;
    const std::string text = GameSaveData::RedoToJson({d, d});
    EXPECT_EQ(GameSaveData::RedoToJson({d}),
              R"([{"stacks":[[3,17],[],[40]],"cardState":[0,1,2],"record":{"cards":[17],"origins":[0],"orders":[0],"flips":[3]},"score":495,"step":7,"time":"3725"}])");
    auto back = GameSaveData::RedoFromJson(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (std::vector<RedoSaveData>{d, d}));
    EXPECT_EQ(GameSaveData::RedoFromJson("[]"), std::vector<RedoSaveData>{});

    const char* refused[] = {
        "{{",
        "{}",
        R"([{"cardState":[0],"record":{},"score":0,"step":0,"time":"0"}])",
        R"([{"stacks":[[1]],"cardState":[0],"score":0,"step":0,"time":"0"}])",
        R"([{"stacks":[["a"]],"cardState":[0],"record":{},"score":0,"step":0,"time":"0"}])",
        R"([{"stacks":[[1]],"cardState":[0],"record":{"cards":"x"},"score":0,"step":0,"time":"0"}])",
        R"([{"stacks":[[1]],"cardState":[0],"record":{},"score":0,"step":0,"time":"-5"}])",
        R"([{"stacks":[[1]],"cardState":[0],"record":{},"score":0,"step":0,"time":"12x"}])",
        R"([{"stacks":[[1]],"cardState":[0],"record":{},"score":0.5,"step":0,"time":"0"}])",
        R"([1])",
    };
    for (const char* t : refused) EXPECT_FALSE(GameSaveData::RedoFromJson(t)) << t;
}
