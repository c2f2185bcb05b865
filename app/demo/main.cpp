// Headless demo: installs classic Spider with two suits, runs the opening
// deal on the virtual clock and prints the table as text.
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/scene/Canvas.h"
#include "engine/store/PlayerPrefs.h"
#include "player/PlayerPrefsHelper.h"
#include "player/PrefsKey.h"
#include "rules/GameLogicState.h"
#include "rules/GameScore.h"
#include "rules/MovingCards.h"
#include "rules/RecordList.h"
#include "rules/ShareData.h"
#include "rules/Spider.h"
#include "rules/Stack.h"
#include "rules/TableSetup.h"

namespace {

std::string CardText(const Card* c) {
    if (!c->isUp) return "##";
    // Rank and Color index these tables directly, with an empty entry filling slot 0: rank 13 with
    // colour 2 prints as KH.
    static const char* ranks[] = {"", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    static const char* suits[] = {"", "S", "H", "C", "D"};  // odd codes dark, even codes red
    return std::string(ranks[c->Rank]) + suits[c->Color];
}

void PrintPile(const char* label, int id) {
    Stack* s = ShareData::stacks[id];
    std::printf("%-4s%2d |", label, id);
    // Padding to three characters keeps columns aligned, since a ten such as 10S is the widest
    // text.
    for (const Card* c : s->cardList) std::printf(" %3s", CardText(c).c_str());
    std::printf("\n");
}

}  // namespace

int main() {
    engine::Log::SetMinLevel(engine::LogLevel::Warning);
    // Comes before the SetInt below, so that the difficulty goes into the in-memory preferences.
    engine::PlayerPrefs::UseMemory();
    engine::Device::SetScreenSize(720, 1280);
    PlayerPrefsHelper::SetInt(PrefsKey::GameData_Difficulty, ToNumber(ShareData::DIFFICULTY_2));

    engine::Canvas canvas;
    canvas.SetScreenSize(720, 1280);
    canvas.SetReferenceResolution(ShareData::GetReferenceScreenWidth(), ShareData::GetReferenceScreenHeight());
    ShareData::SetGameTableSize(1, {});
    engine::Node* table = canvas.CreateChild<engine::Node>("GameCardTable");
    engine::Node* drag = canvas.CreateChild<engine::Node>("GameMoveCardParent");

    // Ownership of the Spider moves into InstallTable; the returned pointer is only borrowed.
    Game* game = InstallTable(std::make_unique<Spider>(), table, drag, false);

    // A fixed deal order so the demo always shows the same table.
    Stack* deal = game->GetDealStack();
    for (int k = 0; k < Spider::CARD_COUNT; ++k) {
        // Stepping by 37, a prime, reaches each card exactly once as long as the count is not a
        // multiple of 37. With 104 cards the order starts 0, 37, 74, 7.
        Card* c = ShareData::cards[(k * 37) % Spider::CARD_COUNT];
        deal->AddCard(c);
        c->SetActive(true);
    }
    game->DealNewGame();
    auto& clock = engine::Engine::Current();
    int frames = 0;
    // Runs one frame at a time until the deal clears isAutoPlay. The cap of 1200 frames, 20
    // seconds at 60 a second, ends the loop even if it never does.
    while (game->isAutoPlay && frames < 60 * 20) {
        clock.RunFrames(1);
        ++frames;
    }
    // These extra frames are not added to the count printed below.
    clock.RunFrames(30);

    std::printf("Spider, two suits: opening deal in %d frames (%.2f s of virtual time)\n\n", frames,
                frames / 60.0);
    for (int id = 0; id <= 9; ++id) PrintPile("pile", id);
    for (int id = 18; id <= 22; ++id) PrintPile("stock", id);
    std::printf("\nscore %d, steps %d, time %s\n", ShareData::gameScore->GetScore(), ShareData::gameScore->GetStep(),
                ShareData::gameScore->TimeString().c_str());
    // Comes after the last print, which still reads the stacks and gameScore, and before the local
    // canvas is destroyed on return.
    ShareData::ResetAll();
    return 0;
}
