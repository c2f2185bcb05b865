// What the fuzz targets share: a fresh game world for every input (the
// single-instance managers dropped, a fixed clock and fixed seeds, no log
// output) and a scratch folder for the store file the host opens.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/common/AppOptions.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "flow/GameLogic.h"
#include "flow/level/LevelManager.h"
#include "support/ResetWorld.h"

namespace fuzz_support {

// Made once per process and removed when it exits; the host creates its
// store file here, which the targets never write (they switch to a store in
// memory).
inline const std::string& ScratchDir() {
    static const std::string dir = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/spider-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    static const bool removedAtExit = [] {
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        });
        return true;
    }();
    (void)removedAtExit;
    return dir;
}

// Before each input: nothing left from the one before, and the same clock
// and deals every time, so that a crash found replays from its input alone.
inline void FreshWorld() {
    testing_support::ResetWorld();
    engine::DateTime::SetNow(engine::DateTime{2026, 12, 23, 10, 0, 0});
    LevelManager::SetRandomSeed(7);
    GameLogic::SetRandomSeed(11);
}

// No log lines, and no speech server: spoken play switched on by a key would
// otherwise load the speech library for every input, as the driver never does.
inline void Quiet() {
    engine::Log::SetMinLevel(engine::LogLevel::None);
    setenv("SPIDER_NO_SPEECH", "1", 0);
}

// The input's lines, split at each newline (a last line may lack one).
inline std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// A game on the scratch folder with no level library: every deal is the
// seeded shuffle.
inline AppOptions ScratchOptions() {
    AppOptions options;
    options.dataDir = ScratchDir();
    options.levelsFile = ScratchDir() + "/no-levels.db";
    return options;
}

}  // namespace fuzz_support
