// spider-levels: builds the packaged level library from the solved-deal files.
#include <cstdio>
#include <iostream>
#include <string>

#include "engine/core/Log.h"
#include "tools/levels/LevelBuilder.h"

namespace {

constexpr const char* HELP = R"(spider-levels: builds the level library (SQLite) from solved-deal files.

  spider-levels --source DIR [--out FILE]

  Reads spider_1.txt, spider_2.txt, spider_4.txt, brisko_1.txt and brisko_2.txt
  from DIR, checks every entry (JSON fields, difficulty, a permutation of the
  variant's card ids, codes unique and never 99999, and its moves replayed by
  the rules engine to a win), sorts each file by difficultyRate then steps,
  and writes tables Level_1, Level_2, Level_4, Level_10 and Level_11: every
  entry of each file, except spider_4 which gives its sorted positions 5000 to
  9999 (so it needs at least 10000 entries). For those four-suit rows, table
  Solution_4 holds each winning line in compact form (a few bytes a move),
  checked by replaying the decoded line to a win. The database goes to a temporary
  file beside FILE and replaces FILE only when the whole build succeeded.

  --out FILE   default: the source tree's assets/levels/level.bytes
  --help       this text

  Exit status: 0 built, 1 rejected input or failed write (nothing written),
  2 bad arguments.
)";

// Returns the exit status for bad arguments, so main can report and leave in one statement.
int Usage(const std::string& error) {
    std::cerr << "spider-levels: " << error << "\nusage: spider-levels --source DIR [--out FILE]\n";
    return 2;
}

}  // namespace

// Reads the options, runs the build and turns its result into an exit status. An option given
// twice keeps its last value.
int main(int argc, char** argv) {
    levels::BuildOptions options;
    options.outFile = SPIDER_LEVELS_DEFAULT_OUT;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::cout << HELP;
            return 0;
        }
        if (a != "--source" && a != "--out") return Usage("unknown option " + a);
        // The bound is tested before argv[i + 1] is read. An empty value is refused too, so --out
        // "" cannot blank the default output path. The value is otherwise taken as it stands: in
        // "--source --out", the folder is named "--out".
        if (i + 1 >= argc || std::string(argv[i + 1]).empty()) return Usage(a + " needs a value");
        (a == "--source" ? options.sourceDir : options.outFile) = argv[++i];
    }
    // Checked after the loop, because the options may come in either order.
    if (options.sourceDir.empty()) return Usage("--source is required");

    // The rules engine's debug lines would drown the report.
    engine::Log::SetMinLevel(engine::LogLevel::Error);
    levels::BuildResult result = levels::BuildLibrary(options, std::cout);
    // Flushed before the errors are printed, so that the progress report comes out ahead of them
    // when both streams go to one terminal.
    std::cout.flush();
    if (!result.ok) {
        // A failed build can bring several errors; each gets its own line with the program's name.
        for (const std::string& e : result.errors) std::cerr << "spider-levels: " << e << "\n";
        std::cerr << "spider-levels: nothing written\n";
        return 1;
    }
    return 0;
}
