// The saved game as the game finds it at start-up. Each input fills the
// preference store, one key a line, in the driver's `set` form:
//     GameData_Stacks text [[3,17],[],[40]]
//     GameData_Score int 120
// on top of a store that says a game is being played (GameData_State 2, not
// the first play); any key may be set, so the saved-game keys, the modes and
// the settings they meet all come from the input. The host then starts as
// the game does, which loads the saved game when it can; the loaded game is
// undone, played on and saved again. Sanitizers catch the faults; the one
// check here is that a table that came back holds every card exactly once.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/common/AppHost.h"
#include "engine/scene/Canvas.h"
#include "engine/store/PlayerPrefs.h"
#include "flow/GameLogic.h"
#include "fuzz/FuzzWorld.h"
#include "player/EventManager.h"
#include "player/MsgType.h"
#include "player/PrefsKey.h"
#include "rules/Card.h"
#include "rules/Game.h"
#include "rules/ShareData.h"
#include "rules/Stack.h"

namespace {

constexpr size_t kMaxLines = 40;

// A whole number; one beyond the int range stands for the nearest end of it,
// so that mutations reach the limits of the stored counters easily.
std::optional<int> ClampedInt(std::string_view text) {
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = std::min<long long>(v * 10 + (c - '0'), 1LL << 32);
    }
    v = negative ? -v : v;
    return static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

// "KEY int V" or "KEY text V" (the text is the rest of the line); false for
// anything else.
bool Store(const std::string& line) {
    const size_t space = line.find(' ');
    if (space == std::string::npos || space == 0) return false;
    const std::string key = line.substr(0, space);
    const std::string rest = line.substr(space + 1);
    if (rest.rfind("int ", 0) == 0) {
        auto v = ClampedInt(std::string_view(rest).substr(4));
        if (!v) return false;
        engine::PlayerPrefs::SetInt(key, *v);
        return true;
    }
    if (rest.rfind("text ", 0) == 0) {
        engine::PlayerPrefs::SetString(key, rest.substr(5));
        return true;
    }
    return false;
}

void CheckTable() {
    GameLogic* logic = GameLogic::Current();
    if (!logic || logic->state == GameState::UnStart) return;
    std::vector<int> seen(ShareData::cards.size(), 0);
    for (const Stack* s : ShareData::stacks) {
        if (!s) continue;
        for (const Card* c : s->cardList) {
            if (!c || c->Id < 0 || c->Id >= static_cast<int>(seen.size()) || seen[c->Id]++) {
                std::fprintf(stderr, "a card lies twice on the table, or is not one of its cards\n");
                std::abort();
            }
        }
    }
    for (int n : seen)
        if (n != 1) {
            std::fprintf(stderr, "a card of the table lies on no pile\n");
            std::abort();
        }
}

// A press on the stock pile that deals next, as a finger would.
bool PressStock(AppHost& host) {
    Game* game = ShareData::currentGame;
    if (!game || !game->HasMainStacks()) return false;
    const auto& ids = game->GetMainStackIDs();
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        if (*it < 0 || *it >= static_cast<int>(ShareData::stacks.size()) || !ShareData::stacks[*it]) continue;
        if (ShareData::stacks[*it]->IsEmpty()) continue;
        const engine::Vec2 p = engine::ScreenRectOf(*ShareData::stacks[*it]).Center();
        host.Pointer().Press(p);
        host.Pointer().Release(p);
        return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::Quiet();
    fuzz_support::ScratchDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = fuzz_support::SplitLines(text);
    if (lines.size() > kMaxLines) return -1;

    fuzz_support::FreshWorld();
    {
        AppHost host(fuzz_support::ScratchOptions());
        engine::PlayerPrefs::UseMemory();
        engine::PlayerPrefs::SetInt(PrefsKey::GameData_State, 2);
        engine::PlayerPrefs::SetInt(PrefsKey::Player_IsFirstPlay, 0);
        for (const std::string& line : lines) Store(line);
        engine::PlayerPrefs::Save();

        host.Start();
        host.RunUntilQuiet(20);
        CheckTable();
        // The loaded history and counters in use: two undos and a deal from
        // the stock; then the game is saved again.
        for (int k = 0; k < 2; ++k) {
            EventManager::Instance().PostMessage(MsgType::UI_Menu_Undo);
            host.RunUntilQuiet(20);
        }
        if (PressStock(host)) host.RunUntilQuiet(20);
        CheckTable();
        host.Pause();
    }
    fuzz_support::FreshWorld();
    return 0;
}
