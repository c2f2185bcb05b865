/*
 * Opens the level database read-only, finds out which difficulties it covers and keeps the active
 * codes of each in memory. Next and Daily pick a position in those cached codes and fetch the row
 * by its code with GetLevel, so the cards are read only for the deal in question. A null db_ or a
 * difficulty absent from tables_ makes the queries answer nothing. The settings made through the
 * static setters live outside the instance in Choice, and the constructor reads them, so path and
 * seed have to be there before it runs.
 */
#include "flow/level/LevelManager.h"

#include "engine/resources/Resources.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

// Which database, which random numbers and how many games were played:
// chosen by the host at start-up.
struct Choice {
    static constexpr engine::World::Place kWorldPlace{"the level database choice", engine::World::Floor::Flow,
                                                      engine::World::Kind::Outside};
    std::string path;  // empty: the default path
    std::function<int()> gamesStarted;
    std::optional<std::uint64_t> seed;
};
Choice& C() { return engine::World::Get<Choice>(); }

// A fixed seed makes the sequence of draws repeatable; without one the clock in nanoseconds gives
// each start its own.
std::unique_ptr<LevelRandom> MakeRandom() {
    if (C().seed) return std::make_unique<LevelRandom>(*C().seed);
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::make_unique<LevelRandom>(
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

// Calling an empty std::function would throw, so a missing provider counts as 0 games, which leads
// Next to the easy choice.
int GamesStarted() { return C().gamesStarted ? C().gamesStarted() : 0; }

struct StmtFinalize {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

// The general text of the code comes first; the connection's own message is added in brackets only
// when it says something else. A null db gives the general text alone.
std::string ErrorText(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db) {
        const std::string detail = sqlite3_errmsg(db);
        if (detail != text) text += " (" + detail + ")";
    }
    return text;
}

// The statement stepped onto the one row whose code is bound to its only
// parameter; none when there is no such row or the lookup failed (then
// `failed` is told SQLite's code).
template <typename OnFailure>
Stmt RowOfCode(sqlite3* db, const std::string& sql, int code, OnFailure failed) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr);
    // Owned before rc is looked at, so the statement is finalized on each way out; finalizing null
    // does nothing.
    Stmt stmt(raw);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(stmt.get(), 1, code);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt.get());
    // The statement itself is returned because column values can be read only while it stands on
    // the row.
    if (rc == SQLITE_ROW) return stmt;
    // SQLITE_DONE means that no row has this code, which is an ordinary answer and not a failure.
    if (rc != SQLITE_DONE) failed(rc);
    return nullptr;
}

}  // namespace

// Open can drop the connection while its schema statement is still alive. sqlite3_close_v2 then
// puts off the real close until that statement is finalized, where sqlite3_close would refuse with
// SQLITE_BUSY.
void LevelManager::DbClose::operator()(sqlite3* db) const { sqlite3_close_v2(db); }

// ---- the single instance and its settings ----

LevelManager& LevelManager::Instance() {
    if (auto* l = engine::World::Find<LevelManager>()) return *l;
    // The constructor is private, so std::make_unique could not call it.
    return engine::World::Put(std::unique_ptr<LevelManager>(new LevelManager()));
}

void LevelManager::ResetInstance() { engine::World::Drop<LevelManager>(); }

void LevelManager::SetDatabasePath(std::string path) {
    if (engine::World::Has<LevelManager>()) engine::Log::Warning("[Level] database path set after first use; it applies to the next instance");
    C().path = std::move(path);
}

std::string LevelManager::DefaultDatabasePath() {
    const std::filesystem::path relative = std::filesystem::path("assets") / "levels" / "level.bytes";
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without a readable link the path stays relative and depends on the working directory.
    if (ec || exe.empty()) return relative.string();
    const std::filesystem::path beside = exe.parent_path() / relative;
    // Installed, the packaged files live under the prefix's share folder.
    if (!std::filesystem::exists(beside, ec)) {
        const std::filesystem::path packaged = std::filesystem::path(engine::Resources::AssetRoot()) / "levels" / "level.bytes";
        if (std::filesystem::exists(packaged, ec)) return packaged.string();
    }
    // Also the answer when neither place has the file, so the error logged by Open names the
    // folder of the executable.
    return beside.string();
}

void LevelManager::SetGamesStartedProvider(std::function<int()> provider) { C().gamesStarted = std::move(provider); }

void LevelManager::SetRandomSeed(std::optional<std::uint64_t> seed) {
    // Stored first, because MakeRandom reads it. A live instance gets a new generator but keeps
    // its cache and the positions already handed out.
    C().seed = seed;
    if (auto* l = engine::World::Find<LevelManager>()) l->random_ = MakeRandom();
}

// ---- creation ----

