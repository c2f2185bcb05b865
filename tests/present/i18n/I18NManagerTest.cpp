// Localisation: the packaged table's content, the choice of language, lookups
// and their fall-backs, and the device language read from the locale.
#include <gtest/gtest.h>

#include <cctype>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/store/PlayerPrefs.h"
#include "player/SettingManager.h"
#include "present/i18n/I18NManager.h"
#include "present/i18n/LocalizedText.h"
#include "support/ResetWorld.h"

namespace {

// Covers localisation from the table to the text on a widget: the packaged content in each
// language, the choice of language at start-up, lookups and their fall-backs, placeholders, plural
// forms and locale names. The main fixture resets the stored data, points resources at the source
// tree's assets, clears the locale variables and collects logged warnings in problems. Its tests
// then start the manager with InitLanguage or Restart, switch with SetLanguage and read texts with
// Localize. The content checks walk the whole table, using small helpers that decode UTF-8 and
// tell scripts apart.
std::string PackagedAssetRoot() {
    return (std::filesystem::path(SPIDER_SOURCE_DIR) / "assets").string();
}

// The device language is read from these, so they are cleared for each test of the fixture;
// otherwise the locale of the machine running the tests would decide results.
const char* const LOCALE_VARS[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

class I18NManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::ResetWorld();
        engine::Resources::SetAssetRoot(PackagedAssetRoot());
        for (const char* var : LOCALE_VARS) {
            const char* value = std::getenv(var);
            // The value is copied before unsetenv, as the pointer from getenv may not outlive a
            // change to the environment. No value means the variable was unset, which TearDown
            // tells apart from one set to an empty text.
            savedEnv[var] = value ? std::optional<std::string>(value) : std::nullopt;
            unsetenv(var);
        }
        // The sink holds a pointer to this fixture, so TearDown has to replace it before the
        // fixture is destroyed.
        engine::Log::SetSink([this](engine::LogLevel level, const std::string& text) {
            if (level >= engine::LogLevel::Warning) problems.push_back(text);
        });
    }

    void TearDown() override {
        engine::Log::SetSink({});
        testing_support::ResetWorld();
        for (const auto& [var, value] : savedEnv) {
            if (value) setenv(var.c_str(), value->c_str(), 1);
            else unsetenv(var.c_str());
        }
    }

    // A fresh run of the app on the same stored data.
    static I18NManager& Restart() {
        // Only the manager is dropped; the preference store stays, so InitLanguage finds what the
        // earlier run saved. Don't use a reference to the manager taken before this call.
        I18NManager::ResetInstance();
        I18NManager& i18n = I18NManager::Instance();
        i18n.InitLanguage();
        return i18n;
    }

    // Asks the settings and not the manager, so a test sees what was saved and not just what is in
    // use.
    static std::string Stored() { return SettingManager::Instance().GetLanguage(); }

    static const LocalizationTable::Entries& PackagedEntries() {
        I18NManager& i18n = I18NManager::Instance();
        // Needed before the table is read, as each test starts with a reset world.
        i18n.InitLanguage();
        // The entries belong to the manager, so the reference must not be kept across
        // ResetInstance.
        return i18n.GetTable().GetEntries();
    }

    std::map<std::string, std::optional<std::string>> savedEnv;
    std::vector<std::string> problems;
};

const std::vector<std::string>& Languages() {
    // The ids are copied once into a static, so a loop over them is not disturbed when a test
    // resets the manager.
    static const std::vector<std::string> ids = I18NManager::Instance().GetSuportLanguages();
    return ids;
}

// Every key the game's code and its screens read. A key missing here shows
// an empty caption or swallows a toast on screen.
std::vector<std::string> KeysTheGameUses() {
    // The list is kept by hand: a key newly used by code or a screen is only checked once it is
    // added here.
    std::vector<std::string> keys{
        // read by code
        "menu.score", "menu.time", "menu.moves", "menu.classics", "menu.daily", "menu.medium", "menu.expert",
        "menu.master", "menu.themeWinTip", "menu.vedioAdUnavailable", "option.Classics_Easy",
        "option.Classics_Expert", "option.Classics_Master", "option.Brisko1", "option.Brisko2", "option.suitTip",
        "option.dealTip", "statistice.resetConfirm", "daily.total", "daily.solved", "daily.unsolved",
        // carried by the screens' text widgets
        "menu.start", "menu.hint", "menu.undo", "menu.theme", "menu.option", "menu.developer", "start.newGame",
        "start.replay", "start.statistics", "start.daily", "mode.title", "complete.title", "complete.today",
        "complete.daily", "daily.title", "daily.play", "daily.replay", "daily.medalTip", "theme.title",
        "theme.apply", "theme.inUse", "theme.newTitle", "theme.watchVideo", "option.title", "option.autoHint",
        "option.sound", "option.orientation", "option.portrait", "option.landscape", "option.auto",
        "option.language", "option.mode", "language.title", "statistics.title", "statistics.played",
        "statistics.won", "statistics.streak", "statistics.winRate", "statistics.bestMoves", "statistics.bestTime",
        "statistics.bestScore", "statistics.totalScore", "statistics.reset", "common.ok", "common.yes", "common.no",
        "common.on", "common.off", "rate.title", "rate.message", "rate.later", "loading.text", "dev.title",
        "dev.win", "dev.moveCard", "dev.playCard", "dev.solve", "dev.resetData", "dev.adDebugger"};
    // Months count from 1 and weekdays from 0, giving Month_1 to Month_12 and Week_0 to Week_6.
    for (int month = 1; month <= 12; ++month) keys.push_back(I18NManager::Format("Month_{0}", {std::to_string(month)}));
    for (int day = 0; day < 7; ++day) keys.push_back("Week_" + std::to_string(day));
    return keys;
}

