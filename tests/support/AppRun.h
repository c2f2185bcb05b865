// Running the game's programs from tests: spider-cli on a script, reading
// its answers, and looking at the pixels of the PNGs it writes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/platform/sdl/SdlRenderer.h"

namespace app_test {

inline std::filesystem::path FreshDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("spider-app-test-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The answers of spider-cli to the script's lines, in order; `developer`
// runs it as the developers' editor (solution playback allowed); `extra`
// are further options, each a word of its own.
inline std::vector<nlohmann::json> RunCli(const std::filesystem::path& dataDir, const std::string& screen,
                                          const std::vector<std::string>& lines, bool developer = false,
                                          const std::vector<std::string>& extra = {}) {
    auto script = dataDir / "script.txt";
    {
        std::ofstream out(script);
        for (const auto& l : lines) out << l << "\n";
    }
    std::string cmd = std::string("'") + SPIDER_CLI_PATH + "' --data '" + dataDir.string() + "' --screen " + screen +
                      " --script '" + script.string() + "'" + (developer ? " --developer" : "");
    for (const std::string& word : extra) cmd += " '" + word + "'";
    cmd += " 2>/dev/null";
    std::vector<nlohmann::json> answers;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return answers;
    std::string line;
    std::array<char, 65536> buf{};
    while (std::fgets(buf.data(), static_cast<int>(buf.size()), p)) {
        line += buf.data();
        if (!line.empty() && line.back() == '\n') {
            answers.push_back(nlohmann::json::parse(line, nullptr, false));
            line.clear();
        }
    }
    pclose(p);
    return answers;
}

struct Pixel {
    int r = 0, g = 0, b = 0, a = 0;
};
inline Pixel At(const engine::Bitmap& b, float x, float y) {
    int ix = static_cast<int>(x), iy = static_cast<int>(y);
    if (ix < 0 || iy < 0 || ix >= b.width || iy >= b.height) return {};
    const auto* p = b.At(ix, iy);
    return {p[0], p[1], p[2], p[3]};
}
inline std::string Show(Pixel p) {
    return "rgb(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + ")";
}
// The card's paper: bright and without a tint.
inline bool IsPaper(Pixel p) { return p.r > 215 && p.g > 215 && p.b > 205 && std::abs(p.r - p.b) < 30; }
// Our felt tables: darker than a card and far from grey paper.
inline bool IsFelt(Pixel p) { return p.r + p.g + p.b < 450 && !IsPaper(p); }
// Card back 1: a blue field.
inline bool IsBlueBack(Pixel p) { return p.b > p.r + 40 && p.b > p.g + 20; }

}  // namespace app_test