LevelManager::LevelManager() : path_(C().path.empty() ? DefaultDatabasePath() : C().path), random_(MakeRandom()) {
    Open();
    // Open leaves db_ null on each of its failures, after reporting the reason; the cache then
    // stays empty.
    if (!db_) return;
    for (int difficult : kDifficulties) {
        if (tables_.contains(difficult)) CacheLevel(difficult);
    }
}

LevelManager::~LevelManager() = default;

// Sets db_, tables_ and solutionTables_. The connection is kept only when at least one level table
// was found; a missing solution table is no failure.
void LevelManager::Open() {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) {
        ReportFailure("not found");
        return;
    }
    // Opening a FIFO or a device would wait for a writer for ever.
    if (!std::filesystem::is_regular_file(path_, ec)) {
        ReportFailure("is not a regular file");
        return;
    }
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    db_.reset(raw);  // open hands back a handle even when it fails
    if (rc != SQLITE_OK) {
        ReportFailure("cannot open: " + ErrorText(db_.get(), rc));
        db_.reset();
        return;
    }

    // The first read of the schema is where a file that is not a database shows up.
    Stmt stmt;
    sqlite3_stmt* rawStmt = nullptr;
    int step = sqlite3_prepare_v2(db_.get(), "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &rawStmt,
                                  nullptr);
    stmt.reset(rawStmt);
    std::set<std::string> names;
    // When the prepare fails the loop is skipped and `step` keeps that error, so the test below
    // covers both prepare and step.
    if (step == SQLITE_OK) {
        while ((step = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            const unsigned char* name = sqlite3_column_text(stmt.get(), 0);
            if (name) names.insert(reinterpret_cast<const char*>(name));
        }
    }
    if (step != SQLITE_DONE) {
        ReportFailure("cannot read: " + ErrorText(db_.get(), step));
        db_.reset();
        return;
    }

    std::string missing;
    for (int difficult : kDifficulties) {
        // The dereference holds because TableName knows every entry of kDifficulties.
        if (names.contains(*TableName(difficult))) {
            tables_.insert(difficult);
        } else {
            missing += (missing.empty() ? "" : ", ") + *TableName(difficult);
        }
        if (names.contains(*SolutionTableName(difficult))) solutionTables_.insert(difficult);
    }
    if (tables_.empty()) {
        ReportFailure("holds no level tables");
        db_.reset();
    } else if (!missing.empty()) {
        engine::Log::Warning("[Level] level database ", path_, " lacks ", missing,
                             "; those difficulties deal shuffled decks");
    }
}

void LevelManager::ReportFailure(const std::string& what) {
    // The flag belongs to the instance: a broken file would otherwise log an error for each deal
    // asked for.
    if (failureReported_) {
        engine::Log::Debug("[Level] level database ", path_, ": ", what);
        return;
    }
    failureReported_ = true;
    engine::Log::Error("[Level] level database ", path_, ": ", what, "; deals are shuffled");
}

// ---- queries ----

std::optional<std::string> LevelManager::TableName(int difficult) {
    // A table name cannot be a bound parameter, so the queries join this text into their SQL; only
    // the listed numbers get a name.
    if (std::find(std::begin(kDifficulties), std::end(kDifficulties), difficult) == std::end(kDifficulties)) {
        return std::nullopt;
    }
    return "Level_" + std::to_string(difficult);
}

std::optional<std::string> LevelManager::SolutionTableName(int difficult) {
    if (!TableName(difficult)) return std::nullopt;
    return "Solution_" + std::to_string(difficult);
}

std::optional<std::string> LevelManager::GetSolution(int difficult, int code) {
    const std::optional<std::string> table = SolutionTableName(difficult);
    if (!table || !db_ || !solutionTables_.contains(difficult)) return std::nullopt;
    Stmt stmt = RowOfCode(db_.get(), "SELECT S.Moves FROM " + *table + " S WHERE S.Code = ?", code, [&](int rc) {
        ReportFailure("cannot look up the solution of code " + std::to_string(code) + " in " + *table + ": " +
                      ErrorText(db_.get(), rc));
    });
    if (!stmt) return std::nullopt;
    const void* bytes = sqlite3_column_blob(stmt.get(), 0);
    const int size = sqlite3_column_bytes(stmt.get(), 0);
    // SQLite gives a null pointer for NULL and for a blob of length zero. The row exists, so the
    // answer is an empty string and not none; Decode refuses it as too short.
    if (!bytes || size <= 0) return std::string{};
    // Copied with its length, since the bytes may contain zeros and belong to the statement, which
    // ends with this function.
    return std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

// Tells a table that cannot be read (none) from one without active rows (an empty list).
// GetLevelsCode merges the two, while CacheLevel keeps them apart.
std::optional<std::vector<int>> LevelManager::ReadCodes(int difficult) {
    const std::optional<std::string> table = TableName(difficult);
    if (!table || !db_ || !tables_.contains(difficult)) return std::nullopt;
    const std::string sql = "SELECT W.Id, W.Code FROM " + *table + " W WHERE Active = 1 ORDER BY W.Id";
    engine::Log::Info("sql: ", sql);

    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &raw, nullptr);
    Stmt stmt(raw);
    std::vector<int> codes;
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) codes.push_back(sqlite3_column_int(stmt.get(), 1));
    }
    // A loop that ended with anything but SQLITE_DONE broke off early, so the codes read so far
    // are dropped rather than used as a short list.
    if (rc != SQLITE_DONE) {
        ReportFailure("cannot read " + *table + ": " + ErrorText(db_.get(), rc));
        return std::nullopt;
    }
    engine::Log::Info(difficult, " : ", codes.size());
    return codes;
}

