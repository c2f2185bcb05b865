/*
 * Picks the language in use and answers text lookups from one table that loads on demand. At start
 * a stored choice wins over the device's language, and either passes through SetLanguage, which
 * stores the id before the table announces the switch to its listeners. Lookups with arguments run
 * in two passes, plural forms first and then placeholders. The manager and the device override
 * both live in engine::World, so dropping the manager leaves the override in place.
 */
#include "present/i18n/I18NManager.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

#include "engine/core/Log.h"
#include "player/SettingManager.h"
#include "engine/core/World.h"
#include "player/Difficulty.h"

namespace {

// The language the command line names in place of the device's.
struct DeviceLanguage {
    static constexpr engine::World::Place kWorldPlace{"the device language", engine::World::Floor::Present,
                                                      engine::World::Kind::Outside};
    // Empty means no override; DeviceLanguage then reads the environment.
    std::string id;
};
std::string& DeviceOverride() { return engine::World::Get<DeviceLanguage>().id; }

// Bytes go through unsigned char because std::tolower is undefined for negative values other than
// EOF, which a plain char can hold for non-ASCII text.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string Upper(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

// ISO 639 codes -> the platform's language names. Languages the game does
// not offer are named too, so the log says what the device asked for.
const std::map<std::string, std::string>& LanguageNames() {
    // "zh" is absent because LanguageFromLocale settles Chinese by script or region before it
    // looks here. Several codes may share a name, as "he" and "iw" do.
    static const std::map<std::string, std::string> names{
        {"af", "Afrikaans"},  {"ar", "Arabic"},     {"eu", "Basque"},      {"be", "Belarusian"}, {"bg", "Bulgarian"},
        {"ca", "Catalan"},    {"cs", "Czech"},      {"da", "Danish"},      {"nl", "Dutch"},      {"en", "English"},
        {"et", "Estonian"},   {"fo", "Faroese"},    {"fi", "Finnish"},     {"fr", "French"},     {"de", "German"},
        {"el", "Greek"},      {"he", "Hebrew"},     {"iw", "Hebrew"},      {"hu", "Hungarian"},  {"is", "Icelandic"},
        {"id", "Indonesian"}, {"in", "Indonesian"}, {"it", "Italian"},     {"ja", "Japanese"},   {"ko", "Korean"},
        {"lv", "Latvian"},    {"lt", "Lithuanian"}, {"nb", "Norwegian"},   {"nn", "Norwegian"},  {"no", "Norwegian"},
        {"pl", "Polish"},     {"pt", "Portuguese"}, {"ro", "Romanian"},    {"ru", "Russian"},    {"sh", "SerboCroatian"},
        {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"bs", "SerboCroatian"}, {"sk", "Slovak"}, {"sl", "Slovenian"},
        {"es", "Spanish"},    {"sv", "Swedish"},    {"th", "Thai"},        {"tr", "Turkish"},    {"uk", "Ukrainian"},
        {"vi", "Vietnamese"}, {"hi", "Hindi"},      {"fil", "Filipino"},   {"tl", "Filipino"},   {"ms", "Malay"},
    };
    return names;
}

}  // namespace

// The keys serve as setting values, as column names in the table and as device language names, so
// they must match the spelling in LanguageNames. Support is tested against this map while the
// languages list comes from suportLanguages, so a new language belongs in both.
const std::map<std::string, std::string> I18NManager::suportLanguageDict{
    {"ChineseSimplified", "简体中文"}, {"English", "English"},       {"ChineseTraditional", "繁體中文"},
    {"French", "Français"},            {"German", "Deutsch"},        {"Korean", "한국어"},
    {"Portuguese", "Português"},       {"Russian", "русский"},       {"Spanish", "Español"},
    {"Japanese", "日本語"},            {"Indonesian", "Indonesia"},  {"Filipino", "Filipino"},
    {"Malay", "Bahasa Melayu"},
};

I18NManager& I18NManager::Instance() {
    // Created on first use. The constructor is private, which rules out std::make_unique here.
    if (auto* i = engine::World::Find<I18NManager>()) return *i;
    return engine::World::Put(std::unique_ptr<I18NManager>(new I18NManager()));
}

bool I18NManager::HasInstance() { return engine::World::Has<I18NManager>(); }

void I18NManager::ResetInstance() { engine::World::Drop<I18NManager>(); }

void I18NManager::EnsureTable() const {
    if (tableLoaded_) return;
    // Marked before loading: a missing table is reported once, not at every lookup.
    tableLoaded_ = true;
    table_.Load(TABLE_RESOURCE);
}

void I18NManager::InitLanguage() {
    // Forces a fresh read even when an earlier lookup has already loaded the table.
    tableLoaded_ = false;
    EnsureTable();
    // A stored id wins even if it is unsupported: SetLanguage then turns it into English without
    // asking for the device's language.
    std::string stored = SettingManager::Instance().GetLanguage();
    if (!stored.empty()) {
        SetLanguage(stored);
        return;
    }
    std::string device = DeviceLanguage();
    std::string id = IsSuportLanguage(device) ? device : DEFAULT_LANGUAGE;
    engine::Log::Info("I18NManager: device language ", device, ", using ", id);
    SetLanguage(id);
}

