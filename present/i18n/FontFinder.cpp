/*
 * Finds a font file and face index for a language in two stages: fixed Debian paths are probed
 * first, and if none holds a usable font, fc-list is run and its answers are scored. FindFont and
 * FindFontForAllLanguages hand their search to Cached, which keeps each answer, found or not, in a
 * map guarded by a mutex. AskFontconfig bypasses both the known paths and the cache. With a test
 * root set, the two cached searches stay inside that folder and do not start fc-list.
 */
#include "present/i18n/FontFinder.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <tuple>
#include <vector>

#include "engine/core/Log.h"

extern char** environ;

namespace {

// Both paths are absolute, so a test root can simply be put in front of them.
struct Known {
    const char* regular;
    const char* bold;
};

// Debian's paths, most wanted first. fonts-dejavu-core and fonts-noto-cjk
// are what the project installs; the rest are common alternatives.
constexpr Known LATIN_FONTS[] = {
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"},
    {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"},
    {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
     "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"},
    {"/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
     "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf"},
    {"/usr/share/fonts/truetype/freefont/FreeSans.ttf", "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf"},
};
constexpr const char* NOTO_CJK_REGULAR = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* NOTO_CJK_BOLD = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
// These cover Han, kana and Hangul in one face; no bold cut is packaged.
constexpr const char* OTHER_CJK_FONTS[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
    "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
};

struct LanguageInfo {
    const char* fontconfigTag;
    bool cjk;
    int notoFace;           // face of the Noto Sans CJK collection with the region's glyph forms
    const char* regionTag;  // how CJK families name that region ("Noto Sans CJK SC")
};

const std::map<std::string, LanguageInfo>& Languages() {
    // The collection holds JP, KR, SC, TC, HK in that order.
    static const std::map<std::string, LanguageInfo> table{
        {"ChineseSimplified", {"zh-cn", true, 2, "SC"}}, {"ChineseTraditional", {"zh-tw", true, 3, "TC"}},
        {"Japanese", {"ja", true, 0, "JP"}},             {"Korean", {"ko", true, 1, "KR"}},
        {"English", {"en", false, 0, ""}},               {"French", {"fr", false, 0, ""}},
        {"German", {"de", false, 0, ""}},                {"Portuguese", {"pt", false, 0, ""}},
        {"Russian", {"ru", false, 0, ""}},               {"Spanish", {"es", false, 0, ""}},
        {"Indonesian", {"id", false, 0, ""}},            {"Filipino", {"fil", false, 0, ""}},
        {"Malay", {"ms", false, 0, ""}},
    };
    return table;
}

// An unknown id is treated as English. The reference points into a static table, so the search
// lambdas may hold it.
const LanguageInfo& InfoOf(const std::string& id) {
    auto it = Languages().find(id);
    return it == Languages().end() ? Languages().at("English") : it->second;
}

// The mutex guards root and cache together, because a cached answer is only right for the root it
// was found under.
struct State {
    std::mutex mutex;
    std::string root;  // prefix of the known paths; empty for the real system
    std::map<std::string, FontFace> cache;
};

// Not game state: what the machine has installed, found once (tests point it at a folder of their own).
State& S() {
    static State s;
    return s;
}

// A readable file that starts like a TrueType, OpenType or collection font;
// an empty or broken file would only fail later inside the text renderer.
bool IsFontFile(const std::string& path) {
    // The error_code overload turns a failed lookup into false instead of an exception.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    if (!in.read(magic, 4)) return false;
    // The first mark begins with a zero byte, where a string comparison would stop at once, so
    // four bytes are compared with memcmp.
    static const char* const kinds[] = {"\x00\x01\x00\x00", "OTTO", "ttcf", "true"};
    return std::any_of(std::begin(kinds), std::end(kinds), [&magic](const char* k) { return std::memcmp(magic, k, 4) == 0; });
}

std::string Rooted(const std::string& root, const char* path) { return root.empty() ? path : root + path; }

// The face index belongs to the Noto collections alone; the other fonts are opened at face 0.
FontFace KnownCjk(const std::string& root, int notoFace, bool bold) {
    std::string noto = Rooted(root, bold ? NOTO_CJK_BOLD : NOTO_CJK_REGULAR);
    if (IsFontFile(noto)) return {noto, notoFace};
    // Keeping the region's glyph forms comes before weight: bold Korean without the bold
    // collection gets face 1 of the regular one.
    if (bold) {
        std::string regular = Rooted(root, NOTO_CJK_REGULAR);
        if (IsFontFile(regular)) return {regular, notoFace};
    }
    for (const char* path : OTHER_CJK_FONTS) {
        std::string p = Rooted(root, path);
        if (IsFontFile(p)) return {p, 0};
    }
    return {};
}

// Family comes before weight: if DejaVuSans-Bold.ttf is missing, DejaVuSans.ttf is taken before
// NotoSans-Bold.ttf is tried.
FontFace KnownLatin(const std::string& root, bool bold) {
    for (const Known& k : LATIN_FONTS) {
        std::string p = Rooted(root, bold ? k.bold : k.regular);
        if (IsFontFile(p)) return {p, 0};
        if (bold) {
            std::string regular = Rooted(root, k.regular);
            if (IsFontFile(regular)) return {regular, 0};
        }
    }
    return {};
}

// Runs fc-list with a fixed argument list (no shell) and returns its output;
// empty when fontconfig is missing, fails or hangs.
std::string RunFcList(const std::string& pattern) {
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy that dup2 makes on its
    // standard output stays open.
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // One line per face with fields split by '|'. The doubled backslash passes \n on as text, for
    // fc-list to expand.
    std::string format = "--format=%{file}|%{index}|%{family[0]}|%{style[0]}\\n";
    std::vector<char*> argv{const_cast<char*>("fc-list"), format.data(), const_cast<char*>(pattern.c_str()), nullptr};
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, "fc-list", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this write end open, the read below would never see the end of the
    // output.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return {};
    }
    std::string out;
    // The five seconds cover the whole run: each pass polls only for the time left, so slow
    // trickling output cannot extend it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool timedOut = false;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{fds[0], POLLIN, 0};
        int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        // Zero means the time ran out. A poll error also ends the reading, but leaves the verdict
        // to the exit status.
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        char buffer[4096];
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out.append(buffer, static_cast<size_t>(n));
    }
    close(fds[0]);
    // Must come before the wait, which would otherwise block for as long as the child hangs.
    if (timedOut) kill(pid, SIGKILL);
    int status = 0;
    // Collects the child after every successful spawn, so no zombie process is left behind.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Output from a failed or timed-out run is dropped whole, so a partial list is not scored.
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return out;
}

