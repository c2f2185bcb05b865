#include "player/SettingManager.h"

#include "engine/platform/Device.h"
#include "player/GameSelected.h"
#include "player/PlayerPrefsHelper.h"
#include "player/PrefsKey.h"
#include "engine/core/World.h"

namespace {
struct DeveloperMode {
    static constexpr engine::World::Place kWorldPlace{"the developer mode", engine::World::Floor::Player,
                                                      engine::World::Kind::Game};
    bool on = false;
};

// A screen sets its switches from the settings as it opens; storing the
// default of a setting never stored reads back the same and would only cost
// a commit (a wait for the disk) in that frame.
void SaveIntOver(const std::string& key, int value, int defaultValue) {
    if (value == defaultValue && !PlayerPrefsHelper::HasKey(key)) return;
    PlayerPrefsHelper::SaveInt(key, value);
}
}  // namespace

SettingManager& SettingManager::Instance() {
    static SettingManager instance;  // holds nothing: every setting is read from the store
    return instance;
}

std::string SettingManager::GetLanguage() { return PlayerPrefsHelper::GetString(PrefsKey::Setting_Language, ""); }
void SettingManager::SetLanguage(const std::string& id) { PlayerPrefsHelper::SaveString(PrefsKey::Setting_Language, id); }
int SettingManager::GetDifficulty() { return PlayerPrefsHelper::GetInt(PrefsKey::Setting_Difficulty, 10); }
void SettingManager::SetDifficulty(int code) { SaveIntOver(PrefsKey::Setting_Difficulty, code, 10); }
int SettingManager::GetGameSelected() {
    return static_cast<int>(StoredModeOrDefault(PlayerPrefsHelper::GetInt(PrefsKey::Setting_GameSelected, 2)));
}
void SettingManager::SetGameSelected(int selected) {
    SaveIntOver(PrefsKey::Setting_GameSelected, selected, 2);
}
int SettingManager::GetAutoHint() { return PlayerPrefsHelper::GetInt(PrefsKey::Setting_AutoHint, 1); }
bool SettingManager::IsAutoHint() { return GetAutoHint() == 1; }
void SettingManager::SetAutoHint(int value) { SaveIntOver(PrefsKey::Setting_AutoHint, value, 1); }
bool SettingManager::IsWinnableMark() { return PlayerPrefsHelper::GetInt(PrefsKey::Setting_WinnableMark, 1) == 1; }
void SettingManager::SetWinnableMark(bool on) { SaveIntOver(PrefsKey::Setting_WinnableMark, on ? 1 : 0, 1); }
int SettingManager::GetSound() { return PlayerPrefsHelper::GetInt(PrefsKey::Setting_Sound, 1); }
bool SettingManager::IsPlaySound() { return GetSound() == 1; }
void SettingManager::SetSound(int value) { SaveIntOver(PrefsKey::Setting_Sound, value, 1); }
int SettingManager::GetLeftHand() { return PlayerPrefsHelper::GetInt(PrefsKey::Setting_LeftHand, 1); }
bool SettingManager::IsLeftHand() { return GetLeftHand() == 0; }
void SettingManager::SetLeftHand(int value) { SaveIntOver(PrefsKey::Setting_LeftHand, value, 1); }
int SettingManager::GetRestrictedDeal() { return PlayerPrefsHelper::GetInt(PrefsKey::Setting_RestrictedDeal, 1); }
bool SettingManager::IsRestrictedDeal() { return GetRestrictedDeal() == 0; }
void SettingManager::SetRestrictedDeal(int value) {
    SaveIntOver(PrefsKey::Setting_RestrictedDeal, value, 1);
}
bool SettingManager::IsFourColour() { return PlayerPrefsHelper::GetInt(PrefsKey::Setting_FourColour, 0) == 1; }
void SettingManager::SetFourColour(bool on) { SaveIntOver(PrefsKey::Setting_FourColour, on ? 1 : 0, 0); }
bool SettingManager::IsLargeIndex() { return PlayerPrefsHelper::GetInt(PrefsKey::Setting_LargeIndex, 0) == 1; }
void SettingManager::SetLargeIndex(bool on) { SaveIntOver(PrefsKey::Setting_LargeIndex, on ? 1 : 0, 0); }

MyOrientation SettingManager::GetScreenOrientation() {
    if (!PlayerPrefsHelper::HasKey(PrefsKey::Setting_Orientation))
        PlayerPrefsHelper::SaveInt(PrefsKey::Setting_Orientation, engine::Device::IsTablet() ? 1 : 0);
    int v = PlayerPrefsHelper::GetInt(PrefsKey::Setting_Orientation, 0);
    if (v < 0 || v > 2) v = 0;  // a stray stored value must not become an invalid enum
    return static_cast<MyOrientation>(v);
}

void SettingManager::SetScreenOrientation(MyOrientation orientation) {
    PlayerPrefsHelper::SaveInt(PrefsKey::Setting_Orientation, static_cast<int>(orientation));
}

int SettingManager::GetDeveloperWin() { return PlayerPrefsHelper::GetInt(PrefsKey::Setting_DeveloperWin, 1); }
void SettingManager::SetDeveloperWin(int value) { SaveIntOver(PrefsKey::Setting_DeveloperWin, value, 1); }
int SettingManager::GetDeveloperMoveCard() { return PlayerPrefsHelper::GetInt(PrefsKey::Setting_DeveloperMoveCard, 1); }
void SettingManager::SetDeveloperMoveCard(int value) {
    SaveIntOver(PrefsKey::Setting_DeveloperMoveCard, value, 1);
}
int SettingManager::GetDeveloperPlayCard() { return PlayerPrefsHelper::GetInt(PrefsKey::Setting_DeveloperPlayCard, 1); }
void SettingManager::SetDeveloperPlayCard(int value) {
    SaveIntOver(PrefsKey::Setting_DeveloperPlayCard, value, 1);
}

bool SettingManager::IsDeveloperMode() { return engine::World::Get<DeveloperMode>().on; }
void SettingManager::SetDeveloperMode(bool on) { engine::World::Get<DeveloperMode>().on = on; }
