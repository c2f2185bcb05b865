/*
 * Reads and writes each setting straight through PlayerPrefsHelper, so no copy here can fall out
 * of step with the store. A getter passes its own default for a key not yet stored, and a setter
 * saves with an immediate flush. StoreDefaults writes those same defaults into the store without
 * flushing, so its table and the getters must agree. The developer mode is the exception: it is a
 * flag in the world and is never stored.
 */
#include "player/SettingManager.h"

#include <utility>

#include "engine/platform/Device.h"
#include "player/GameSelected.h"
#include "player/PlayerPrefsHelper.h"
#include "player/PrefsKey.h"
#include "engine/core/World.h"

namespace {
// Starts off whenever the world creates it anew, since nothing here saves it.
struct DeveloperMode {
    static constexpr engine::World::Place kWorldPlace{"the developer mode", engine::World::Floor::Player,
                                                      engine::World::Kind::Game};
    bool on = false;
};
}  // namespace

SettingManager& SettingManager::Instance() {
    static SettingManager instance;  // holds nothing: every setting is read from the store
    return instance;
}

std::string SettingManager::GetLanguage() { return PlayerPrefsHelper::GetString(PrefsKey::Setting_Language, ""); }
void SettingManager::SetLanguage(const std::string& id) { PlayerPrefsHelper::SaveString(PrefsKey::Setting_Language, id); }
int SettingManager::GetDifficulty() { return PlayerPrefsHelper::GetInt(PrefsKey::Setting_Difficulty, 10); }
void SettingManager::SetDifficulty(int code) { PlayerPrefsHelper::SaveInt(PrefsKey::Setting_Difficulty, code); }
// The stored number goes through StoredModeOrDefault before it is returned, so callers get the
// number of the mode that function chose rather than the raw value.
int SettingManager::GetGameSelected() {
    return static_cast<int>(StoredModeOrDefault(PlayerPrefsHelper::GetInt(PrefsKey::Setting_GameSelected, 2)));
}
void SettingManager::SetGameSelected(int selected) {
    PlayerPrefsHelper::SaveInt(PrefsKey::Setting_GameSelected, selected);
}
int SettingManager::GetAutoHint() { return PlayerPrefsHelper::GetInt(PrefsKey::Setting_AutoHint, 1); }
// Only 1 counts as on; any other stored number reads as off.
bool SettingManager::IsAutoHint() { return GetAutoHint() == 1; }
void SettingManager::SetAutoHint(int value) { PlayerPrefsHelper::SaveInt(PrefsKey::Setting_AutoHint, value); }
bool SettingManager::IsWinnableMark() { return PlayerPrefsHelper::GetInt(PrefsKey::Setting_WinnableMark, 1) == 1; }
void SettingManager::SetWinnableMark(bool on) { PlayerPrefsHelper::SaveInt(PrefsKey::Setting_WinnableMark, on ? 1 : 0); }
int SettingManager::GetSound() { return PlayerPrefsHelper::GetInt(PrefsKey::Setting_Sound, 1); }
bool SettingManager::IsPlaySound() { return GetSound() == 1; }
void SettingManager::SetSound(int value) { PlayerPrefsHelper::SaveInt(PrefsKey::Setting_Sound, value); }
int SettingManager::GetLeftHand() { return PlayerPrefsHelper::GetInt(PrefsKey::Setting_LeftHand, 1); }
// Here 0 means on and 1 off, the reverse of the sound and hint switches. The default of 1
// therefore means the left-hand layout is off, and SetLeftHand must be given 0 to turn it on.
bool SettingManager::IsLeftHand() { return GetLeftHand() == 0; }
void SettingManager::SetLeftHand(int value) { PlayerPrefsHelper::SaveInt(PrefsKey::Setting_LeftHand, value); }
int SettingManager::GetRestrictedDeal() { return PlayerPrefsHelper::GetInt(PrefsKey::Setting_RestrictedDeal, 1); }
// Reversed like IsLeftHand: 0 is on, and the default of 1 leaves the restriction off.
bool SettingManager::IsRestrictedDeal() { return GetRestrictedDeal() == 0; }
void SettingManager::SetRestrictedDeal(int value) {
    PlayerPrefsHelper::SaveInt(PrefsKey::Setting_RestrictedDeal, value);
}
bool SettingManager::IsFourColour() { return PlayerPrefsHelper::GetInt(PrefsKey::Setting_FourColour, 0) == 1; }
void SettingManager::SetFourColour(bool on) { PlayerPrefsHelper::SaveInt(PrefsKey::Setting_FourColour, on ? 1 : 0); }
bool SettingManager::IsLargeIndex() { return PlayerPrefsHelper::GetInt(PrefsKey::Setting_LargeIndex, 0) == 1; }
void SettingManager::SetLargeIndex(bool on) { PlayerPrefsHelper::SaveInt(PrefsKey::Setting_LargeIndex, on ? 1 : 0); }

