// The level library: the packaged SQLite database of prepared deals, one
// table per difficulty. Answers which deal comes next in a normal game and
// which deal belongs to a calendar day. The database is only ever read.
//
// A missing, empty or damaged database is not fatal: every question answers
// nothing (the game then deals a shuffled deck) and one error line is logged
// for the whole database.
//
// Used from the main thread only.
#pragma once

#include "engine/core/World.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "flow/level/Level.h"
#include "flow/level/LevelRandom.h"

struct sqlite3;

class LevelManager {
public:
    // The difficulties that have a table, in the order the cache is filled.
    static constexpr int kDifficulties[] = {1, 2, 4, 10, 11};
    // The easy choice draws from this many of the first (easiest) deals.
    static constexpr int kEasyCount = 40;

    // Created on first use: opens the database and reads the codes of every
    // table's active rows.
    static LevelManager& Instance();
    static constexpr engine::World::Place kWorldPlace{"LevelManager", engine::World::Floor::Flow,
                                                      engine::World::Kind::Game};
    // Drops the instance; the next use creates a new one with the settings
    // below as they are then. For tests.
    static void ResetInstance();

    // The database file; empty restores the default. Read when the instance
    // is created, so set it before first use.
    static void SetDatabasePath(std::string path);
    // assets/levels/level.bytes in the folder of the running executable.
    static std::string DefaultDatabasePath();
    // Games started so far, the current one included; empty restores the
    // default, which answers 0.
    static void SetGamesStartedProvider(std::function<int()> provider);
    // Fixes the seed of the level choice (also of the live instance); none
    // seeds from the clock at creation again.
    static void SetRandomSeed(std::optional<std::uint64_t> seed);

    ~LevelManager();
    LevelManager(const LevelManager&) = delete;
    LevelManager& operator=(const LevelManager&) = delete;

    // The deal of the next normal game; none when the difficulty has no
    // active deal or the database cannot be read.
    std::optional<Level> Next(int difficult);
    // The deal of that calendar day: the same for every player.
    std::optional<Level> Daily(int difficult, const engine::DateTime& date);
    // The row with that code, active or not (Id, Code and Cards only).
    std::optional<Level> GetLevel(int difficult, int code);
    // The codes of the table's active rows in Id order, read from the
    // database; empty when it cannot be read.
    std::vector<int> GetLevelsCode(int difficult);
    // Reads the codes of the table into the cache (no entry when the table
    // cannot be read).
    void CacheLevel(int difficult);
    // "Level_<difficult>" for the five difficulties above, none for others.
    static std::optional<std::string> TableName(int difficult);
    // "Solution_<difficult>": the compact winning lines of the difficulty's
    // deals by code (see flow/autoplay/SolutionCode.h); none for others.
    static std::optional<std::string> SolutionTableName(int difficult);
    // Whether the database holds the solution table of the difficulty.
    bool HasSolutions(int difficult) const { return solutionTables_.contains(difficult); }
    // The stored compact solution of the deal with that code; none when the
    // difficulty has no solution table, the code no row, or the read fails.
    std::optional<std::string> GetSolution(int difficult, int code);
    // A position among the first min(n, 40) of lvCodeList that was not handed
    // out since the list for diff was last emptied; -1 for an empty list.
    int GetEasyIndex(int diff, const std::vector<int>& lvCodeList, LevelRandom& random);

    // Codes of the active rows per difficulty, in Id order.
    const std::map<int, std::vector<int>>& cache() const { return cache_; }
    // Positions handed out by the easy choice per difficulty (memory only).
    const std::map<int, std::vector<int>>& easyPlayDict() const { return easyPlayDict_; }
    const std::string& DatabasePath() const { return path_; }

private:
    LevelManager();
    void Open();
    std::optional<std::vector<int>> ReadCodes(int difficult);
    // Logs the first failure of this database as an error, later ones at
    // debug level.
    void ReportFailure(const std::string& what);

    struct DbClose {
        void operator()(sqlite3* db) const;
    };
    std::unique_ptr<sqlite3, DbClose> db_;
    std::string path_;
    bool failureReported_ = false;
    std::set<int> tables_;  // difficulties whose table the database holds
    std::set<int> solutionTables_;  // difficulties whose solution table it holds
    std::map<int, std::vector<int>> cache_;
    std::map<int, std::vector<int>> easyPlayDict_;
    std::unique_ptr<LevelRandom> random_;
};
