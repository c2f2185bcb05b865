/*
 * Builds the SQLite level library from text files of solved deals. BuildLibrary takes the source
 * files in turn: ReadSolvedDeals parses and checks one file, the deals are sorted, a window of
 * them becomes the rows of a Table, and CompactSolutions adds encoded winning lines where the
 * options ask for them. Errors from the files gather in one BuildResult, and a single one keeps
 * WriteDatabase from running. WriteDatabase fills a temporary database, reads it back, compares,
 * and only then renames it into place. The checking helpers return a text, where empty means no
 * error.
 */
#include "tools/levels/LevelBuilder.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <system_error>

#include "flow/autoplay/LevelOriginal.h"
#include "flow/autoplay/MoveRecord.h"
#include "flow/autoplay/SolutionCode.h"
#include "tools/levels/SolutionReplay.h"

namespace levels {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kBuiltInCode = 99999;     // the built-in first deals use it
constexpr int kMaxErrorsPerFile = 20;  // then only counted

// Filled by position in BuildLibrary and QueryAll, so the order of the fields matters.
// BuildLibrary leaves out the last one and so writes active as 1.
struct Row {
    int code;
    int step;
    std::string cards;
    int active = 1;
};

// The string serves as a byte buffer and may hold zero bytes, so its size counts and not a
// terminator.
struct SolutionRow {
    int code;
    std::string moves;  // the compact form
};

// What WriteDatabase needs for one difficulty: the rows in the order of their future ids and, if
// withSolutions is set, a second table keyed by code.
struct Table {
    int difficulty;
    std::vector<Row> rows;
    bool withSolutions = false;
    std::vector<SolutionRow> solutions;  // one per row, same order
};

// The value of an integer that fits an int. The reader keeps numbers above
// the signed 64-bit range as unsigned, which get<long long> would wrap.
std::optional<int> AsInt(const json& v) {
    // The unsigned case comes first because is_number_integer is also true for unsigned values.
    // 2147483647 passes and 2147483648 gives none.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(INT_MAX)) return std::nullopt;
        return static_cast<int>(u);
    }
    // Fractions, booleans and texts end here; even 5.0 is refused, since the parser keeps it as a
    // floating-point number.
    if (!v.is_number_integer()) return std::nullopt;
    const long long x = v.get<long long>();
    if (x < INT_MIN || x > INT_MAX) return std::nullopt;
    return static_cast<int>(x);
}

// An absent key and an unusable value both give none; ReadEntry looks at the entry again to tell
// them apart in its message.
std::optional<int> IntField(const json& e, const char* key) {
    auto it = e.find(key);
    return it == e.end() ? std::nullopt : AsInt(*it);
}

// Used for error messages about entries that may be broken in any way, so it falls back to "?"
// instead of failing.
std::string IdText(const json& e) {
    if (!e.is_object()) return "?";
    auto id = IntField(e, "id");
    return id ? std::to_string(*id) : "?";
}

// Stricter than the game's reader: every number must be an integer of the
// right range, every field present with its type.
std::string ReadEntry(const json& e, LevelOriginal& out) {
    if (!e.is_object()) return "not a JSON object";
    for (const char* key : {"id", "difficulty", "steps", "difficultyRate"}) {
        if (IntField(e, key)) continue;
        auto it = e.find(key);
        // The value is an integer but AsInt refused it, so only its size can be at fault. The raw
        // number is quoted because it has no int form.
        if (it != e.end() && it->is_number_integer()) return std::string("'") + key + "' is out of range: " + it->dump();
        return std::string("'") + key + "' is missing or not an integer";
    }
    // The loop above has proved that all four fields hold an int, so the optionals can be
    // dereferenced without a further test.
    out.id = *IntField(e, "id");
    out.difficulty = *IntField(e, "difficulty");
    out.steps = *IntField(e, "steps");
    out.difficultyRate = *IntField(e, "difficultyRate");
    auto cards = e.find("cards");
    if (cards == e.end() || !cards->is_array()) return "'cards' is missing or not an array";
    out.cards.clear();
    for (const json& c : *cards) {
        // Tested before AsInt so that a wrong type and a number too large get different messages.
        if (!c.is_number_integer()) return "'cards' holds something other than integers";
        auto v = AsInt(c);
        if (!v) return "card id " + c.dump() + " is out of range";
        out.cards.push_back(*v);
    }
    auto moves = e.find("moves");
    if (moves == e.end() || !moves->is_array()) return "'moves' is missing or not an array";
    out.moves.clear();
    for (const json& m : *moves) {
        if (!m.is_string()) return "'moves' holds something other than texts";
        out.moves.push_back(m.get<std::string>());
    }
    return {};
}