// Decodes UTF-8; none for a malformed sequence.
std::optional<std::vector<char32_t>> Decode(const std::string& text) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many bytes follow: 0xD0 >> 5 is 6, so one; 0xE3 >> 4 is 0xE, so
        // two. A byte from 0x80 to 0xBF cannot start a character and gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // The index of the last byte must lie inside the text, so a sequence cut off at the end is
        // malformed: a lone 0xE3 needs index 2 in a text of length 1.
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) return std::nullopt;
        // Keeps the payload bits of the lead byte: 0x3F shifted by 1, 2 or 3 leaves 5, 4 or 3
        // bits. For 0xD0 0x9E that is 0x10, and the loop makes it (0x10 << 6) | 0x1E = 0x41E, a
        // Cyrillic letter.
        char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k) {
            unsigned char n = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            // Each following byte must have the form 10xxxxxx; anything else means the sequence
            // was broken off.
            if ((n & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (n & 0x3F);
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Covers the main block of Han characters and its Extension A. Characters outside the ranges of
// these four helpers, Latin letters among them, count as no script.
bool IsHan(char32_t c) { return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF); }
bool IsKana(char32_t c) { return c >= 0x3040 && c <= 0x30FF; }
bool IsHangul(char32_t c) { return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF); }
bool IsCyrillic(char32_t c) { return c >= 0x0400 && c <= 0x04FF; }

// Every "{digits}" in the text; braces around anything else are plain text.
std::multiset<std::string> Placeholders(const std::string& text) {
    // A multiset, so a placeholder used twice differs from one used once, while their order does
    // not matter.
    std::multiset<std::string> found;
    // The search goes on one past the opening brace, not past the whole group. In "{{0}}" the
    // first brace has no digits after it, then the second one yields "{0}".
    for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1)) {
        size_t end = open + 1;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        // At least one digit and a closing brace right after are required, so a plural group such
        // as "{0|game|games}" is not counted.
        if (end > open + 1 && end < text.size() && text[end] == '}') found.insert(text.substr(open, end - open + 1));
    }
    return found;
}

// --- the packaged table ---

TEST_F(I18NManagerTest, PackagedTableHasEveryKeyInEveryLanguage) {
    const auto& entries = PackagedEntries();
    // The loops in the content tests would pass on an empty table without checking anything, so a
    // failed load is caught here.
    ASSERT_FALSE(entries.empty()) << "the packaged table did not load";
    for (const std::string& key : KeysTheGameUses()) {
        auto row = entries.find(key);
        // Stops the test instead of going on, because the row is dereferenced below.
        ASSERT_NE(row, entries.end()) << "missing key " << key;
        for (const std::string& language : Languages()) {
            auto cell = row->second.find(language);
            ASSERT_NE(cell, row->second.end()) << key << " has no " << language << " text";
            EXPECT_FALSE(cell->second.empty()) << key << " is empty in " << language;
        }
    }
    // Loading and reading the table must not log a warning either. The streamed front() is
    // evaluated only when the check fails, so it is not called on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(I18NManagerTest, PackagedTableNamesOnlySupportedLanguages) {
    // A misspelt column ("Chinese", "Portugese") would be dead text nobody sees.
    for (const auto& [key, cells] : PackagedEntries())
        for (const auto& [language, text] : cells)
            EXPECT_TRUE(I18NManager::IsSuportLanguage(language)) << key << " has a column " << language;
}