struct Candidate {
    FontFace face;
    std::string family;
    std::string style;
};

std::vector<Candidate> FontconfigFonts(const char* tag) {
    std::vector<Candidate> list;
    std::istringstream lines(RunFcList(std::string(":lang=") + tag));
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> f;
        std::stringstream fields(line);
        std::string item;
        while (std::getline(fields, item, '|')) f.push_back(item);
        // All four fields are needed below; a shorter line is passed over.
        if (f.size() < 4) continue;
        Candidate c;
        c.face.file = f[0];
        c.face.index = std::atoi(f[1].c_str());
        c.family = f[2];
        c.style = f[3];
        list.push_back(std::move(c));
    }
    return list;
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Higher is better: a plain sans face of the wanted weight that SDL_ttf can
// open, in the region's glyph forms when the family says so.
int Score(const Candidate& c, bool bold, const std::string& regionTag) {
    std::string ext = std::filesystem::path(c.face.file).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    // This is a rejection mark that FromFontconfig tests for. The deductions below add up to 275
    // at most, so no ordinary score reaches it.
    if (ext != ".ttf" && ext != ".otf" && ext != ".ttc") return -1000;
    int score = 0;
    if (Contains(c.family, "Sans")) score += 20;
    // The leading space makes the tag match as the start of a word. For tag SC in regular weight,
    // "Noto Sans CJK SC" scores 20 + 10 = 30 and "Noto Sans CJK JP" scores 20.
    if (!regionTag.empty() && Contains(c.family, (" " + regionTag).c_str())) score += 10;
    for (const char* odd : {"Mono", "Serif", "Math", "Condensed", "Emoji", "Symbol"})
        if (Contains(c.family, odd)) score -= 30;
    bool isBold = Contains(c.style, "Bold");
    // A wrong weight costs less than a Sans name earns: when bold is wanted, a regular sans face
    // gets 5 and a bold face without Sans in its name gets 0.
    if (isBold != bold) score -= 15;
    for (const char* odd : {"Italic", "Oblique", "Light", "Thin", "Black", "Heavy", "Medium", "Demi"})
        if (Contains(c.style, odd)) score -= 10;
    return score;
}

