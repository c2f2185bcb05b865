// Lines for the automation driver. Each input is a short script run on a
// fresh driver (store in memory, no level database, a fixed clock). A line
// that is not blank or a comment must get exactly one answer, a blank one
// none, and every answer must be one JSON object on one line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/cli/CliDriver.h"
#include "engine/store/PlayerPrefs.h"
#include "fuzz/FuzzWorld.h"

namespace {

constexpr size_t kMaxLines = 24;

// The driver's own definition of a blank, restated as the oracle.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool WantsAnswer(const std::string& line) {
    for (char c : line)
        if (!IsBlank(c)) return c != '#';
    return false;
}

[[noreturn]] void Broken(const std::string& line, const std::string& answer, const char* why) {
    std::fprintf(stderr, "driver answer %s\nline:   %s\nanswer: %s\n", why, line.c_str(), answer.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_support::Quiet();
    fuzz_support::ScratchDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // A screenshot writes a file wherever its line says, and a wait of an
    // hour is 216000 frames: neither says anything about the reading of lines.
    if (text.find("screenshot") != std::string::npos || text.find("wait") != std::string::npos) return -1;
    const std::vector<std::string> lines = fuzz_support::SplitLines(text);
    if (lines.size() > kMaxLines) return -1;

    fuzz_support::FreshWorld();
    {
        CliDriver driver(fuzz_support::ScratchOptions());
        engine::PlayerPrefs::UseMemory();
        for (const std::string& line : lines) {
            std::optional<std::string> answer = driver.Execute(line);
            if (!answer) {
                if (WantsAnswer(line)) Broken(line, "", "missing");
                continue;
            }
            if (!WantsAnswer(line)) Broken(line, *answer, "to a blank line");
            if (answer->find('\n') != std::string::npos) Broken(line, *answer, "spans lines");
            nlohmann::json a = nlohmann::json::parse(*answer, nullptr, false);
            if (a.is_discarded() || !a.is_object() || !a.contains("ok") || !a["ok"].is_boolean() ||
                !a.contains("cmd") || !a["cmd"].is_string())
                Broken(line, *answer, "is not one answer object");
        }
    }
    fuzz_support::FreshWorld();
    return 0;
}