// A text of placeholders and punctuation alone (", ", "{1}{0}") has no
// language of its own to check.
bool HasWords(const std::string& text) {
    std::string bare;
    for (size_t i = 0; i < text.size(); ++i) {
        // A closed group is skipped whole, including any plural forms inside it; a brace that is
        // never closed is kept as ordinary text.
        if (text[i] == '{') {
            const size_t close = text.find('}', i);
            if (close != std::string::npos) {
                i = close;
                continue;
            }
        }
        bare += text[i];
    }
    for (char32_t c : Decode(bare).value_or(std::vector<char32_t>{})) {
        // Digits and Latin letters count as words. The c < 0x80 test comes first because isalnum
        // is only defined for small values. The other ranges are general, CJK and full-width
        // punctuation.
        const bool punctuation = (c < 0x80 && !std::isalnum(static_cast<int>(c))) || (c >= 0x2000 && c <= 0x206F) ||
                                 (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFF0F);
        if (!punctuation) return true;
    }
    return false;
}

TEST_F(I18NManagerTest, TranslationsAreNotEnglishCopies) {
    // Words that really are spelt as in English in that language.
    const std::set<std::string> sameEverywhereAllowed{"common.ok"};
    // Each pair is language first, then key, the order the lookup below uses. A new translation
    // that rightly equals the English has to be added here.
    const std::set<std::pair<std::string, std::string>> cognates{
        {"German", "Month_4"},     {"German", "Month_8"},     {"German", "Month_9"},      {"German", "Month_11"},
        {"Indonesian", "Month_4"}, {"Indonesian", "Month_9"}, {"Indonesian", "Month_11"}, {"Malay", "Month_4"},
        {"Malay", "Month_9"},      {"Malay", "Month_11"},     {"Spanish", "common.no"},
        {"French", "menu.score"},  {"French", "option.portrait"}, {"Filipino", "option.Brisko1"},
    };
    for (const auto& [key, cells] : PackagedEntries()) {
        if (sameEverywhereAllowed.count(key)) continue;
        auto english = cells.find("English");
        ASSERT_NE(english, cells.end()) << key;
        for (const auto& [language, text] : cells) {
            if (language == "English" || cognates.count({language, key}) || !HasWords(text)) continue;
            EXPECT_NE(text, english->second) << key << " in " << language << " is the English text";
        }
    }
}

TEST_F(I18NManagerTest, EachLanguageIsWrittenInItsOwnScript) {
    // Catches a column pasted into the wrong language. Japanese dialogs say "OK" in Latin letters.
    // Chinese players name the ace and the court cards by their letters.
    std::set<std::pair<std::string, std::string>> latinKept{{"Japanese", "common.ok"}};
    // Adds four ranks for both Chinese columns, eight pairs, so their letters are not taken for a
    // wrong script.
    for (const char* rank : {"speech.rank.1", "speech.rank.11", "speech.rank.12", "speech.rank.13"})
        for (const char* chinese : {"ChineseSimplified", "ChineseTraditional"}) latinKept.insert({chinese, rank});
    for (const auto& [key, cells] : PackagedEntries()) {
        for (const auto& [language, text] : cells) {
            if (latinKept.count({language, key}) || !HasWords(text)) continue;
            auto decoded = Decode(text);
            ASSERT_TRUE(decoded) << key << " in " << language << " is not valid UTF-8";
            bool han = false, kana = false, hangul = false, cyrillic = false;
            for (char32_t c : *decoded) {
                han |= IsHan(c);
                kana |= IsKana(c);
                hangul |= IsHangul(c);
                cyrillic |= IsCyrillic(c);
            }
            std::string where = key + " in " + language + ": " + text;
            if (language == "ChineseSimplified" || language == "ChineseTraditional") {
                // At least one Han character is needed. Latin letters and digits may stand beside
                // it, since no flag records them.
                EXPECT_TRUE(han && !kana && !hangul && !cyrillic) << where;
            } else if (language == "Japanese") {
                // Either script is enough, because a short Japanese caption may be written in Han
                // characters alone.
                EXPECT_TRUE((han || kana) && !hangul && !cyrillic) << where;
            } else if (language == "Korean") {
                // Han is not ruled out here, so a Korean text may contain some as long as it has
                // Hangul.
                EXPECT_TRUE(hangul && !kana && !cyrillic) << where;
            } else if (language == "Russian") {
                EXPECT_TRUE(cyrillic && !han && !kana && !hangul) << where;
            } else {
                // For the Latin-script languages only the absence of the other scripts can be
                // tested, as no helper recognises Latin letters.
                EXPECT_FALSE(han || kana || hangul || cyrillic) << where;
            }
        }
    }
}