// The best face among those fontconfig lists for every one of the tags.
FontFace FromFontconfig(const std::vector<const char*>& tags, bool bold, const std::string& regionTag = {}) {
    // The first tag fills the pool, and each further one removes the faces it does not list,
    // matched by file and index. The tag list must not be empty.
    std::vector<Candidate> pool = FontconfigFonts(tags.front());
    for (size_t k = 1; k < tags.size() && !pool.empty(); ++k) {
        std::set<std::pair<std::string, int>> also;
        for (const Candidate& c : FontconfigFonts(tags[k])) also.insert({c.face.file, c.face.index});
        std::erase_if(pool, [&also](const Candidate& c) { return also.count({c.face.file, c.face.index}) == 0; });
    }
    const Candidate* best = nullptr;
    // The first usable face is taken whatever its score, so a negative one can still win when
    // nothing better exists.
    int bestScore = 0;
    for (const Candidate& c : pool) {
        if (!IsFontFile(c.face.file)) continue;
        int score = Score(c, bold, regionTag);
        if (score <= -1000) continue;
        // Ties go to the smaller path and face, so the answer does not follow fc-list's order.
        if (!best || score > bestScore ||
            (score == bestScore && std::tie(c.face.file, c.face.index) < std::tie(best->face.file, best->face.index))) {
            best = &c;
            bestScore = score;
        }
    }
    return best ? best->face : FontFace{};
}

// The lock is held during the search, so threads asking for the same font search once, and others
// may wait while fc-list runs. The mutex is not recursive: find must not call Cached,
// SetRootForTesting or ClearCache.
FontFace Cached(const std::string& key, const std::function<FontFace(const std::string& root)>& find) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = s.cache.find(key);
    if (it != s.cache.end()) return it->second;
    FontFace face = find(s.root);
    if (!face.Found()) engine::Log::Warning("FontFinder: no installed font for ", key);
    // A failure is stored too, which spares further fc-list runs and repeated warnings for that
    // key until the cache is cleared.
    s.cache[key] = face;
    return face;
}

}  // namespace

bool FontFinder::NeedsCjkFont(const std::string& languageId) { return InfoOf(languageId).cjk; }

FontFace FontFinder::FindFont(const std::string& languageId, bool bold) {
    const LanguageInfo& info = InfoOf(languageId);
    return Cached(languageId + (bold ? "/bold" : ""), [&info, bold](const std::string& root) {
        if (info.cjk) {
            FontFace face = KnownCjk(root, info.notoFace, bold);
            // fc-list reports the machine's own fonts, not those in a test folder, so it is asked
            // only when the root is empty.
            if (!face.Found() && root.empty()) face = FromFontconfig({info.fontconfigTag}, bold, info.regionTag);
            return face;
        }
        FontFace face = KnownLatin(root, bold);
        if (!face.Found() && root.empty()) face = FromFontconfig({info.fontconfigTag}, bold);
        // The CJK faces carry Latin and Cyrillic too.
        if (!face.Found()) face = KnownCjk(root, 0, bold);
        return face;
    });
}

// One face has to serve every language, so the fallback accepts only faces listed for all five
// tags, with "ru" bringing in Cyrillic. No region is preferred.
FontFace FontFinder::FindFontForAllLanguages(bool bold) {
    return Cached(std::string("all languages") + (bold ? "/bold" : ""), [bold](const std::string& root) {
        FontFace face = KnownCjk(root, 0, bold);
        if (!face.Found() && root.empty()) face = FromFontconfig({"zh-cn", "zh-tw", "ja", "ko", "ru"}, bold);
        return face;
    });
}

// Each call runs fc-list again, even with a test root set.
FontFace FontFinder::AskFontconfig(const std::string& languageId, bool bold) {
    const LanguageInfo& info = InfoOf(languageId);
    return FromFontconfig({info.fontconfigTag}, bold, info.regionTag);
}

// Changing the root and clearing the cache under one lock keeps a search in the old folder from
// storing its answer afterwards.
void FontFinder::SetRootForTesting(const std::string& root) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.root = root;
    s.cache.clear();
}

// The root is kept; the next lookup probes the disk again and can find fonts installed since.
void FontFinder::ClearCache() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.cache.clear();
}
