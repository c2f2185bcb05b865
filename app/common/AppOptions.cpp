#include "app/common/AppOptions.h"

#include <cctype>
#include <cstdio>

#ifndef SPIDER_VERSION
#define SPIDER_VERSION "0.0.0"
#endif

const char* AppVersion() { return SPIDER_VERSION; }

int AppUsage(const AppCommandLine& line, const char* error) {
    if (error) std::fprintf(stderr, "%s: %s\n", line.program, error);
    std::fprintf(stderr, "%s", line.usage);
    return error ? 2 : 0;
}

ParsedAppOptions ParseAppOptions(int argc, char** argv, const AppCommandLine& line) {
    ParsedAppOptions r;
    AppOptions& o = r.options;
    ArgCursor args(argc, argv);
    auto fail = [&](const std::string& error) {
        r.exitCode = AppUsage(line, error.c_str());
        return r;
    };
    while (!args.Done()) {
        const std::string a = args.Next();
        // `what`: the value the option needs, named in the message when it is missing.
        auto value = [&](const char* what) -> const char* {
            const char* v = args.Next();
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
            o.levelsFile = v;
        } else if (a == "--solutions" && line.solutions) {
            const char* v = value(" needs a folder");
            if (!v) return r;
            o.solutionsDir = v;
        } else if (a == "--screen") {
            const char* v = value(" needs WxH, for example 720x1280");
            if (!v) return r;
            int w = 0, h = 0;
            char x = 0;
            if (std::sscanf(v, "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w < 100 || h < 100 || w > 10000 || h > 10000)
                return fail("--screen needs WxH, for example 720x1280");
            o.screenWidth = w;
            o.screenHeight = h;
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
            if (code.size() != 2 || !std::isalpha(static_cast<unsigned char>(code[0])) ||
                !std::isalpha(static_cast<unsigned char>(code[1])))
                return fail("--region needs a country code, for example DE");
            o.region = code;
        } else if (a == "--version") {
            std::printf("%s %s\n", line.program, AppVersion());
            r.exitCode = 0;
            return r;
        } else if (a == "--help" || a == "-h") {
            r.exitCode = AppUsage(line, nullptr);
            return r;
        } else {
            std::string error;
            bool known = line.extra && line.extra(a, args, error);
            if (!error.empty()) return fail(error);
            if (!known) return fail("unknown option " + a);
        }
    }
    return r;
}