TEST_F(I18NManagerTest, ChineseColumnsUseTheirOwnCharacterForms) {
    // Characters that exist in one form only; one of them in the other column
    // means a text was copied across without conversion.
    const std::u32string simplifiedOnly = U"这们设选语戏择统计时间数开关动击锁将请满获胜经单双题视频销载应发历个为评后说吗进测试广";
    // Holds one character more than the simplified list, 遊, because its simplified form 游 is also
    // used in traditional text and would raise false alarms there.
    const std::u32string traditionalOnly = U"這們設選語戲擇統計時間數開關動擊鎖將請滿獲勝經單雙題視頻銷載應發曆個為評後說嗎進測試廣遊";
    for (const auto& [key, cells] : PackagedEntries()) {
        // A row without one of these columns makes at() throw, which fails the test.
        const std::vector<char32_t> traditional = Decode(cells.at("ChineseTraditional")).value_or(std::vector<char32_t>{});
        const std::vector<char32_t> simplified = Decode(cells.at("ChineseSimplified")).value_or(std::vector<char32_t>{});
        for (char32_t c : traditional)
            EXPECT_EQ(simplifiedOnly.find(c), std::u32string::npos) << key << ": " << cells.at("ChineseTraditional");
        for (char32_t c : simplified)
            EXPECT_EQ(traditionalOnly.find(c), std::u32string::npos) << key << ": " << cells.at("ChineseSimplified");
    }
}

TEST_F(I18NManagerTest, PlaceholdersMatchEnglish) {
    for (const auto& [key, cells] : PackagedEntries()) {
        // A translation may reorder the placeholders but has to use each as often as the English
        // does, or an argument would vanish or show twice.
        auto expected = Placeholders(cells.at("English"));
        for (const auto& [language, text] : cells)
            EXPECT_EQ(Placeholders(text), expected) << key << " in " << language << ": " << text;
    }
}

TEST_F(I18NManagerTest, FilledPatternsShowTheirArgumentInEveryLanguage) {
    I18NManager& i18n = I18NManager::Instance();
    i18n.InitLanguage();
    for (const std::string& language : Languages()) {
        i18n.SetLanguage(language);
        std::string tip = i18n.Localize("menu.themeWinTip", 25);
        EXPECT_NE(tip.find("25"), std::string::npos) << language << ": " << tip;
        // No brace may be left at all, so the plural groups must have been resolved as well as the
        // number filled in.
        EXPECT_EQ(tip.find('{'), std::string::npos) << language << ": " << tip;
    }
}

TEST_F(I18NManagerTest, CalendarNamesAreDistinctInEveryLanguage) {
    I18NManager& i18n = I18NManager::Instance();
    i18n.InitLanguage();
    for (const std::string& language : Languages()) {
        i18n.SetLanguage(language);
        // Equal names collapse into one entry, so a name pasted twice makes the count fall short.
        std::set<std::string> months, weekdays;
        for (int m = 1; m <= 12; ++m) months.insert(i18n.Localize(I18NManager::Format("Month_{0}", {std::to_string(m)})));
        for (int d = 0; d < 7; ++d) weekdays.insert(i18n.Localize("Week_" + std::to_string(d)));
        EXPECT_EQ(months.size(), 12u) << language;
        EXPECT_EQ(weekdays.size(), 7u) << language;
    }
}

TEST_F(I18NManagerTest, ModeNamesAreDistinctAndAgreeWithDifficultyNames) {
    I18NManager& i18n = I18NManager::Instance();
    i18n.InitLanguage();
    // The options screen names modes, the statistics screen difficulties; the same game must read the same.
    const std::pair<GameSelected, int> same[] = {
        {GameSelected::Simple, 10}, {GameSelected::Medium, 1}, {GameSelected::Expert, 2},
        {GameSelected::Master, 4},  {GameSelected::Nomal, 11}};
    for (const std::string& language : Languages()) {
        i18n.SetLanguage(language);
        std::set<std::string> names;
        for (const auto& [mode, difficulty] : same) {
            auto byMode = i18n.GetSuitTitleByGameSelected(mode);
            // The title is dereferenced below, so the test stops when there is none.
            ASSERT_TRUE(byMode.has_value());
            EXPECT_EQ(byMode, i18n.GetSuitTitleByDifficulty(difficulty)) << language;
            EXPECT_FALSE(byMode->empty()) << language;
            names.insert(*byMode);
        }
        EXPECT_EQ(names.size(), 5u) << language << ": two modes share a name";
    }
    // Values without a title give no value at all, not an empty text, so a caller must test the
    // result before using it. The 6 stands for a number read from outside the listed modes.
    EXPECT_EQ(i18n.GetSuitTitleByGameSelected(GameSelected::Undefined), std::nullopt);
    EXPECT_EQ(i18n.GetSuitTitleByGameSelected(static_cast<GameSelected>(6)), std::nullopt);
    EXPECT_EQ(i18n.GetSuitTitleByDifficulty(3), std::nullopt);
    EXPECT_EQ(i18n.GetSuitTitleByDifficulty(0), std::nullopt);
}

TEST_F(I18NManagerTest, QuickerModesKeepTheirProperName) {
    I18NManager& i18n = I18NManager::Instance();
    i18n.InitLanguage();
    for (const std::string& language : Languages()) {
        i18n.SetLanguage(language);
        // The name stays in Latin capitals in each column, which the script checks allow beside
        // the language's own letters.
        EXPECT_NE(i18n.Localize("option.Brisko1").find("QUICKER"), std::string::npos) << language;
        EXPECT_NE(i18n.Localize("option.Brisko2").find("QUICKER"), std::string::npos) << language;
    }
}

