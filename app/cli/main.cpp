// spider-cli: the game without a window, driven by one command a line.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "app/cli/CliDriver.h"
#include "app/common/ParsedAppOptions.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "flow/GameLogic.h"
#include "flow/level/LevelManager.h"
#include "engine/platform/Device.h"
#include "present/i18n/I18NManager.h"

namespace {

const char* const kUsage =
    "usage: spider-cli [--data DIR] [--levels FILE] [--solutions DIR] [--screen WxH] [--developer]\n"
    "                  [--lang ID] [--script FILE] [--seed N] [--version] [--services URL] [--services-key-file FILE]\n"
    "                  [--region CODE]\n"
    "  --data DIR       folder of the preference store (default: the game's data folder)\n"
    "  --levels FILE    level database to use instead of the packaged one\n"
    "  --solutions DIR  folder of spider_1.txt, spider_2.txt, brisko_1.txt and brisko_2.txt that\n"
    "                   'solve' plays from, instead of the packaged assets/levels/solutions\n"
    "                   (four-suit solutions come from the level database itself)\n"
    "  --screen WxH     emulated screen in pixels (default 720x1280)\n"
    "  --developer      the developers' desktop editor: 'solve' plays the stored solution\n"
    "  --lang ID        language instead of the environment's (English, German, Japanese ...)\n"
    "  --script FILE    commands from FILE instead of standard input\n"
    "  --seed N         shuffles and library picks from seed N instead of the clock, so a\n"
    "                   script meets the same deals on every run\n"
    "  --version        print the version and exit\n"
    "  --services URL   the studio's services server (stored as a setting; default none: no network)\n"
    "  --services-key-file FILE  file holding the game's key for the server's writes (stored as a setting)\n"
    "  --region CODE    ISO country for the consent question, for example DE (stored as a setting)\n";

}  // namespace

int main(int argc, char** argv) {
    // The driver is read, never heard: spoken play goes to its answers only.
    setenv("SPIDER_NO_SPEECH", "1", 0);
    // Empty stands for "no script": the choice of input below tests this string, not whether
    // --script was given.
    std::string script;
    AppCommandLine commandLine;
    commandLine.program = "spider-cli";
    commandLine.usage = kUsage;
    std::optional<std::uint64_t> seed;
    // ParseAppOptions calls this for the options it does not know itself. It writes to script and
    // seed by reference, so both must outlive the parse. True means the option is this program's,
    // even when its value is bad; the mistake travels in `error`.
    commandLine.extra = [&](const std::string& option, ArgCursor& args, std::string& error) {
        if (option == "--seed") {
            const char* v = args.Next();
            // A missing value and one the parser refuses both end as an empty optional, so one
            // message covers both; with no value its quotes are empty.
            seed = v ? engine::ParseInteger<std::uint64_t>(v, 0, UINT64_MAX) : std::nullopt;
            if (!seed) error = "--seed needs a whole number from 0 to 18446744073709551615, not '" + std::string(v ? v : "") + "'";
            return true;
        }
        if (option != "--script") return false;
        const char* v = args.Next();
        if (!v) error = "--script needs a file";
        else script = v;
        return true;
    };
    ParsedAppOptions parsed = ParseAppOptions(argc, argv, commandLine);
    // Status 0 after --help or --version, 2 after a mistake. Leaving here means that neither seeds
    // nor the driver have been touched.
    if (parsed.exitCode) return *parsed.exitCode;
    // Before the driver exists: the language is read at start.
    if (parsed.lang) I18NManager::SetDeviceLanguageOverride(*parsed.lang);
    AppOptions& options = parsed.options;
    // Both classes get the same number, and they get it before the driver is built. Without --seed
    // neither is called.
    if (seed) {
        GameLogic::SetRandomSeed(*seed);
        LevelManager::SetRandomSeed(*seed);
    }
    engine::Log::SetMinLevel(engine::LogLevel::Warning);

    std::ifstream file;
    if (!script.empty()) {
        file.open(script);
        // A script that cannot be opened counts as a mistake on the command line: error line,
        // usage text, status 2.
        if (!file) return AppUsage(commandLine, ("cannot read " + script).c_str());
    }
    // A reference, since streams cannot be copied; `file` has to stay in scope for as long as the
    // loop reads.
    std::istream& in = script.empty() ? std::cin : file;
    CliDriver driver(options);
    // A last line without a line break is still carried out. A command without an answer prints
    // nothing, while an empty answer still prints its line break, so a reader can tell the two
    // apart.
    for (std::string line; std::getline(in, line);) {
        if (auto answer = driver.Execute(line)) {
            // Written by length, so a zero byte would not cut the answer short. The flush after
            // each answer lets a program at the other end of a pipe read it before it sends the
            // next command.
            std::fwrite(answer->data(), 1, answer->size(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        }
        // The quit prompt said yes: the game leaves, as the window does.
        if (engine::Device::QuitRequested()) break;
    }
    // End of input: leave as a killed process would, without saving.
    std::fflush(stdout);
    // _Exit runs no destructors and no exit handlers, so the driver is never torn down. It need
    // not flush the C streams either, hence the fflush just before.
    std::_Exit(0);
}
