// spider-cli: the game without a window, driven by one command a line.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "app/cli/CliDriver.h"
#include "engine/core/Log.h"
#include "ui/i18n/I18NManager.h"

namespace {

int Usage(const char* error) {
    if (error) std::fprintf(stderr, "spider-cli: %s\n", error);
    std::fprintf(stderr,
                 "usage: spider-cli [--data DIR] [--levels FILE] [--solutions DIR] [--screen WxH] [--developer]\n"
                 "                  [--lang ID] [--script FILE]\n"
                 "  --data DIR       folder of the preference store (default: the game's data folder)\n"
                 "  --levels FILE    level database to use instead of the packaged one\n"
                 "  --solutions DIR  folder of spider_1.txt, spider_2.txt, brisko_1.txt and brisko_2.txt that\n"
                 "                   'solve' plays from, instead of the packaged assets/levels/solutions\n"
                 "  --screen WxH     emulated screen in pixels (default 720x1280)\n"
                 "  --developer      the developers' desktop editor: 'solve' plays the stored solution\n"
                 "  --lang ID        language instead of the environment's (English, German, Japanese ...)\n"
                 "  --script FILE    commands from FILE instead of standard input\n");
    return error ? 2 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    AppOptions options;
    std::string script;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) return nullptr;
            (void)name;
            return argv[++i];
        };
        if (a == "--data") {
            const char* v = value("--data");
            if (!v) return Usage("--data needs a folder");
            options.dataDir = v;
        } else if (a == "--levels") {
            const char* v = value("--levels");
            if (!v) return Usage("--levels needs a file");
            options.levelsFile = v;
        } else if (a == "--solutions") {
            const char* v = value("--solutions");
            if (!v) return Usage("--solutions needs a folder");
            options.solutionsDir = v;
        } else if (a == "--screen") {
            const char* v = value("--screen");
            int w = 0, h = 0;
            char x = 0;
            if (!v || std::sscanf(v, "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w < 100 || h < 100 || w > 10000 ||
                h > 10000)
                return Usage("--screen needs WxH, for example 720x1280");
            options.screenWidth = w;
            options.screenHeight = h;
        } else if (a == "--developer") {
            options.developer = true;
        } else if (a == "--lang") {
            const char* v = value("--lang");
            if (!v) return Usage("--lang needs a language, for example German");
            // Before the driver exists: the language is read at start.
            I18NManager::SetDeviceLanguageOverride(v);
        } else if (a == "--script") {
            const char* v = value("--script");
            if (!v) return Usage("--script needs a file");
            script = v;
        } else if (a == "--help" || a == "-h") {
            return Usage(nullptr);
        } else {
            return Usage(("unknown option " + a).c_str());
        }
    }
    engine::Log::SetMinLevel(engine::LogLevel::Warning);

    std::ifstream file;
    if (!script.empty()) {
        file.open(script);
        if (!file) return Usage(("cannot read " + script).c_str());
    }
    std::istream& in = script.empty() ? std::cin : file;
    CliDriver driver(options);
    for (std::string line; std::getline(in, line);) {
        if (auto answer = driver.Execute(line)) {
            std::fwrite(answer->data(), 1, answer->size(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        }
    }
    // End of input: leave as a killed process would, without saving.
    std::fflush(stdout);
    std::_Exit(0);
}