// --- choosing the language ---

TEST_F(I18NManagerTest, FirstStartTakesTheDeviceLanguageAndKeepsIt) {
    setenv("LANG", "de_DE.UTF-8", 1);
    I18NManager& first = Restart();
    EXPECT_EQ(first.GetLanguage(), "German");
    EXPECT_EQ(Stored(), "German");
    // Looking up a text shows that the chosen language also drives the lookup, beyond being
    // reported.
    EXPECT_EQ(first.Localize("menu.score"), "Punkte");

    // The first start stored German, so a later change of the device's locale has no effect.
    setenv("LANG", "fr_FR.UTF-8", 1);
    EXPECT_EQ(Restart().GetLanguage(), "German");
}

TEST_F(I18NManagerTest, UnsupportedDeviceLanguageGivesEnglish) {
    // The locale itself is understood, as LanguageFromLocale names it Italian; the fall-back to
    // English comes when a language without a column has to be chosen.
    setenv("LANG", "it_IT.UTF-8", 1);
    EXPECT_EQ(Restart().GetLanguage(), "English");
    EXPECT_EQ(Stored(), "English");
}

TEST_F(I18NManagerTest, NoLocaleAtAllGivesEnglish) {
    // SetUp has cleared all three variables, so there is no locale to read.
    EXPECT_EQ(Restart().GetLanguage(), "English");
}

TEST_F(I18NManagerTest, StoredChoiceWinsOverTheDevice) {
    SettingManager::Instance().SetLanguage("Japanese");
    setenv("LANG", "ko_KR.UTF-8", 1);
    I18NManager& i18n = Restart();
    EXPECT_EQ(i18n.GetLanguage(), "Japanese");
    EXPECT_EQ(i18n.Localize("menu.hint"), "ヒント");
    // A second restart shows that the first one did not overwrite the stored choice with the
    // device's Korean.
    EXPECT_EQ(Restart().GetLanguage(), "Japanese");
}

TEST_F(I18NManagerTest, ChoiceOnTheLanguagesScreenSurvivesARestart) {
    setenv("LANG", "es_ES.UTF-8", 1);
    // The start stores Spanish first, so this also shows that a later choice replaces the one made
    // automatically.
    Restart().SetLanguage("Russian");
    EXPECT_EQ(Restart().GetLanguage(), "Russian");
}

TEST_F(I18NManagerTest, UnsupportedStoredIdHealsToEnglish) {
    SettingManager::Instance().SetLanguage("Klingon");
    setenv("LANG", "de_DE.UTF-8", 1);
    // The answer is English and not the device's German: an unsupported id still counts as a
    // stored choice, so the device is not asked. The bad id is then replaced in the store.
    EXPECT_EQ(Restart().GetLanguage(), "English");
    EXPECT_EQ(Stored(), "English");
}

TEST_F(I18NManagerTest, OverrideStandsInForTheDeviceButNotForTheStoredChoice) {
    setenv("LANG", "de_DE.UTF-8", 1);
    I18NManager::SetDeviceLanguageOverride("Malay");
    EXPECT_EQ(Restart().GetLanguage(), "Malay");

    // The Malay start has stored its choice, which would win again; a new store lets the override
    // be consulted.
    engine::PlayerPrefs::UseMemory();
    I18NManager::SetDeviceLanguageOverride("pt_BR");  // a locale is understood too
    EXPECT_EQ(Restart().GetLanguage(), "Portuguese");

    SettingManager::Instance().SetLanguage("Korean");
    I18NManager::SetDeviceLanguageOverride("French");
    EXPECT_EQ(Restart().GetLanguage(), "Korean");

    I18NManager::SetDeviceLanguageOverride("");
    // With the override taken away, the LANG set at the top decides again.
    EXPECT_EQ(I18NManager::DeviceLanguage(), "German");
}

TEST_F(I18NManagerTest, TheDevicesTextNeitherChoosesNorStoresALanguage) {
    // What shows while the store cannot be read yet.
    I18NManager::SetDeviceLanguageOverride("German");
    I18NManager& i18n = Restart();
    // Clears the German that Restart stored, so any write by the lookups below would show up in
    // Stored().
    SettingManager::Instance().SetLanguage("");
    I18NManager::SetDeviceLanguageOverride("Russian");
    // The expected letters are Cyrillic, so they do not equal the Latin "OK" below, though both
    // look alike.
    EXPECT_EQ(i18n.LocalizeForDevice("common.ok"), "ОК");
    I18NManager::SetDeviceLanguageOverride("Klingon");
    EXPECT_EQ(i18n.LocalizeForDevice("common.ok"), "OK");
    // The manager's own language is still the one from start-up, though the texts were read for
    // two other devices.
    EXPECT_EQ(i18n.GetLanguage(), "German");
    EXPECT_EQ(Stored(), "");
}

