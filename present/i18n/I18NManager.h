// The game's localisation: the 13 supported languages, the language in use
// (the stored choice, else the device's, else English), and the texts by key.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/World.h"
#include "player/GameSelected.h"
#include "present/i18n/LocalizationTable.h"

class I18NManager {
public:
    using Callback = std::function<void()>;

    static constexpr const char* TABLE_RESOURCE = "Localization";
    static constexpr const char* DEFAULT_LANGUAGE = "English";

    // Language id -> the name the languages screen shows for it.
    static const std::map<std::string, std::string> suportLanguageDict;

    static I18NManager& Instance();
    static bool HasInstance();
    static void ResetInstance();
    static constexpr engine::World::Place kWorldPlace{"I18NManager", engine::World::Floor::Present,
                                                      engine::World::Kind::Game};

    // Loads the table and picks the language; the app calls it once at start.
    void InitLanguage();

    const std::vector<std::string>& GetSuportLanguages() const { return suportLanguages; }
    static bool IsSuportLanguage(const std::string& id);
    // Empty for an id that is not supported.
    std::string GetSuportLanguageDesc(const std::string& id) const;

    // Switches the texts and stores the choice. An unsupported id (an old or
    // damaged setting) is taken as English, so the stored value heals itself.
    void SetLanguage(const std::string& id);
    // English until a language has been picked.
    std::string GetLanguage() const;

    // The text in the current language, else in English, else empty.
    std::string Localize(const std::string& key) const;
    // The text in the device's language (else English) without choosing a
    // language: for what shows before the settings can be read.
    std::string LocalizeForDevice(const std::string& key) const;
    // That text used as a pattern, "{0}", "{1}" ... filled with the arguments.
    std::string Localize(const std::string& key, const std::vector<std::string>& args) const;
    template <typename... Args>
    std::string Localize(const std::string& key, const Args&... args) const {
        return Localize(key, std::vector<std::string>{ToText(args)...});
    }

    // Called after every change of language; the handle removes the callback.
    int HandleLocalizationChanged(Callback callback);
    void RemoveLocalizationChanged(int handle);

    // Names of the difficulty numbers 1, 2, 4, 10, 11 and of the five modes; none otherwise.
    std::optional<std::string> GetSuitTitleByDifficulty(int difficulty) const;
    std::optional<std::string> GetSuitTitleByGameSelected(GameSelected mode) const;

    // Composite formatting as the screens use it: "{n}" takes argument n,
    // "{{" and "}}" stand for braces; a placeholder without an argument stays as written.
    static std::string Format(std::string_view pattern, const std::vector<std::string>& args);
    // Number-dependent words: "{n|one|few|many}" becomes the form that the
    // language's plural rule picks for argument n (Russian: 1, 2-4, 5-20;
    // the others: 1, else), the last form standing for any missing one.
    static std::string ChoosePluralForms(std::string_view pattern, const std::vector<std::string>& args,
                                         const std::string& language);

    // The device's language by its platform name ("German", "ChineseTraditional",
    // "Italian", "Unknown"): the override if set, else the environment's locale.
    static std::string DeviceLanguage();
    // For a --lang option; an empty id returns to the environment.
    static void SetDeviceLanguageOverride(std::string id);
    // Platform language name of a POSIX locale such as "pt_BR.UTF-8" or "zh_TW".
    static std::string LanguageFromLocale(std::string_view locale);

    const LocalizationTable& GetTable() const { return table_; }

    // In the order of the languages screen.
    const std::vector<std::string> suportLanguages{
        "ChineseSimplified", "English", "ChineseTraditional", "French",     "German",   "Korean", "Portuguese",
        "Russian",           "Spanish", "Japanese",           "Indonesian", "Filipino", "Malay"};

private:
    I18NManager() = default;
    void EnsureTable() const;

    template <typename T>
    static std::string ToText(const T& value) {
        if constexpr (std::is_convertible_v<const T&, std::string>) {
            return std::string(value);
        } else {
            std::ostringstream s;
            s << value;
            return s.str();
        }
    }

    // Lookups load the table on demand, so a lookup before InitLanguage still
    // answers (in English); hence mutable.
    mutable LocalizationTable table_;
    mutable bool tableLoaded_ = false;
};
