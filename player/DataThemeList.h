// The themes shipped in the text resource "Theme/theme", with each one's
// lock state, the selected theme (Setting_ThemeId) and the unlocked ones
// (Setting_ThemeUnLockIds).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "player/DataTheme.h"

class DataThemeList {
public:
    static constexpr const char* kResourceName = "Theme/theme";

    // Reads the resource and the stored selection and unlocks; `totalWin`
    // (all difficulties) opens the win-locked themes it reaches. Saves
    // nothing. A missing or damaged resource leaves the list empty with one
    // error line; unreadable stored unlocks count as none (logged) and stay
    // in the store until the next save.
    void Load(int totalWin);
    // Stores the ids of every available theme and the selected id, flushed.
    // Stored unlocked ids that match no theme of the list (a theme missing
    // from this resource) are kept after them.
    void Save();
    // Makes every theme with the id available and saves.
    void Unlock(int id);
    // Selects the theme with the id and saves.
    void Selected(int id);
    // The first win-locked theme, in list order, that `totalWin` reaches is
    // unlocked (saved) and returned; at most one per call.
    std::optional<DataTheme> UnlockNextEarnedTheme(int totalWin);

    // The theme in use, else the first of the list; nothing when the list is empty.
    std::optional<DataTheme> GetCurrentTheme() const;
    std::optional<DataTheme> GetTheme(int id) const;
    // The theme a player changing themes most likely puts on next: the first
    // available one after the theme in use in list order, round to the start;
    // nothing when no other theme is available.
    std::optional<DataTheme> NextAvailable() const;
    // Of the current theme; with no theme at all: style 1 and empty names
    // (the table then shows its plain look).
    int GetCardStyle() const;
    std::string GetGameBg() const;
    std::string GetCardBg() const;

    const std::vector<DataTheme>& GetThemes() const { return themeList; }
    int GetSelectId() const { return selectId; }

private:
    std::vector<DataTheme> themeList;  // in `sort` order
    int selectId = 1;
    std::vector<int> otherUnlockedIds;  // read at load, matching no theme of the list
};