TEST_F(I18NManagerTest, LocaleVariablesFollowPosixPrecedence) {
    setenv("LANG", "fr_FR.UTF-8", 1);
    EXPECT_EQ(I18NManager::DeviceLanguage(), "French");
    setenv("LC_MESSAGES", "ja_JP.UTF-8", 1);
    EXPECT_EQ(I18NManager::DeviceLanguage(), "Japanese");
    setenv("LC_ALL", "ru_RU.UTF-8", 1);
    EXPECT_EQ(I18NManager::DeviceLanguage(), "Russian");
    // With LC_ALL passed over, LC_MESSAGES is next and still says Japanese, ahead of the French in
    // LANG.
    setenv("LC_ALL", "", 1);  // set but empty does not count
    EXPECT_EQ(I18NManager::DeviceLanguage(), "Japanese");
}

TEST_F(I18NManagerTest, LanguageChangeIsAnnouncedOncePerChange) {
    I18NManager& i18n = I18NManager::Instance();
    i18n.InitLanguage();
    // Fixes the starting point, so that the switch to French is certain to be a change.
    i18n.SetLanguage("English");
    std::vector<std::string> seen;
    // Logs the stored id together with a text, so each entry proves that both the store and the
    // lookup had moved on when the listener ran.
    int handle = i18n.HandleLocalizationChanged([&] { seen.push_back(Stored() + ":" + i18n.Localize("menu.time")); });
    i18n.SetLanguage("French");
    // Setting the language already in use must not call the listeners.
    i18n.SetLanguage("French");
    i18n.SetLanguage("Spanish");
    i18n.RemoveLocalizationChanged(handle);
    i18n.SetLanguage("German");
    // The stored choice is already in place when listeners run.
    EXPECT_EQ(seen, (std::vector<std::string>{"French:Temps", "Spanish:Tiempo"}));
}

TEST_F(I18NManagerTest, ListenerMayRegisterAnotherWhileBeingCalled) {
    I18NManager& i18n = I18NManager::Instance();
    i18n.InitLanguage();
    int late = 0;
    // Each call adds one more inner listener, which first hears the following change. After Korean
    // one is waiting; Japanese runs it once and adds another that stays silent, so late is 1 and
    // not 2.
    i18n.HandleLocalizationChanged([&] { i18n.HandleLocalizationChanged([&] { ++late; }); });
    i18n.SetLanguage("Korean");
    EXPECT_EQ(late, 0);
    i18n.SetLanguage("Japanese");
    EXPECT_EQ(late, 1);
}

TEST_F(I18NManagerTest, TextWidgetWithAKeyFollowsTheLanguage) {
    I18NManager& i18n = I18NManager::Instance();
    i18n.InitLanguage();
    i18n.SetLanguage("English");
    // Held by pointer so that it can be destroyed halfway while tip lives on and shows that the
    // other listeners are still served.
    auto caption = std::make_unique<LocalizedText>("title", "statistics.title");
    LocalizedText tip("tip", "menu.themeWinTip", {"50"});
    EXPECT_EQ(caption->text, "Statistics");
    i18n.SetLanguage("Portuguese");
    EXPECT_EQ(caption->text, "Estatísticas");
    // The widget keeps its key and argument, so the 50 is filled in anew on each change.
    EXPECT_EQ(tip.text, "Vença 50 partidas para desbloquear este tema.");
    // A destroyed widget must not be called back.
    caption.reset();
    i18n.SetLanguage("Indonesian");
    EXPECT_EQ(tip.text, "Menangkan 50 permainan untuk membuka tema ini.");
}

TEST_F(I18NManagerTest, LookupBeforeStartUpAnswersEnglishAndStoresNothing) {
    // InitLanguage is left out on purpose. Were English stored here, the first real start would
    // take it for the player's choice and ignore the device.
    EXPECT_EQ(I18NManager::Instance().Localize("menu.undo"), "Undo");
    EXPECT_EQ(Stored(), "");
}

// --- missing texts ---

