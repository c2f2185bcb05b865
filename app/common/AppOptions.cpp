/*
 * Turns the command line into a ParsedAppOptions and prints the usage text and mistakes.
 * ParseAppOptions walks the arguments from left to right with one cursor, handles the shared
 * options itself and offers the rest to the program's own callback, which takes its values from
 * that same cursor. The first mistake ends the walk with exitCode set, and the caller must look at
 * that before it uses the options. Values are only collected here, so a repeated option simply
 * keeps its last value.
 */
#include "app/common/AppOptions.h"
#include "app/common/ParsedAppOptions.h"

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "engine/core/NumberText.h"

std::optional<std::pair<int, int>> ParseScreenSize(const std::string& text) {
    // Splits at the first small x: "720x1280" gives 720 and 1280. A capital X is not found, and
    // the text is refused.
    const size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    // Each side is held to the limits on its own, so "90x1280" fails on its width.
    auto w = engine::ParseInteger<int>(std::string_view(text).substr(0, x), kMinScreenSide, kMaxScreenSide);
    auto h = engine::ParseInteger<int>(std::string_view(text).substr(x + 1), kMinScreenSide, kMaxScreenSide);
    if (!w || !h) return std::nullopt;
    return std::make_pair(*w, *h);
}

#ifndef SPIDER_VERSION
// Stands in when the build defines no version, so the file still compiles.
#define SPIDER_VERSION "0.0.0"
#endif

const char* AppVersion() { return SPIDER_VERSION; }

int AppUsage(const AppCommandLine& line, const char* error) {
    // A null error means help was asked for: the usage alone and status 0. With an error the
    // status is 2.
    if (error) std::fprintf(stderr, "%s: %s\n", line.program, error);
    // Passed as an argument rather than as the format, so a percent sign in the usage text prints
    // as it is.
    std::fprintf(stderr, "%s", line.usage);
    return error ? 2 : 0;
}

ParsedAppOptions ParseAppOptions(int argc, char** argv, const AppCommandLine& line) {
    ParsedAppOptions r;
    AppOptions& o = r.options;
    ArgCursor args(argc, argv);
    // Reports the mistake, sets the status and hands back the result, so a branch can leave with a
    // single return.
    auto fail = [&](const std::string& error) {
        r.exitCode = AppUsage(line, error.c_str());
        return r;
    };
    while (!args.Done()) {
        const std::string a = args.Next();
        // `what`: the value the option needs, named in the message when it is missing.
        auto value = [&](const char* what) -> const char* {
            // Takes the next argument whatever it looks like: after "--data --lang" the folder is
            // "--lang". At the end of the line it returns null with exitCode already set, so the
            // branches just return r.
            const char* v = args.Next();
            // Gives "--data needs a folder", or "--data needs a value" for a program that asked
            // for the plain wording.
            if (!v) r.exitCode = AppUsage(line, (a + (line.plainMissingValue ? " needs a value" : what)).c_str());
            return v;
        };
        if (a == "--data") {
            const char* v = value(" needs a folder");
            if (!v) return r;
            o.dataDir = v;
        } else if (a == "--levels") {
            const char* v = value(" needs a file");
            if (!v) return r;
            // A missing file deals shuffled decks; a FIFO or a device would block the first deal.
            std::error_code ec;
            // The error_code forms do not throw. A path that does not exist passes on purpose;
            // only something that exists and is not a regular file is refused.
            if (std::filesystem::exists(v, ec) && !std::filesystem::is_regular_file(v, ec))
                return fail(std::string("--levels: ") + v + " is not a regular file");
            o.levelsFile = v;
        } else if (a == "--solutions" && line.solutions) {
            const char* v = value(" needs a folder");
            if (!v) return r;
            o.solutionsDir = v;
        } else if (a == "--screen") {
            const char* v = value(" needs WxH, for example 720x1280");
            if (!v) return r;
            auto size = ParseScreenSize(v);
            if (!size)
                return fail("--screen needs WxH, each side " + std::to_string(kMinScreenSide) + " to " +
                            std::to_string(kMaxScreenSide) + ", for example 720x1280");
            o.screenWidth = size->first;
            o.screenHeight = size->second;
            o.screenGiven = true;
        } else if (a == "--developer") {
            o.developer = true;
        } else if (a == "--lang") {
            const char* v = value(" needs a language, for example German");
            if (!v) return r;
            r.lang = v;
        } else if (a == "--services") {
            const char* v = value(" needs a URL, for example http://127.0.0.1:8080");
            if (!v) return r;
            const std::string url = v;
            // rfind from position 0 tests the prefix only. It is case-sensitive, and what follows
            // the scheme is not looked at.
            if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
                return fail("--services needs a URL, for example http://127.0.0.1:8080");
            o.servicesUrl = url;
        } else if (a == "--services-key-file") {
            const char* v = value(" needs a file");
            if (!v) return r;
            o.servicesKeyFile = v;
        } else if (a == "--region") {
            const char* v = value(" needs a country code, for example DE");
            if (!v) return r;
            const std::string code = v;
            // isalpha is undefined for negative values, which a plain char can hold, hence the
            // casts. The letters are kept as typed: "de" is not raised to "DE".
            if (code.size() != 2 || !std::isalpha(static_cast<unsigned char>(code[0])) ||
                !std::isalpha(static_cast<unsigned char>(code[1])))
                return fail("--region needs a country code, for example DE");
            o.region = code;
        } else if (a == "--version") {
            // Goes to standard output, unlike the help, and ends the parse at once: mistakes
            // further along the line are not reported.
            std::printf("%s %s\n", line.program, AppVersion());
            r.exitCode = 0;
            return r;
        } else if (a == "--help" || a == "-h") {
            r.exitCode = AppUsage(line, nullptr);
            return r;
        } else {
            std::string error;
            // The callback may be unset, and calling an empty std::function throws. Its error is
            // looked at before its result, so a bad value is reported as such and not as an
            // unknown option.
            bool known = line.extra && line.extra(a, args, error);
            if (!error.empty()) return fail(error);
            if (!known) return fail("unknown option " + a);
        }
    }
    return r;
}
