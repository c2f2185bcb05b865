/*
 * Checks the player's sound setting at each request and, if it is on, passes the name unchanged to
 * the engine.
 */
#include "present/sound/SoundManager.h"

#include "engine/audio/Audio.h"
#include "player/SettingManager.h"

SoundManager& SoundManager::Instance() {
    static SoundManager instance;
    return instance;
}

void SoundManager::PlaySound(const std::string& name) {
    if (!SettingManager::Instance().IsPlaySound()) return;
    engine::Audio::Play(name);
}