TEST_F(I18NManagerTest, MissingTextFallsBackToEnglishThenToEmpty) {
    // Puts a small table in place of the packaged one, before the manager is started, with one row
    // for each kind of gap.
    engine::Resources::RegisterText("Localization", R"({
        "only.english": {"English": "Hello"},
        "both": {"English": "Yes", "German": "Ja"},
        "blank": {"English": "Shown", "German": ""}
    })");
    I18NManager& i18n = I18NManager::Instance();
    i18n.InitLanguage();
    i18n.SetLanguage("German");
    EXPECT_EQ(i18n.Localize("both"), "Ja");
    EXPECT_EQ(i18n.Localize("only.english"), "Hello");
    // A deliberate blank stays blank: that is how a toast is switched off for one language.
    EXPECT_EQ(i18n.Localize("blank"), "");
    EXPECT_EQ(i18n.Localize("no.such.key"), "");
    // The form with a number has no pattern to fill for an unknown key, so it gives an empty text
    // and not the bare 3.
    EXPECT_EQ(i18n.Localize("no.such.key", 3), "");
    // Reported, but once per gap, since captions are read every frame.
    size_t reported = problems.size();
    // Two gaps were met: the missing German cell of one row, and the unknown key, which was asked
    // for twice.
    EXPECT_GE(reported, 2u);
    i18n.Localize("no.such.key");
    i18n.Localize("only.english");
    EXPECT_EQ(problems.size(), reported);
}

TEST_F(I18NManagerTest, BrokenTableIsReportedAndTheGameGoesOn) {
    engine::Resources::RegisterText("Localization", "{ not json");
    I18NManager& i18n = I18NManager::Instance();
    setenv("LANG", "ko_KR", 1);
    i18n.InitLanguage();
    EXPECT_FALSE(problems.empty());
    // The choice of language does not depend on the table, so it still follows the locale and only
    // the texts are empty.
    EXPECT_EQ(i18n.GetLanguage(), "Korean");
    EXPECT_EQ(i18n.Localize("menu.score"), "");
}

TEST_F(I18NManagerTest, MissingTableIsReportedOnce) {
    // Replaces the asset root that SetUp chose, so that no table can be found.
    engine::Resources::SetAssetRoot((std::filesystem::path(::testing::TempDir()) / "no-assets-here").string());
    I18NManager& i18n = I18NManager::Instance();
    i18n.InitLanguage();
    // Marks where start-up's reports end; the loop below looks only at those added by the two
    // lookups.
    size_t reported = problems.size();
    EXPECT_GE(reported, 1u);
    i18n.Localize("menu.score");
    i18n.Localize("menu.time");
    // Each key is reported as missing once, but the table is not sought again.
    for (size_t k = reported; k < problems.size(); ++k) EXPECT_EQ(problems[k].find("no resource"), std::string::npos);
}

// --- formatting ---

struct FormatCase {
    const char* pattern;
    std::vector<std::string> args;
    const char* expected;
};

// Uses none of the main fixture's set-up, because Format is static and works on its arguments
// alone.
class I18NManagerFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(I18NManagerFormatTest, FillsPlaceholders) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(I18NManager::Format(c.pattern, c.args), c.expected);
}

// Doubled braces stand for literal ones, so "{{0}}" becomes "{0}" while the plain "{0}" becomes
// "x". An index without an argument, a name or a lone brace stays as written. Arguments may be
// used in any order and more than once.
INSTANTIATE_TEST_SUITE_P(
    I18NPatterns, I18NManagerFormatTest,
    ::testing::Values(FormatCase{"{0}: {1}", {"Total", "7"}, "Total: 7"},
                      FormatCase{"{1} {0} {1}", {"a", "b"}, "b a b"},
                      FormatCase{"Month_{0}", {"12"}, "Month_12"},
                      FormatCase{"{{0}} is {0}", {"x"}, "{0} is x"},
                      FormatCase{"{2} stays", {"a"}, "{2} stays"},
                      FormatCase{"{name} {", {"a"}, "{name} {"},
                      FormatCase{"{0}", {"{1}", "no"}, "{1}"},  // arguments are not formatted again
                      FormatCase{"", {"a"}, ""}));

// --- plural forms ---

struct PluralCase {
    const char* language;
    int n;
    const char* word;
};

class I18NPlural : public ::testing::TestWithParam<PluralCase> {};

TEST_P(I18NPlural, TheThemeTipTakesTheFormTheNumberAsksFor) {
    I18NManager& i18n = I18NManager::Instance();
    i18n.InitLanguage();
    i18n.SetLanguage(GetParam().language);
    const std::string tip = i18n.Localize("menu.themeWinTip", GetParam().n);
    // The comma closes the match on the whole word, so 21 needs exactly "21 партию,". The test
    // thus also relies on each Russian tip having a comma after the noun.
    EXPECT_NE(tip.find(std::to_string(GetParam().n) + " " + GetParam().word + ","), std::string::npos) << tip;
}

// The last digits decide: 1 takes the first form, 2 to 4 the second, the rest the third, with 11
// to 14 always third. So 21 goes with 1 and 22 with 2, but 112 ends in 12 and goes with 5.
INSTANTIATE_TEST_SUITE_P(Russian, I18NPlural,
                         ::testing::Values(PluralCase{"Russian", 1, "партию"}, PluralCase{"Russian", 2, "партии"},
                                           PluralCase{"Russian", 4, "партии"}, PluralCase{"Russian", 5, "партий"},
                                           PluralCase{"Russian", 11, "партий"}, PluralCase{"Russian", 14, "партий"},
                                           PluralCase{"Russian", 21, "партию"}, PluralCase{"Russian", 22, "партии"},
                                           PluralCase{"Russian", 25, "партий"}, PluralCase{"Russian", 112, "партий"}));