bool I18NManager::IsSuportLanguage(const std::string& id) { return suportLanguageDict.count(id) != 0; }

std::string I18NManager::GetSuportLanguageDesc(const std::string& id) const {
    auto it = suportLanguageDict.find(id);
    return it == suportLanguageDict.end() ? std::string() : it->second;
}

void I18NManager::SetLanguage(const std::string& id) {
    EnsureTable();
    std::string use = id;
    if (!IsSuportLanguage(id)) {
        engine::Log::Warning("I18NManager: unsupported language ", id, ", using ", DEFAULT_LANGUAGE);
        use = DEFAULT_LANGUAGE;
    }
    // Stored before the switch is announced, so listeners read a consistent setting.
    SettingManager::Instance().SetLanguage(use);
    // Listeners run inside this call, and only if the id differs from the current one; choosing
    // the same language again stores it but calls nobody.
    table_.SetCurrentLanguage(use);
}

std::string I18NManager::GetLanguage() const { return table_.CurrentLanguage(); }

std::string I18NManager::Localize(const std::string& key) const {
    EnsureTable();
    return table_.Get(key);
}

// Uses Find rather than Get, so the current language plays no part and gaps are not logged. On an
// Italian device the lookup goes straight to English.
std::string I18NManager::LocalizeForDevice(const std::string& key) const {
    EnsureTable();
    const std::string device = DeviceLanguage();
    if (auto text = table_.Find(key, IsSuportLanguage(device) ? device : DEFAULT_LANGUAGE)) return *text;
    return table_.Find(key, DEFAULT_LANGUAGE).value_or(std::string());
}

std::string I18NManager::Localize(const std::string& key, const std::vector<std::string>& args) const {
    // Plural groups must be resolved first: Format would copy "{0|day|days}" unchanged, and it
    // turns "{{" into a single brace that a later plural pass could misread. With argument 3 in
    // English, "{0} {0|day|days}" becomes "{0} days" and then "3 days".
    return Format(ChoosePluralForms(Localize(key), args, GetLanguage()), args);
}

// Rewrites only the plural groups and leaves plain placeholders and doubled braces for Format. A
// group ends at the first '}', so a form cannot contain a placeholder of its own.
std::string I18NManager::ChoosePluralForms(std::string_view pattern, const std::vector<std::string>& args,
                                           const std::string& language) {
    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        const size_t open = pattern.find('{', i);
        if (open == std::string_view::npos) break;
        // "{{" is a written brace, left for Format.
        if (open + 1 < pattern.size() && pattern[open + 1] == '{') {
            out.append(pattern.substr(i, open + 2 - i));
            i = open + 2;
            continue;
        }
        const size_t close = pattern.find('}', open);
        const size_t bar = pattern.find('|', open);
        size_t digitsEnd = open + 1;
        while (digitsEnd < pattern.size() && pattern[digitsEnd] >= '0' && pattern[digitsEnd] <= '9') ++digitsEnd;
        // A group needs at least one digit, then '|' directly after the digits and before the
        // closing brace. Anything else, such as "{0}", is copied up to and including its '{', and
        // the scan resumes right behind it, so a later group is still found.
        if (close == std::string_view::npos || bar != digitsEnd || digitsEnd == open + 1 || bar > close) {
            out.append(pattern.substr(i, open + 1 - i));
            i = open + 1;
            continue;
        }
        std::vector<std::string_view> forms;
        for (size_t from = bar + 1;;) {
            const size_t next = pattern.find('|', from);
            // A '|' beyond the closing brace belongs to later text. The last form is pushed on
            // this path, so forms holds at least one entry and size() - 1 below cannot wrap.
            if (next == std::string_view::npos || next > close) {
                forms.push_back(pattern.substr(from, close - from));
                break;
            }
            forms.push_back(pattern.substr(from, next - from));
            from = next + 1;
        }
        const size_t argIndex = static_cast<size_t>(std::stoi(std::string(pattern.substr(open + 1, digitsEnd - open - 1))));
        // A missing or non-numeric argument counts as 0, which picks the third form in Russian and
        // the second elsewhere. The sign is dropped, so -1 reads like 1.
        long n = 0;
        if (argIndex < args.size()) {
            try {
                n = std::labs(std::stol(args[argIndex]));
            } catch (...) {
                n = 0;
            }
        }
        size_t form = 0;
        if (language == "Russian") {
            // 1, 21, 31 ...; 2-4, 22-24 ...; everything else (5-20, 11-14, 0).
            const long tens = n % 100, units = n % 10;
            // 21 gives form 0 and 22 gives form 1, while 11 and 12 give form 2 because their last
            // two digits exclude them from the first two cases.
            form = units == 1 && tens != 11 ? 0 : units >= 2 && units <= 4 && (tens < 12 || tens > 14) ? 1 : 2;
        } else {
            form = n == 1 ? 0 : 1;
        }
        out.append(pattern.substr(i, open - i));
        // With only two forms, Russian 5 asks for index 2 and gets index 1, the last one.
        out.append(forms[std::min(form, forms.size() - 1)]);
        i = close + 1;
    }
    if (i < pattern.size()) out.append(pattern.substr(i));
    return out;
}

