// The whole game twice in one process, with the world reset in between: the
// second run must start exactly as the first did and leave nothing behind.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "player/EventManager.h"
#include "player/MsgType.h"
#include "player/PlayerManager.h"
#include "support/AppFixture.h"

namespace {

using testing_support::AppTest;

// What one game leaves in the process, read right after its start-up and
// after its end.
struct RunFacts {
    std::vector<std::vector<int>> opening;
    std::vector<int> openingFaces;
    int score = 0;
    int step = 0;
    bool won = false;
    int gamesWon = 0;
    size_t routines = 0;
    size_t tweens = 0;
    size_t menuListeners = 0;
    std::vector<std::string> views;
    bool operator==(const RunFacts&) const = default;
};

void PrintTo(const RunFacts& f, std::ostream* os) {
    *os << "{score " << f.score << ", step " << f.step << ", won " << f.won << ", games won " << f.gamesWon
        << ", routines " << f.routines << ", tweens " << f.tweens << ", undo listeners " << f.menuListeners << ", views";
    for (const auto& v : f.views) *os << " " << v;
    *os << ", opening " << ::testing::PrintToString(f.opening) << "}";
}

class WorldReset : public AppTest {
protected:
    RunFacts PlayOneGame() {
        RunFacts f;
        LevelManager::SetDatabasePath(dbPath);
        LevelManager::SetRandomSeed(7);
        GameLogic::SetRandomSeed(11);
        engine::DateTime::SetNow(engine::DateTime{2026, 12, 23, 10, 0, 0});
        Launch();
        f.opening = Piles();
        f.openingFaces = Faces();
        f.routines = engine::Engine::Current().scheduler.Count();
        f.tweens = engine::Engine::Current().tweens.ActiveCount();
        f.menuListeners = EventManager::Instance().ListenerCount(MsgType::UI_Menu_Undo);
        SettingManager::SetDeveloperMode(true);
        SettingManager::Instance().SetDeveloperWin(0);  // the next finished move wins
        EXPECT_TRUE(PlayAnyMove());
        Quiet();
        f.won = Logic().isWin;
        f.score = ShareData::gameScore->GetScore();
        f.step = ShareData::gameScore->GetStep();
        f.gamesWon = PlayerManager::Instance().GetStatistics().GetSuitStatistics(1)->gameWin;
        f.views = UIManager::Instance().ShownViews();
        return f;
    }
};

TEST_F(WorldReset, TwoRunsInARowAreAlikeAndTheSecondInheritsNothing) {
    RunFacts first = PlayOneGame();
    ASSERT_TRUE(first.won);
    EXPECT_EQ(first.gamesWon, 1);
    engine::World::Reset();
    EXPECT_EQ(engine::World::Live(), std::vector<std::string>{}) << "built again while the world was torn down";
    engine::World::Reset();  // twice in a row is the same as once
    engine::PlayerPrefs::UseMemory();
    EXPECT_FALSE(GameManager::HasInstance());
    EXPECT_EQ(ShareData::currentGame, nullptr);
    EXPECT_TRUE(ShareData::cards.empty());
    EXPECT_TRUE(UIManager::Instance().ShownViews().empty());
    EXPECT_FALSE(SettingManager::IsDeveloperMode());
    RunFacts second = PlayOneGame();
    EXPECT_EQ(second, first) << "the second game would differ if anything of the first survived the reset";
}

}  // namespace