// Checks that the cards are the ids 0 to n - 1, once each, in any order.
std::string PermutationError(const std::vector<int>& cards, int n) {
    std::vector<int> seen(static_cast<size_t>(n), 0);
    for (int id : cards) {
        if (id < 0 || id >= n) return "card id " + std::to_string(id) + " is not one of the ids 0 to " + std::to_string(n - 1);
        // The count is raised after it is read, so the first sighting yields 0 and the second 1.
        if (seen[static_cast<size_t>(id)]++) return "card id " + std::to_string(id) + " appears twice";
    }
    // With no id out of range and none twice there can be at most n cards, so this catches missing
    // ones: 47 different ids for n = 48 end here.
    if (static_cast<int>(cards.size()) != n)
        return std::to_string(cards.size()) + " cards instead of the " + std::to_string(n) + " ids";
    return {};
}

// Checks only the form of the moves; whether they can be played is left to the replay that
// ReadSolvedDeals runs afterwards.
std::string StructureError(const LevelOriginal& l) {
    if (l.steps != static_cast<int>(l.moves.size()))
        return "'steps' is " + std::to_string(l.steps) + " but there are " + std::to_string(l.moves.size()) + " moves";
    for (size_t k = 0; k < l.moves.size(); ++k) {
        // Writing the parsed move out again must give the same text, so a spelling that Parse
        // accepts but ToMoveText would not produce is refused. CompactSolutions relies on this
        // when it compares decoded moves with the originals as texts. Moves are numbered from 1 in
        // the message, entries from 0.
        auto r = MoveRecord::Parse(l.moves[k]);
        if (!r || (r->type != MoveRecord::MoveCard && r->type != MoveRecord::DealCard) || r->ToMoveText() != l.moves[k])
            return "move " + std::to_string(k + 1) + " '" + l.moves[k] + "' is not a move text";
    }
    return {};
}

