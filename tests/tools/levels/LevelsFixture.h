// Solved deals made by our solver for the level tests, source folders and
// solution folders written from them, and running the tools as programs.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tools/levels/LevelBuilder.h"
#include "tools/solver/DealBatch.h"
#include "tools/solver/LevelJson.h"

namespace levels_test {

namespace fs = std::filesystem;
using Entry = nlohmann::ordered_json;
using Entries = std::vector<Entry>;

// Clear of the shipped library's seeds (1, 2, 4, 10 and 11), and picked for
// batches the solver wins quickly, so the tests stay short.
inline std::uint64_t TestSeed(int difficulty) { return difficulty == 10 ? 31 : 40; }

// Deals of the test batch per difficulty: brisko_1 holds more than the 40
// deals the easy choice draws from, so the easy choice is a real subset.
inline std::uint64_t TestDeals(int difficulty) { return difficulty == 10 ? 50 : 3; }

// The solved deals among the test batch of `difficulty`, solved once per process.
inline const Entries& Solved(int difficulty) {
    static std::map<int, Entries> cache;
    auto it = cache.find(difficulty);
    if (it != cache.end()) return it->second;
    solver::BatchOptions o;
    o.difficulty = difficulty;
    o.seed = TestSeed(difficulty);
    o.count = TestDeals(difficulty);
    o.threads = 2;
    solver::BatchResult r = solver::RunBatch(o, {});
    return cache.emplace(difficulty, Entries(r.levels.begin(), r.levels.end())).first->second;
}

// A solved-deal file as the solver writes it: a JSON array, one entry a line.
inline std::string FileText(const Entries& entries) {
    std::string s = "[\n";
    for (size_t k = 0; k < entries.size(); ++k) s += entries[k].dump() + (k + 1 < entries.size() ? ",\n" : "\n");
    return s + "]\n";
}

inline void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A fresh folder under the test temp folder, removed with the object.
class TempFolder {
public:
    TempFolder() {
        static int serial = 0;
        path_ = fs::path(::testing::TempDir()) /
                ("levels-" + std::to_string(getpid()) + "-" + std::to_string(serial++));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

// The five source files of a small library.
inline std::map<std::string, Entries> SmallSources() {
    return {
        {"spider_1.txt", Solved(1)},  {"spider_2.txt", Solved(2)},  {"spider_4.txt", Solved(4)},
        {"brisko_1.txt", Solved(10)}, {"brisko_2.txt", Solved(11)},
    };
}

inline void WriteSources(const fs::path& dir, const std::map<std::string, Entries>& sources) {
    for (const auto& [name, entries] : sources) WriteText(dir / name, FileText(entries));
}

// The small library takes sorted positions 1 and 2 of spider_4.
inline std::map<int, levels::RowWindow> SmallWindows() { return {{4, levels::RowWindow{1, 2}}}; }

// The options of a small library built from `sourceDir` into `out`.
inline levels::BuildOptions SmallOptions(const fs::path& sourceDir, const fs::path& out) {
    levels::BuildOptions o;
    o.sourceDir = sourceDir.string();
    o.outFile = out.string();
    o.windows = SmallWindows();
    return o;
}

inline levels::BuildResult Build(const fs::path& sourceDir, const fs::path& out, std::ostream& log) {
    return levels::BuildLibrary(SmallOptions(sourceDir, out), log);
}

struct CommandResult {
    int status = -1;     // exit status, or -1 when the program did not exit normally
    std::string output;  // standard output and standard error
};

inline CommandResult RunCommand(const std::string& command) {
    CommandResult r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

}  // namespace levels_test