TEST(I18NPluralForms, OtherLanguagesTakeOneOrElseAndOddPatternsStayAsWritten) {
    // Only the group with bars is resolved; the plain "{0}" is left for Format to fill.
    EXPECT_EQ(I18NManager::ChoosePluralForms("{0} {0|game|games}", {"1"}, "English"), "{0} game");
    // Zero takes the second form in English: "0 games".
    EXPECT_EQ(I18NManager::ChoosePluralForms("{0} {0|game|games}", {"0"}, "English"), "{0} games");
    // The number before the first bar picks the argument: 1 means "3", and 3 takes the second
    // Russian form.
    EXPECT_EQ(I18NManager::ChoosePluralForms("{1|a|b|c}", {"x", "3"}, "Russian"), "b");
    // Fewer forms than the rule has: the last stands in.
    EXPECT_EQ(I18NManager::ChoosePluralForms("{0|one}", {"7"}, "Russian"), "one");
    // In turn: an index that is no number, none at all, a group never closed, no bars, and doubled
    // braces, which have to survive for Format to turn into literal ones.
    for (const char* odd : {"{x|a}", "{|a}", "{0|a", "{0} {name}", "{{0|a}}"})
        EXPECT_EQ(I18NManager::ChoosePluralForms(odd, {"1"}, "English"), odd) << odd;
}

// --- locale names ---

struct LocaleCase {
    const char* locale;
    const char* language;
};

class I18NManagerLocaleTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(I18NManagerLocaleTest, NamesTheLanguage) {
    EXPECT_EQ(I18NManager::LanguageFromLocale(GetParam().locale), GetParam().language) << GetParam().locale;
}

// Encoding, modifier and letter case are ignored, and the region matters only for Chinese. There a
// script tag beats the region: zh_HK is traditional, but zh-Hans-HK is simplified. The older codes
// "in" and "tl" name the same languages as "id" and "fil". A language can be named without being
// supported, as Italian is, while "C", "POSIX" and unknown codes give "Unknown".
INSTANTIATE_TEST_SUITE_P(
    I18NLocales, I18NManagerLocaleTest,
    ::testing::Values(
        LocaleCase{"de_DE.UTF-8", "German"}, LocaleCase{"de_AT@euro", "German"}, LocaleCase{"en_US.UTF-8", "English"},
        LocaleCase{"en_GB", "English"}, LocaleCase{"EN_us", "English"}, LocaleCase{"fr_FR.UTF-8", "French"},
        LocaleCase{"fr_CA", "French"}, LocaleCase{"ko_KR.UTF-8", "Korean"}, LocaleCase{"pt_BR", "Portuguese"},
        LocaleCase{"pt_PT.UTF-8", "Portuguese"}, LocaleCase{"ru_RU.KOI8-R", "Russian"},
        LocaleCase{"es_ES.UTF-8", "Spanish"}, LocaleCase{"es_MX", "Spanish"}, LocaleCase{"ja_JP.eucJP", "Japanese"},
        LocaleCase{"id_ID.UTF-8", "Indonesian"}, LocaleCase{"in_ID", "Indonesian"}, LocaleCase{"fil_PH", "Filipino"},
        LocaleCase{"tl_PH.UTF-8", "Filipino"}, LocaleCase{"ms_MY.UTF-8", "Malay"}, LocaleCase{"zh_CN", "ChineseSimplified"},
        LocaleCase{"zh_CN.GB18030", "ChineseSimplified"}, LocaleCase{"zh_SG.UTF-8", "ChineseSimplified"},
        LocaleCase{"zh", "ChineseSimplified"}, LocaleCase{"zh_TW", "ChineseTraditional"},
        LocaleCase{"zh_TW.Big5", "ChineseTraditional"}, LocaleCase{"zh_HK.UTF-8", "ChineseTraditional"},
        LocaleCase{"zh_MO", "ChineseTraditional"}, LocaleCase{"zh-Hant", "ChineseTraditional"},
        LocaleCase{"zh-Hans-HK", "ChineseSimplified"}, LocaleCase{"zh-Hant-CN", "ChineseTraditional"},
        LocaleCase{"it_IT.UTF-8", "Italian"}, LocaleCase{"nb_NO", "Norwegian"}, LocaleCase{"C", "Unknown"},
        LocaleCase{"C.UTF-8", "Unknown"}, LocaleCase{"POSIX", "Unknown"}, LocaleCase{"", "Unknown"},
        LocaleCase{"xx_YY", "Unknown"}));

}  // namespace