// The checked entries of one file; bad entries add an error each.
std::vector<LevelOriginal> ReadSolvedDeals(const SourceFile& file, const std::string& text,
                                           std::vector<std::string>& errors) {
    std::vector<LevelOriginal> out;
    // With exceptions switched off, bad input yields a discarded value instead of a throw.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        errors.push_back(file.name + ": not JSON");
        return out;
    }
    if (!j.is_array()) {
        errors.push_back(file.name + ": not a JSON array of solved deals");
        return out;
    }
    int rejected = 0;
    // Counts every rejection but words only the first 20. With 23 bad entries the list gets 20
    // messages and then one line saying that 3 more were rejected.
    auto reject = [&](size_t k, const json& e, const std::string& why) {
        if (++rejected <= kMaxErrorsPerFile)
            errors.push_back(file.name + ": entry " + std::to_string(k) + " (id " + IdText(e) + "): " + why);
    };
    // Maps a code to the entry that used it first, for the duplicate message. A code is entered
    // before the card and move checks, so it counts as used even if its entry fails one of them.
    std::map<int, size_t> firstByCode;
    SolutionReplay replay(file.difficulty);
    for (size_t k = 0; k < j.size(); ++k) {
        const json& e = j[k];
        LevelOriginal l;
        // From here each check runs only while why is still empty, so an entry reports its first
        // problem alone. The order matters: the replay comes last and gets only a full set of
        // cards and well-formed moves.
        std::string why = ReadEntry(e, l);
        if (why.empty() && l.difficulty != file.difficulty)
            why = "difficulty " + std::to_string(l.difficulty) + " in a file of difficulty " + std::to_string(file.difficulty);
        if (why.empty() && l.id == kBuiltInCode) why = "code 99999 belongs to the built-in first deals";
        if (why.empty()) {
            auto [it, fresh] = firstByCode.emplace(l.id, k);
            if (!fresh) why = "code " + std::to_string(l.id) + " is already used by entry " + std::to_string(it->second);
        }
        if (why.empty()) why = PermutationError(l.cards, file.cardCount);
        if (why.empty()) why = StructureError(l);
        if (why.empty()) why = replay.Check(l.cards, l.moves);
        if (!why.empty()) {
            reject(k, e, why);
            continue;
        }
        out.push_back(std::move(l));
    }
    if (rejected > kMaxErrorsPerFile)
        errors.push_back(file.name + ": " + std::to_string(rejected - kMaxErrorsPerFile) + " more entries rejected");
    return out;
}

// The text form of the Cards column: the ids 3, 17, 0 become "3,17,0", and an empty list an empty
// text.
std::string Join(const std::vector<int>& ids) {
    std::string s;
    for (size_t k = 0; k < ids.size(); ++k) {
        if (k) s += ',';
        s += std::to_string(ids[k]);
    }
    return s;
}

// 305 is the length of a full deal of 104 cards: the ids 0 to 103 take 10 + 180 + 12 = 202 digits,
// plus 103 commas. SQLite does not enforce the length.
std::string CreateTableSql(const std::string& table) {
    return "CREATE TABLE \"" + table +
           "\" (\"Id\" INTEGER PRIMARY KEY, \"Code\" INTEGER NOT NULL, \"Step\" INTEGER NOT NULL, \"Cards\" "
           "varchar(305) NOT NULL, \"Active\" INTEGER NOT NULL DEFAULT 1)";
}
// Id is left out, so SQLite numbers the rows of the new table itself, from 1 in the order of
// insertion. The columns stand in another order than in Row, and the binding in Insert has to
// follow this one.
std::string InsertSql(const std::string& table) {
    return "INSERT INTO " + table + " (Code, Cards, Active, Step) VALUES (?, ?, ?, ?)";
}
// Code is the primary key here, so a repeated code would fail the insert; ReadSolvedDeals has
// already refused duplicates within a file.
std::string CreateSolutionTableSql(const std::string& table) {
    return "CREATE TABLE \"" + table + "\" (\"Code\" INTEGER PRIMARY KEY, \"Moves\" BLOB NOT NULL)";
}
// The columns are read by position in QueryAll, so a change of this list must be made there as
// well. Sorting by Id gives back the order of insertion.
std::string QueryAllSql(const std::string& table) {
    return "SELECT W.Id, W.Code, W.Step, W.Cards, W.Active FROM " + table + " W ORDER BY W.Id";
}

// Owns one SQLite connection. The first error sticks: after it Exec and Prepare do nothing, so a
// caller can issue a whole series of steps and look at Error once at the end.
class Database {
public:
    explicit Database(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            Fail("cannot create " + path);
    }
    ~Database() { Close(); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Can be called more than once, as the destructor calls it again. A transaction still open at
    // this point is rolled back by SQLite.
    void Close() {
        if (db_) sqlite3_close(db_);
        db_ = nullptr;
    }
    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

    void Exec(const std::string& sql) {
        if (!Ok()) return;
        char* msg = nullptr;
        // The message comes from the connection through Fail; msg is requested and then only
        // freed, which is harmless when it is null.
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) Fail(sql);
        sqlite3_free(msg);
    }

