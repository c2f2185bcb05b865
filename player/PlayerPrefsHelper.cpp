/*
 * Forwards each call to the engine's preference store and holds no state. The Set functions leave
 * a value waiting for a later Save(), while the Save functions set and flush in one call.
 */
#include "player/PlayerPrefsHelper.h"

#include "engine/store/PlayerPrefs.h"

using engine::PlayerPrefs;

void PlayerPrefsHelper::SetInt(const std::string& key, int value) { PlayerPrefs::SetInt(key, value); }
void PlayerPrefsHelper::SetString(const std::string& key, const std::string& value) {
    PlayerPrefs::SetString(key, value);
}
int PlayerPrefsHelper::GetInt(const std::string& key, int defaultValue) { return PlayerPrefs::GetInt(key, defaultValue); }
std::string PlayerPrefsHelper::GetString(const std::string& key, const std::string& defaultValue) {
    return PlayerPrefs::GetString(key, defaultValue);
}
bool PlayerPrefsHelper::HasKey(const std::string& key) { return PlayerPrefs::HasKey(key); }
// The flush covers the whole store, so values set earlier without one are written along with this.
// Its result is not returned; a caller that needs it calls SetInt and then Save().
void PlayerPrefsHelper::SaveInt(const std::string& key, int value) {
    PlayerPrefs::SetInt(key, value);
    PlayerPrefs::Save();
}
void PlayerPrefsHelper::SaveString(const std::string& key, const std::string& value) {
    PlayerPrefs::SetString(key, value);
    PlayerPrefs::Save();
}
void PlayerPrefsHelper::SaveStringInBackground(const std::string& key, const std::string& value) {
    PlayerPrefs::SetString(key, value);
    PlayerPrefs::SaveInBackground();
}
void PlayerPrefsHelper::DeleteKey(const std::string& key) { PlayerPrefs::DeleteKey(key); }
bool PlayerPrefsHelper::Save() { return PlayerPrefs::Save(); }