// The callback stays registered until its handle is removed, so an owner it captures must remove
// it before being destroyed.
int I18NManager::HandleLocalizationChanged(Callback callback) { return table_.AddChangedListener(std::move(callback)); }

void I18NManager::RemoveLocalizationChanged(int handle) { table_.RemoveChangedListener(handle); }

std::optional<std::string> I18NManager::GetSuitTitleByDifficulty(int difficulty) const {
    std::optional<Difficulty> d = DifficultyFromNumber(difficulty);
    if (!d) return std::nullopt;
    switch (*d) {
        case Difficulty::OneSuit: return Localize("option.Classics_Easy");
        case Difficulty::TwoSuits: return Localize("option.Classics_Expert");
        case Difficulty::FourSuits: return Localize("option.Classics_Master");
        case Difficulty::BriskoOneSuit: return Localize("option.Brisko1");
        case Difficulty::BriskoTwoSuits: return Localize("option.Brisko2");
    }
    // Reached only by a Difficulty value without a case above; a new difficulty needs its own
    // title key there.
    return std::nullopt;
}

// Goes through the difficulty number so that modes and difficulties share one set of title keys.
std::optional<std::string> I18NManager::GetSuitTitleByGameSelected(GameSelected mode) const {
    std::optional<Difficulty> d = DifficultyOf(mode);
    return d ? GetSuitTitleByDifficulty(ToNumber(*d)) : std::nullopt;
}

// A single pass over the pattern: inserted arguments are not scanned again, so braces inside them
// stay literal. "{0}/{1} {{x}}" with 3 and 5 gives "3/5 {x}".
std::string I18NManager::Format(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size());
    size_t i = 0;
    while (i < pattern.size()) {
        char c = pattern[i];
        if ((c == '{' || c == '}') && i + 1 < pattern.size() && pattern[i + 1] == c) {
            out += c;
            i += 2;
            continue;
        }
        if (c == '{') {
            size_t close = pattern.find('}', i + 1);
            std::string_view inside =
                close == std::string_view::npos ? std::string_view() : pattern.substr(i + 1, close - i - 1);
            // The limit of four digits keeps std::stoi in range. Without a closing brace the view
            // is empty, so digits is false and close is not used as a position.
            bool digits = !inside.empty() && inside.size() <= 4 &&
                          std::all_of(inside.begin(), inside.end(), [](char d) { return d >= '0' && d <= '9'; });
            if (digits) {
                size_t n = static_cast<size_t>(std::stoi(std::string(inside)));
                if (n < args.size()) {
                    out += args[n];
                    i = close + 1;
                    continue;
                }
            }
        }
        // Also takes a brace that opens no usable placeholder; the characters behind it are then
        // copied one by one.
        out += c;
        ++i;
    }
    return out;
}

std::string I18NManager::DeviceLanguage() {
    const std::string& forced = DeviceOverride();
    // The override may be a supported id or a locale: "German" is returned as it stands, "de_AT"
    // is mapped to German.
    if (!forced.empty()) return IsSuportLanguage(forced) ? forced : LanguageFromLocale(forced);
    // The POSIX order of precedence for message texts.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(var);
        // The first non-empty variable decides, even if it yields "Unknown"; LC_ALL=C therefore
        // hides a usable LANG.
        if (value && *value) return LanguageFromLocale(value);
    }
    return "Unknown";
}

void I18NManager::SetDeviceLanguageOverride(std::string id) { DeviceOverride() = std::move(id); }

std::string I18NManager::LanguageFromLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier], or the BCP 47 form with '-'.
    std::string_view base = locale.substr(0, locale.find_first_of(".@"));
    std::string_view modifier;
    if (size_t at = locale.find('@'); at != std::string_view::npos) modifier = locale.substr(at + 1);
    std::vector<std::string_view> parts;
    while (!base.empty()) {
        size_t cut = base.find_first_of("_-");
        parts.push_back(base.substr(0, cut));
        if (cut == std::string_view::npos) break;
        base.remove_prefix(cut + 1);
    }
    if (parts.empty()) return "Unknown";
    std::string language = Lower(parts[0]);
    if (language == "zh") {
        // An explicit script decides; otherwise the regions that write traditional characters.
        std::optional<bool> script;
        bool traditionalRegion = false;
        auto readScript = [&script](const std::string& tag) {
            if (tag == "HANT") script = true;
            if (tag == "HANS") script = false;
        };
        readScript(Upper(modifier));
        for (size_t k = 1; k < parts.size(); ++k) {
            std::string part = Upper(parts[k]);
            readScript(part);
            if (part == "TW" || part == "HK" || part == "MO") traditionalRegion = true;
        }
        // A script that was read wins even when it is false: "zh-Hans-HK" is simplified despite
        // its region, while "zh_HK" is traditional and plain "zh" simplified.
        return script.value_or(traditionalRegion) ? "ChineseTraditional" : "ChineseSimplified";
    }
    auto it = LanguageNames().find(language);
    return it == LanguageNames().end() ? "Unknown" : it->second;
}
