#include "ui/views/DevHelper.h"

#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "player/EventManager.h"
#include "player/MsgType.h"
#include "player/PlayerPrefsHelper.h"
#include "player/PrefsKey.h"
#include "player/SettingManager.h"

namespace ui {
namespace {
struct CodeInput {
    static constexpr engine::World::Place kWorldPlace{"the developer code input", engine::World::Floor::Screens,
                                                      engine::World::Kind::Game};
    std::string input;
    // When the last piece came, on the frame clock. The input counts as emptied
    // once CLEAR_SECONDS have passed since then: the same as a clearing routine
    // restarted at every piece, without a routine that keeps the game from
    // ever being quiet.
    std::optional<engine::Micros> lastPiece;
};
CodeInput& In() { return engine::World::Get<CodeInput>(); }
}  // namespace

void DevHelper::Init() {
    SettingManager::SetDeveloperMode(false);
    In().input.clear();
    In().lastPiece.reset();
}

std::string DevHelper::OpenCode() {
    const std::string stored = PlayerPrefsHelper::GetString(PrefsKey::Setting_DeveloperCode, DEFAULT_OPEN_CODE);
    const bool valid = stored.size() == 5 && stored.find_first_not_of("123") == std::string::npos;
    return valid ? stored : DEFAULT_OPEN_CODE;
}

bool DevHelper::IsDevMode() { return SettingManager::IsDeveloperMode(); }

const std::string& DevHelper::CurInputCode() {
    const engine::Micros now = engine::Engine::Current().Now();
    if (In().lastPiece && now - *In().lastPiece >= engine::SecondsToMicros(CLEAR_SECONDS)) {
        In().input.clear();
        In().lastPiece.reset();
    }
    return In().input;
}

bool DevHelper::CheckOpenCode(const std::string& piece) {
    CurInputCode();  // a pause long enough has emptied it
    In().input += piece;
    In().lastPiece = engine::Engine::Current().Now();
    if (In().input != OpenCode()) return false;
    SettingManager::SetDeveloperMode(true);
    In().input.clear();
    In().lastPiece.reset();
    EventManager::Instance().PostMessageData(MsgType::UI_Menu_GM, true);
    return true;
}

}  // namespace ui