MyOrientation SettingManager::GetScreenOrientation() {
    // The default depends on the device, so it is worked out once and saved: 1 on a tablet, 0
    // elsewhere. Later reads find the key and no longer ask the device, which also keeps a choice
    // made by SetScreenOrientation.
    if (!PlayerPrefsHelper::HasKey(PrefsKey::Setting_Orientation))
        PlayerPrefsHelper::SaveInt(PrefsKey::Setting_Orientation, engine::Device::IsTablet() ? 1 : 0);
    // The valid numbers are 0 to 2. A stored 7 is returned as 0, while the store itself keeps the
    // 7.
    int v = PlayerPrefsHelper::GetInt(PrefsKey::Setting_Orientation, 0);
    if (v < 0 || v > 2) v = 0;  // a stray stored value must not become an invalid enum
    return static_cast<MyOrientation>(v);
}

void SettingManager::SetScreenOrientation(MyOrientation orientation) {
    PlayerPrefsHelper::SaveInt(PrefsKey::Setting_Orientation, static_cast<int>(orientation));
}

int SettingManager::GetDeveloperWin() { return PlayerPrefsHelper::GetInt(PrefsKey::Setting_DeveloperWin, 1); }
void SettingManager::SetDeveloperWin(int value) { PlayerPrefsHelper::SaveInt(PrefsKey::Setting_DeveloperWin, value); }
int SettingManager::GetDeveloperMoveCard() { return PlayerPrefsHelper::GetInt(PrefsKey::Setting_DeveloperMoveCard, 1); }
void SettingManager::SetDeveloperMoveCard(int value) {
    PlayerPrefsHelper::SaveInt(PrefsKey::Setting_DeveloperMoveCard, value);
}
int SettingManager::GetDeveloperPlayCard() { return PlayerPrefsHelper::GetInt(PrefsKey::Setting_DeveloperPlayCard, 1); }
void SettingManager::SetDeveloperPlayCard(int value) {
    PlayerPrefsHelper::SaveInt(PrefsKey::Setting_DeveloperPlayCard, value);
}

// When a default changes, change it here and in its getter together. Otherwise the value returned
// would depend on whether this had already run. The orientation is left out because
// GetScreenOrientation stores its own default.
void SettingManager::StoreDefaults() {
    // A screen sets its switches from these as it opens; held already, the
    // value it sets again is no change and costs no commit in that frame.
    static constexpr std::pair<const char*, int> kDefaults[] = {
        {PrefsKey::Setting_Difficulty, 10},    {PrefsKey::Setting_GameSelected, 2},
        {PrefsKey::Setting_AutoHint, 1},       {PrefsKey::Setting_WinnableMark, 1},
        {PrefsKey::Setting_Sound, 1},          {PrefsKey::Setting_LeftHand, 1},
        {PrefsKey::Setting_RestrictedDeal, 1}, {PrefsKey::Setting_FourColour, 0},
        {PrefsKey::Setting_LargeIndex, 0},     {PrefsKey::Setting_DeveloperWin, 1},
        {PrefsKey::Setting_DeveloperMoveCard, 1}, {PrefsKey::Setting_DeveloperPlayCard, 1},
    };
    // The HasKey test protects what the player has already chosen. SetInt is used rather than
    // SaveInt because twelve missing keys would otherwise mean twelve flushes.
    for (const auto& [key, value] : kDefaults)
        if (!PlayerPrefsHelper::HasKey(key)) PlayerPrefsHelper::SetInt(key, value);
}

bool SettingManager::IsDeveloperMode() { return engine::World::Get<DeveloperMode>().on; }
void SettingManager::SetDeveloperMode(bool on) { engine::World::Get<DeveloperMode>().on = on; }
