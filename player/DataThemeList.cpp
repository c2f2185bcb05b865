/*
 * Builds the theme list from the resource, lays the stored unlocks and selection over it, and
 * writes changes back. `Load` has to come first: `Save` writes the unlock list from memory alone,
 * so on an unloaded list it would replace the stored unlocks with an empty array. `Unlock` and
 * `Selected` change the list and then go through `Save`. The single-theme queries hand out copies,
 * which do not follow later changes.
 */
#include "player/DataThemeList.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "player/PlayerJson.h"
#include "player/PlayerPrefsHelper.h"
#include "player/PrefsKey.h"

namespace {
std::vector<DataTheme> ReadResource() {
    std::optional<std::string> text = engine::Resources::LoadText(DataThemeList::kResourceName);
    if (!text) {
        engine::Log::Error("ReadTextFile not find ", DataThemeList::kResourceName);
        return {};
    }
    // An empty resource gives an empty list without an error line; text that is not a JSON array
    // is logged.
    if (text->empty()) return {};
    std::optional<nlohmann::json> parsed = PlayerJson::Parse(*text);
    if (!parsed || !parsed->is_array()) {
        engine::Log::Error("DataThemeList: ", DataThemeList::kResourceName, " is not a list of themes");
        return {};
    }
    int rejected = 0;
    // A bad entry is dropped on its own, so the other themes still load.
    std::vector<DataTheme> themes = PlayerJson::ReadList<DataTheme>(*parsed, rejected);
    if (rejected > 0)
        engine::Log::Error("DataThemeList: ", rejected, " unreadable theme", rejected == 1 ? "" : "s", " in ",
                           DataThemeList::kResourceName, " skipped");
    return themes;
}

std::vector<int> ReadUnlockedIds() {
    const std::string text = PlayerPrefsHelper::GetString(PrefsKey::Setting_ThemeUnLockIds, "");
    if (text.empty()) return {};
    std::optional<nlohmann::json> parsed = PlayerJson::Parse(text);
    std::vector<int> ids;
    // One bad item clears this flag but does not end the loop: [1,"x",3] gives 1 and 3, and the
    // error is logged once.
    bool readable = parsed && parsed->is_array();
    if (readable) {
        for (const auto& item : *parsed) {
            int id = 0;
            if (PlayerJson::AsInt(item, id))
                ids.push_back(id);
            else
                readable = false;
        }
    }
    if (!readable)
        engine::Log::Error("DataThemeList: ", PrefsKey::Setting_ThemeUnLockIds,
                           " is not a list of theme ids; its unreadable part is ignored");
    return ids;
}
}  // namespace

void DataThemeList::Load(int totalWin) {
    themeList = ReadResource();
    // Stable, so themes with equal `sort` keep their resource order. The fallback theme, the next
    // earned theme and the next available one all depend on this order.
    std::stable_sort(themeList.begin(), themeList.end(),
                     [](const DataTheme& a, const DataTheme& b) { return a.sort < b.sort; });
    const std::vector<int> unlocked = ReadUnlockedIds();
    otherUnlockedIds.clear();
    for (int id : unlocked) {
        bool known = std::any_of(themeList.begin(), themeList.end(), [&](const DataTheme& t) { return t.id == id; });
        bool listed = std::find(otherUnlockedIds.begin(), otherUnlockedIds.end(), id) != otherUnlockedIds.end();
        if (!known && !listed) otherUnlockedIds.push_back(id);
    }
    selectId = PlayerPrefsHelper::GetInt(PrefsKey::Setting_ThemeId, 1);
    for (DataTheme& t : themeList) {
        // A stored unlock overrides whatever lock the resource gives. Otherwise only a win lock
        // can open here: `win` 10 opens at a `totalWin` of 10, not 9. A theme opened here is no
        // longer win-locked, so `UnlockNextEarnedTheme` will not return it.
        if (std::find(unlocked.begin(), unlocked.end(), t.id) != unlocked.end())
            t.state = DataTheme::kStateAvailable;
        else if (t.state == DataTheme::kStateWinLocked && totalWin >= t.win)
            t.state = DataTheme::kStateAvailable;
        // When the stored id matches no theme, none is in use: `GetCurrentTheme` falls back to the
        // first, while `selectId` keeps the stored id.
        t.inUse = t.id == selectId;
    }
}

void DataThemeList::Save() {
    nlohmann::json ids = nlohmann::json::array();
    // Themes that were never locked are written too, so they stay open even if a later resource
    // locks them.
    for (const DataTheme& t : themeList)
        if (t.IsAvailable()) ids.push_back(t.id);
    for (int id : otherUnlockedIds) ids.push_back(id);
    PlayerPrefsHelper::SaveString(PrefsKey::Setting_ThemeUnLockIds, ids.dump());
    PlayerPrefsHelper::SaveInt(PrefsKey::Setting_ThemeId, selectId);
}

void DataThemeList::Unlock(int id) {
    for (DataTheme& t : themeList)
        if (t.id == id) t.state = DataTheme::kStateAvailable;
    Save();
}

// The id is checked neither against the list nor against the lock; an unknown one leaves no theme
// in use.
void DataThemeList::Selected(int id) {
    selectId = id;
    for (DataTheme& t : themeList) t.inUse = t.id == id;
    Save();
}

std::optional<DataTheme> DataThemeList::UnlockNextEarnedTheme(int totalWin) {
    for (const DataTheme& t : themeList) {
        if (t.state == DataTheme::kStateWinLocked && t.win <= totalWin) {
            const int id = t.id;
            Unlock(id);
            // Looked up after `Unlock`, so the returned copy already shows the theme as available.
            return GetTheme(id);
        }
    }
    return std::nullopt;
}

std::optional<DataTheme> DataThemeList::GetCurrentTheme() const {
    if (themeList.empty()) return std::nullopt;
    for (const DataTheme& t : themeList)
        if (t.inUse) return t;
    return themeList.front();
}

std::optional<DataTheme> DataThemeList::GetTheme(int id) const {
    for (const DataTheme& t : themeList)
        if (t.id == id) return t;
    return std::nullopt;
}

std::optional<DataTheme> DataThemeList::NextAvailable() const {
    const std::optional<DataTheme> current = GetCurrentTheme();
    if (!current) return std::nullopt;
    // The current theme was copied out of this list, so the search finds it and `from` is a valid
    // index.
    const auto at = std::find_if(themeList.begin(), themeList.end(), [&](const DataTheme& t) { return t.id == current->id; });
    const size_t from = static_cast<size_t>(at - themeList.begin());
    for (size_t k = 1; k < themeList.size(); ++k) {
        // The remainder wraps the search round: with 4 themes and `from` 2, it visits 3, 0, 1.
        // Comparing ids also passes over another entry that shares the current id.
        const DataTheme& t = themeList[(from + k) % themeList.size()];
        if (t.IsAvailable() && t.id != current->id) return t;
    }
    return std::nullopt;
}

int DataThemeList::GetCardStyle() const {
    std::optional<DataTheme> t = GetCurrentTheme();
    return t ? t->cardStyle : 1;
}

std::string DataThemeList::GetGameBg() const {
    std::optional<DataTheme> t = GetCurrentTheme();
    return t ? t->gameBg : std::string();
}

std::string DataThemeList::GetCardBg() const {
    std::optional<DataTheme> t = GetCurrentTheme();
    return t ? t->cardBg : std::string();
}