    void CreateTable(const std::string& table) { ExecInTransaction(CreateTableSql(table)); }

    void Insert(const std::string& table, const std::vector<Row>& rows) {
        InsertAll(table, InsertSql(table), rows, [](sqlite3_stmt* st, const Row& r) {
            sqlite3_bind_int(st, 1, r.code);
            // SQLITE_TRANSIENT makes SQLite take its own copy of the text. Parameter numbers start
            // at 1, column numbers in the reading code at 0.
            sqlite3_bind_text(st, 2, r.cards.c_str(), static_cast<int>(r.cards.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 3, r.active);
            sqlite3_bind_int(st, 4, r.step);
        });
    }

    void CreateSolutionTable(const std::string& table) { ExecInTransaction(CreateSolutionTableSql(table)); }

    void InsertSolutions(const std::string& table, const std::vector<SolutionRow>& rows) {
        InsertAll(table, "INSERT INTO " + table + " (Code, Moves) VALUES (?, ?)", rows,
                  [](sqlite3_stmt* st, const SolutionRow& r) {
                      sqlite3_bind_int(st, 1, r.code);
                      // Passing data and size keeps zero bytes inside the encoded line.
                      sqlite3_bind_blob(st, 2, r.moves.data(), static_cast<int>(r.moves.size()), SQLITE_TRANSIENT);
                  });
    }

    // Code and blob of every solution row in code order, or none on failure.
    std::optional<std::map<int, std::string>> QuerySolutions(const std::string& table) {
        std::map<int, std::string> out;
        if (!ReadAll(table, "SELECT S.Code, S.Moves FROM " + table + " S ORDER BY S.Code", [&out](sqlite3_stmt* st) {
                // SQLite returns a null pointer for a blob of no bytes, so that case becomes an
                // empty string below.
                const void* bytes = sqlite3_column_blob(st, 1);
                const int size = sqlite3_column_bytes(st, 1);
                out[sqlite3_column_int(st, 0)] =
                    bytes && size > 0 ? std::string(static_cast<const char*>(bytes), static_cast<size_t>(size)) : "";
            }))
            return std::nullopt;
        return out;
    }

    // Every row as the query reads it back, or none on failure.
    std::optional<std::vector<std::pair<int, Row>>> QueryAll(const std::string& table) {
        std::vector<std::pair<int, Row>> out;
        if (!ReadAll(table, QueryAllSql(table), [&out](sqlite3_stmt* st) {
                const unsigned char* text = sqlite3_column_text(st, 3);
                Row r{sqlite3_column_int(st, 1), sqlite3_column_int(st, 2),
                      text ? reinterpret_cast<const char*>(text) : "", sqlite3_column_int(st, 4)};
                out.emplace_back(sqlite3_column_int(st, 0), std::move(r));
            }))
            return std::nullopt;
        return out;
    }

private:
    void ExecInTransaction(const std::string& sql) {
        Exec("BEGIN");
        Exec(sql);
        Exec("COMMIT");
    }

    // One transaction: `bind` fills the statement for each row; the first row
    // that fails stops the rest.
    template <class Rows, class Bind>
    void InsertAll(const std::string& table, const std::string& sql, const Rows& rows, Bind bind) {
        // Grouping the rows in one transaction spares SQLite a commit to disk for each of them.
        Exec("BEGIN");
        sqlite3_stmt* st = Prepare(sql);
        for (const auto& r : rows) {
            // A null statement means that Prepare has failed or an earlier error stands; the
            // reason is already recorded.
            if (!st) break;
            bind(st, r);
            if (sqlite3_step(st) != SQLITE_DONE) {
                Fail("insert into " + table);
                break;
            }
            // Makes the statement ready to run again. The old bindings stay until the next bind,
            // which sets every parameter anew.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        // Does nothing after a failed insert, because Exec stops at a recorded error. The
        // transaction then stays open and is undone when the connection closes.
        Exec("COMMIT");
    }

    // Hands every result row to `read`; false when the query could not be run to its end.
    template <class Read>
    bool ReadAll(const std::string& table, const std::string& sql, Read read) {
        sqlite3_stmt* st = Prepare(sql);
        if (!st) return false;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) read(st);
        sqlite3_finalize(st);
        // The loop ends on any result but a row; only SQLITE_DONE means that the rows were
        // complete.
        if (rc != SQLITE_DONE) {
            Fail("read back " + table);
            return false;
        }
        return true;
    }

    sqlite3_stmt* Prepare(const std::string& sql) {
        if (!Ok()) return nullptr;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            Fail(sql);
            return nullptr;
        }
        return st;
    }
    void Fail(const std::string& what) {
        // Keeps the first error, as the later ones usually follow from it.
        if (!Ok()) return;
        // db_ is null only when SQLite could not allocate the connection, and then there is
        // nothing to ask for a message.
        error_ = what + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
    }

