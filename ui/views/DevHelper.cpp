#include "ui/views/DevHelper.h"

#include <optional>

#include "engine/core/Engine.h"
#include "player/EventManager.h"
#include "player/MsgType.h"
#include "player/PlayerPrefsHelper.h"
#include "player/PrefsKey.h"
#include "player/SettingManager.h"

namespace ui {
namespace {
std::string gInput;
// When the last piece came, on the frame clock. The input counts as emptied
// once CLEAR_SECONDS have passed since then: the same as a clearing routine
// restarted at every piece, without a routine that keeps the game from
// ever being quiet.
std::optional<engine::Micros> gLastPiece;
}  // namespace

void DevHelper::Init() {
    SettingManager::SetDeveloperMode(false);
    gInput.clear();
    gLastPiece.reset();
}

std::string DevHelper::OpenCode() {
    const std::string stored = PlayerPrefsHelper::GetString(PrefsKey::Setting_DeveloperCode, DEFAULT_OPEN_CODE);
    const bool valid = stored.size() == 5 && stored.find_first_not_of("123") == std::string::npos;
    return valid ? stored : DEFAULT_OPEN_CODE;
}

bool DevHelper::IsDevMode() { return SettingManager::IsDeveloperMode(); }

const std::string& DevHelper::CurInputCode() {
    const engine::Micros now = engine::Engine::Current().Now();
    if (gLastPiece && now - *gLastPiece >= engine::SecondsToMicros(CLEAR_SECONDS)) {
        gInput.clear();
        gLastPiece.reset();
    }
    return gInput;
}

bool DevHelper::CheckOpenCode(const std::string& piece) {
    CurInputCode();  // a pause long enough has emptied it
    gInput += piece;
    gLastPiece = engine::Engine::Current().Now();
    if (gInput != OpenCode()) return false;
    SettingManager::SetDeveloperMode(true);
    gInput.clear();
    gLastPiece.reset();
    EventManager::Instance().PostMessageData(MsgType::UI_Menu_GM, true);
    return true;
}

}  // namespace ui
