// The player's settings with their defaults. Every setter flushes the store.
// Stateless: the settings live in the store, the developer mode in the world.
#pragma once

#include <string>

#include "player/MyOrientation.h"

class SettingManager {
public:
    static SettingManager& Instance();

    std::string GetLanguage();
    void SetLanguage(const std::string& id);
    int GetDifficulty();
    void SetDifficulty(int code);
    int GetGameSelected();
    void SetGameSelected(int selected);
    int GetAutoHint();
    bool IsAutoHint();
    void SetAutoHint(int value);
    // The top bar's "can this deal still be won" mark; off, no search runs.
    bool IsWinnableMark();
    void SetWinnableMark(bool on);
    int GetSound();
    bool IsPlaySound();
    void SetSound(int value);
    int GetLeftHand();
    bool IsLeftHand();
    void SetLeftHand(int value);
    int GetRestrictedDeal();
    bool IsRestrictedDeal();
    void SetRestrictedDeal(int value);
    // The card faces' legibility switches, both off by default.
    bool IsFourColour();
    void SetFourColour(bool on);
    bool IsLargeIndex();
    void SetLargeIndex(bool on);
    // The first read stores the default (landscape on a tablet) for good.
    MyOrientation GetScreenOrientation();
    void SetScreenOrientation(MyOrientation orientation);
    int GetDeveloperWin();
    void SetDeveloperWin(int value);
    int GetDeveloperMoveCard();
    void SetDeveloperMoveCard(int value);
    int GetDeveloperPlayCard();
    void SetDeveloperPlayCard(int value);

    // Stores the default of each setting never stored, with no flush of its
    // own: the start-up's one commit writes them.
    void StoreDefaults();

    // Developer mode is switched on from the hidden developer entry and lasts
    // for the life of the process; the developer switches act only while it is on.
    static bool IsDeveloperMode();
    static void SetDeveloperMode(bool on);
};