    sqlite3* db_ = nullptr;
    std::string error_;
};

// The error code form does not throw, and a file that is not there is no problem either.
void RemoveQuietly(const fs::path& p) {
    std::error_code ec;
    fs::remove(p, ec);
}

// Writes the tables to a temporary file beside the output and renames it over
// the output once every table has been read back intact.
bool WriteDatabase(const std::string& outFile, const std::vector<Table>& tables, std::ostream& log,
                   BuildResult& result) {
    fs::path out(outFile);
    // An output path without a directory has an empty parent, which stands for the current one.
    fs::path dir = out.parent_path().empty() ? fs::path(".") : out.parent_path();
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Placed in the output's own directory so that the rename stays within one file system. The
    // process id keeps builds that run at the same time apart.
    fs::path tmp = dir / ("." + out.filename().string() + ".tmp-" + std::to_string(getpid()));
    // The name SQLite gives its rollback journal. One left by an earlier run with the same process
    // id could otherwise be applied to the new file.
    fs::path journal = tmp.string() + "-journal";
    RemoveQuietly(tmp);
    RemoveQuietly(journal);
    auto fail = [&](const std::string& why) {
        result.errors.push_back(why);
        RemoveQuietly(tmp);
        RemoveQuietly(journal);
        return false;
    };

    // Failures while opening, creating and inserting are not tested here; they stay in db and
    // surface after the reading loop.
    Database db(tmp.string());
    for (const Table& t : tables) db.CreateTable(TableName(t.difficulty));
    for (const Table& t : tables)
        if (t.withSolutions) db.CreateSolutionTable(SolutionTableName(t.difficulty));
    for (const Table& t : tables) db.Insert(TableName(t.difficulty), t.rows);
    for (const Table& t : tables)
        if (t.withSolutions) db.InsertSolutions(SolutionTableName(t.difficulty), t.solutions);
    // Collected locally and moved into the result only after the rename, so a failed build reports
    // no rows.
    std::vector<std::pair<int, int>> counts;
    std::vector<std::pair<int, size_t>> solutionBytes;
    for (const Table& t : tables) {
        const int difficulty = t.difficulty;
        const std::vector<Row>& rows = t.rows;
        const std::string table = TableName(difficulty);
        auto back = db.QueryAll(table);
        // The reason is recorded in db; leaving the loop leads to the common error check below.
        if (!back) break;
        bool same = back->size() == rows.size();
        for (size_t k = 0; same && k < rows.size(); ++k) {
            const auto& [id, r] = (*back)[k];
            // Ids must run from 1 without gaps, so row k has id k + 1. The position in the sorted
            // order is thus part of what is verified.
            same = id == static_cast<int>(k) + 1 && r.code == rows[k].code && r.step == rows[k].step &&
                   r.cards == rows[k].cards && r.active == rows[k].active;
        }
        if (!same) {
            // The connection is closed first, so that the files are no longer in use when fail
            // removes them.
            db.Close();
            return fail(table + ": the rows read back differ from the rows written");
        }
        log << "list_" << difficulty << " : " << back->size() << "\n";
        counts.emplace_back(difficulty, static_cast<int>(back->size()));
        if (!t.withSolutions) continue;
        const std::string solutionTable = SolutionTableName(difficulty);
        auto solutions = db.QuerySolutions(solutionTable);
        if (!solutions) break;
        // Codes are unique, so equal sizes together with a match for each written code mean that
        // the table holds nothing else.
        bool intact = solutions->size() == t.solutions.size();
        size_t bytes = 0;
        for (size_t k = 0; intact && k < t.solutions.size(); ++k) {
            auto it = solutions->find(t.solutions[k].code);
            intact = it != solutions->end() && it->second == t.solutions[k].moves;
            bytes += t.solutions[k].moves.size();
        }
        if (!intact) {
            db.Close();
            return fail(solutionTable + ": the solutions read back differ from the solutions written");
        }
        log << "solutions_" << difficulty << " : " << solutions->size() << " (" << bytes << " bytes)\n";
        solutionBytes.emplace_back(difficulty, bytes);
    }
    std::string error = db.Error();
    // The file must be complete and closed before it takes the output's place.
    db.Close();
    if (!error.empty()) return fail("database: " + error);
    // On POSIX systems this replaces an existing output in one step, so a reader finds either the
    // old library or the new one.
    fs::rename(tmp, out, ec);
    if (ec) return fail("cannot move the database to " + out.string() + ": " + ec.message());
    log << "move success : " << out.string() << "\n";
    result.rows = std::move(counts);
    result.solutionBytes = std::move(solutionBytes);
    return true;
}