std::vector<int> LevelManager::GetLevelsCode(int difficult) { return ReadCodes(difficult).value_or(std::vector<int>{}); }

void LevelManager::CacheLevel(int difficult) {
    if (auto codes = ReadCodes(difficult)) {
        cache_[difficult] = std::move(*codes);
    } else {
        // A failed reread also removes the older codes, so Next and Daily answer none for this
        // difficulty.
        cache_.erase(difficult);
    }
}

std::optional<Level> LevelManager::GetLevel(int difficult, int code) {
    const std::optional<std::string> table = TableName(difficult);
    if (!table || !db_ || !tables_.contains(difficult)) return std::nullopt;
    Stmt stmt = RowOfCode(db_.get(), "SELECT W.Id, W.Code, W.Cards FROM " + *table + " W WHERE W.Code = ?", code,
                          [&](int rc) {
                              ReportFailure("cannot look up code " + std::to_string(code) + " in " + *table + ": " +
                                            ErrorText(db_.get(), rc));
                          });
    if (!stmt) return std::nullopt;
    Level level;
    level.Id = sqlite3_column_int(stmt.get(), 0);
    level.Code = sqlite3_column_int(stmt.get(), 1);
    // A NULL in Cards leaves the string empty, for which GetCardIds answers none.
    if (const unsigned char* cards = sqlite3_column_text(stmt.get(), 2)) {
        level.Cards = reinterpret_cast<const char*>(cards);
    }
    return level;
}

// ---- the choice of deal ----

int LevelManager::GetEasyIndex(int diff, const std::vector<int>& lvCodeList, LevelRandom& random) {
    // With 100 codes the draw is among 40, with 12 codes among those 12.
    const int m = static_cast<int>(std::min<size_t>(lvCodeList.size(), kEasyCount));
    if (m == 0) return -1;
    std::vector<int>& handedOut = easyPlayDict_[diff];
    // Once m positions are out, the round is over and all of them may come again.
    if (static_cast<int>(handedOut.size()) >= m) {
        handedOut.clear();
        engine::Log::Info("clear easy index--------------------->", diff);
    }
    int r = 0;
    // The number of draws is bounded. With 39 of 40 positions used, all 40 draws may miss the free
    // one; the last draw is then returned as it is and the list does not grow.
    for (int draw = 0; draw < m; ++draw) {
        r = random.Below(m);
        if (std::find(handedOut.begin(), handedOut.end(), r) == handedOut.end()) {
            handedOut.push_back(r);
            return r;
        }
    }
    return r;
}

std::optional<Level> LevelManager::Next(int difficult) {
    const auto found = cache_.find(difficult);
    if (found == cache_.end() || found->second.empty()) return std::nullopt;
    const std::vector<int>& codes = found->second;

    const int played = GamesStarted();
    // Difficulty 4 draws from the whole list at once; the others do so from the third game on, and
    // before that from the easy positions. The empty list was turned away above, so Below gets at
    // least 1 and GetEasyIndex cannot answer -1.
    const int index = played > 2 || difficult == 4 ? random_->Below(static_cast<int>(codes.size()))
                                                   : GetEasyIndex(difficult, codes, *random_);
    const int code = codes[index];
    auto level = GetLevel(difficult, code);
    engine::Log::Info("[Level] Next: index: ", index, " , code : ", code, " , difficult : ", difficult);
    return level;
}

std::optional<Level> LevelManager::Daily(int difficult, const engine::DateTime& date) {
    const auto found = cache_.find(difficult);
    if (found == cache_.end() || found->second.empty()) return std::nullopt;
    // Checked first because the day of the year is used as an index below.
    if (!date.DateOnly().IsValid()) {
        engine::Log::Warning("[Level] Daily: ", date.year, "-", date.month, "-", date.day, " is not a date");
        return std::nullopt;
    }
    const std::vector<int>& codes = found->second;
    const int count = static_cast<int>(codes.size());
    int index = date.DayOfYear();
    // A short list is reused in a circle: with 100 codes, day 250 takes position 50. The result
    // depends only on the date and the cached codes, not on random_.
    if (index >= count) index %= count;
    const int code = codes[index];
    auto level = GetLevel(difficult, code);
    engine::Log::Info("[Level] Daily: index: ", index, " , code : ", code, " , difficult : ", difficult);
    return level;
}