// Encodes the solutions of the rows and replays each decoded line through the
// rules engine, so the database only holds lines that still win after the
// round trip.
std::string CompactSolutions(const SourceFile& file, const std::vector<LevelOriginal>& levels, size_t first, size_t end,
                             std::vector<SolutionRow>& out) {
    SolutionReplay replay(file.difficulty);
    // Covers the half-open range first to end of the sorted deals, the same one BuildLibrary uses
    // for the rows, which keeps solutions and rows in the same order.
    for (size_t k = first; k < end; ++k) {
        const LevelOriginal& l = levels[k];
        const std::string where = file.name + ": id " + std::to_string(l.id) + ": compact solution: ";
        std::string error;
        auto blob = solution_code::Encode(l.GetMoveRecords(), &error);
        if (!blob) return where + error;
        auto decoded = solution_code::Decode(*blob, &error);
        if (!decoded) return where + error;
        std::vector<std::string> texts;
        texts.reserve(decoded->size());
        for (const MoveRecord& m : *decoded) texts.push_back(m.ToMoveText());
        // Catches a loss in the encoding itself, even where the changed line would still win.
        if (texts != l.moves) return where + "does not decode to the moves it was made from";
        if (std::string why = replay.Check(l.cards, texts); !why.empty()) return where + why;
        out.push_back(SolutionRow{l.id, std::move(*blob)});
    }
    return {};
}

// Both ends are included: first 5000 and count 5000 read "5000 to 9999".
std::string RangeText(const RowWindow& w) {
    return std::to_string(w.first) + " to " + std::to_string(w.first + w.count - 1);
}

}  // namespace

const std::vector<SourceFile>& SourceFiles() {
    // Name, difficulty and number of cards. The last is the n for PermutationError, so 48 means
    // ids 0 to 47. Files are read, and tables written, in this order.
    static const std::vector<SourceFile> files{
        {"spider_1.txt", 1, 104}, {"spider_2.txt", 2, 104}, {"spider_4.txt", 4, 104},
        {"brisko_1.txt", 10, 48}, {"brisko_2.txt", 11, 48},
    };
    return files;
}

// Difficulty 4 takes the sorted positions 5000 to 9999, counted from 0; a difficulty that is not
// listed gets a default RowWindow.
std::map<int, RowWindow> DefaultWindows() { return {{4, RowWindow{5000, 5000}}}; }

std::set<int> DefaultCompactSolutions() { return {4}; }

std::string TableName(int difficulty) { return "Level_" + std::to_string(difficulty); }
std::string SolutionTableName(int difficulty) { return "Solution_" + std::to_string(difficulty); }

// A file with a problem is skipped but the others are still read, so one run reports the errors of
// all files.
BuildResult BuildLibrary(const BuildOptions& options, std::ostream& log) {
    BuildResult result;
    std::vector<Table> tables;
    for (const SourceFile& file : SourceFiles()) {
        fs::path path = fs::path(options.sourceDir) / file.name;
        std::error_code ec;
        // Reading a FIFO or a device would wait for a writer for ever.
        if (fs::exists(path, ec) && !fs::is_regular_file(path, ec)) {
            result.errors.push_back(file.name + ": " + path.string() + " is not a regular file");
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        if (!in) {
            result.errors.push_back(file.name + ": cannot read " + path.string());
            continue;
        }
        // Copying from an empty stream would set the failure flag on text, so an empty file is
        // left as an empty string, which ReadSolvedDeals reports as not JSON.
        if (in.peek() != std::ifstream::traits_type::eof()) text << in.rdbuf();
        const size_t errorsBefore = result.errors.size();
        std::vector<LevelOriginal> levels = ReadSolvedDeals(file, text.str(), result.errors);
        // One rejected entry drops the whole file: the sorted positions would shift if the rest
        // were used without it.
        if (result.errors.size() != errorsBefore) continue;
        log << file.name << ": " << levels.size() << " solved deals checked\n";
        if (levels.empty()) {
            result.errors.push_back(file.name + ": holds no solved deals");
            continue;
        }
        // Easiest first: the easy choice hands out the first rows. Ties keep
        // the file's order, so a build is reproducible.
        std::stable_sort(levels.begin(), levels.end());
        auto w = options.windows.count(file.difficulty) ? options.windows.at(file.difficulty) : RowWindow{};
        size_t end = levels.size();
        if (w.count != RowWindow::kAll) {
            // One past the last position taken: 5000 + 5000 = 10000, so a file with 9000 deals is
            // refused rather than cut short.
            end = w.first + w.count;
            if (levels.size() < end) {
                result.errors.push_back(file.name + ": " + std::to_string(levels.size()) +
                                        " solved deals, but the library takes sorted positions " + RangeText(w) +
                                        ", so it needs at least " + std::to_string(end));
                continue;
            }
        } else if (w.first >= levels.size()) {
            // An open-ended window has no count to check, but it must start inside the list, or
            // the loop below would produce an empty table.
            result.errors.push_back(file.name + ": " + std::to_string(levels.size()) +
                                    " solved deals, but the library starts at sorted position " + std::to_string(w.first));
            continue;
        }
        // The two empty lists are filled below, the solutions only if this difficulty is among the
        // compact ones.
        Table table{file.difficulty, {}, options.compactSolutions.contains(file.difficulty), {}};
        table.rows.reserve(end - w.first);
        for (size_t k = w.first; k < end; ++k)
            table.rows.push_back(Row{levels[k].id, levels[k].steps, Join(levels[k].cards)});
        if (table.withSolutions) {
            std::string why = CompactSolutions(file, levels, w.first, end, table.solutions);
            if (!why.empty()) {
                result.errors.push_back(why);
                continue;
            }
            log << file.name << ": " << table.solutions.size() << " compact solutions checked\n";
        }
        tables.push_back(std::move(table));
    }
    // Nothing has been written up to here, so an existing library stays as it was when a source
    // has errors.
    if (!result.errors.empty()) return result;
    result.ok = WriteDatabase(options.outFile, tables, log, result);
    return result;
}

}  // namespace levels
