/*
 * Exercises a preference store through its public calls and checks the outcome mostly by closing
 * it and opening the same path again, so that the answers come from the file and not from memory.
 * The fixture gives a test its own folder and collects error log lines, which lets a test assert
 * how many errors an operation reported. Commits are counted through a static hook that outlives a
 * single store, so tests that install it also clear it. Other SQLite connections stand in for
 * competing programs, and direct byte edits stand in for damage. The last part starts a separate
 * writer process, kills it mid-run and compares the file with what that process had reported.
 */
#include "engine/store/PrefStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "support/ResetWorld.h"

#ifndef PREFSTORE_WRITER_PATH
#error "PREFSTORE_WRITER_PATH must name the prefstore_writer program"
#endif

// POSIX leaves this declaration to the program; SpawnWriter passes it on so that the child
// inherits this process's environment.
extern char** environ;

namespace engine {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact for later comparison. A file that cannot be opened yields an
// empty string, which PageSize then turns into 0.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Truncating first means a shorter replacement leaves no tail of the old contents. The stream
// closes on return, so a store opened afterwards sees all the bytes.
void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The same seed gives the same bytes in each run, as the generator's sequence is fixed by the C++
// standard, so a damaged file can be reproduced exactly.
std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(rng() & 0xff);
    return bytes;
}

// From the database header; the value 1 stands for 65536.
std::size_t PageSize(const std::string& header) {
    // An SQLite file starts with a 100-byte header; anything shorter has no page size to read, and
    // callers assert against the 0.
    if (header.size() < 100) return 0;
    // The field is big-endian at offset 16: bytes 0x10 0x00 give 4096. The casts matter where char
    // is signed, since a byte of 0x80 or above would otherwise be sign-extended and spoil the
    // result.
    const std::size_t size = (static_cast<unsigned char>(header[16]) << 8) | static_cast<unsigned char>(header[17]);
    return size == 1 ? 65536 : size;
}

// all_of is true for an empty range, so the explicit check is what keeps an empty stamp away from
// std::stoll, which would throw on it.
bool AllDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The unix time in a moved-aside database's name, "prefs.db.corrupt-<time>"
// with an optional "-<n>"; nothing for other files, sidecars included.
std::optional<long long> CorruptStamp(const std::string& name) {
    const std::string prefix = "prefs.db.corrupt-";
    // With a start position of 0, rfind can match only at the beginning, which makes this a prefix
    // test.
    if (name.rfind(prefix, 0) != 0) return std::nullopt;
    std::string stamp = name.substr(prefix.size());
    // For "prefs.db.corrupt-1700000000-2" the rest is "1700000000-2": the "2" passes as digits and
    // the text is cut to "1700000000". A name ending in "-journal" is turned away here, because
    // "journal" is not a number.
    if (const auto dash = stamp.find('-'); dash != std::string::npos) {
        if (!AllDigits(stamp.substr(dash + 1))) return std::nullopt;
        stamp.resize(dash);
    }
    if (!AllDigits(stamp)) return std::nullopt;
    return std::stoll(stamp);
}

// Looks at direct entries only, so copies in subfolders are not counted. The order of the result
// is unspecified, and a missing folder throws.
std::vector<fs::path> CorruptCopies(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (CorruptStamp(entry.path().filename().string())) found.push_back(entry.path());
    }
    return found;
}

// Every test gets its own folder and a log sink that records error lines.
class PrefStoreFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps simultaneous runs apart, and the suite and test names keep tests
        // within one run apart. A folder of that name may remain from a run that ended before
        // TearDown, hence the removal before creation.
        dir_ = fs::temp_directory_path() /
               ("prefstore-" + std::to_string(getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "prefs.db").string();
        // The sink holds a pointer to this fixture and must be uninstalled before the fixture is
        // destroyed. Levels other than Error are dropped.
        Log::SetSink([this](LogLevel level, const std::string& text) {
            if (level == LogLevel::Error) errors_.push_back(text);
        });
    }

    void TearDown() override {
        Log::SetSink({});
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    fs::path dir_;
    std::string path_;
    // Filled by the sink without a lock, so tests rely on errors being logged from the thread that
    // reads this list.
    std::vector<std::string> errors_;
};

// ---- values and defaults --------------------------------------------------

TEST(PrefStoreMemoryTest, GettersReturnDefaultsUnlessTheKeyHoldsThatKind) {
    PrefStore store("");
    EXPECT_TRUE(store.InMemory());
    store.SetInt("int", 5);
    store.SetString("text", "hello");
    store.SetString("digits", "42");
    store.SetInt("deleted", 1);
    store.DeleteKey("deleted");

    struct Case {
        const char* key;
        bool has;
        int asInt;
        const char* asText;
    };
    // None of the stored values equals -7 or "default", so seeing one of them proves the getter
    // fell back. The "digits" row expects -7 from GetInt: the text "42" is not converted.
    const Case cases[] = {
        {"absent", false, -7, "default"},  {"int", true, 5, "default"},
        {"text", true, -7, "hello"},       {"digits", true, -7, "42"},
        {"deleted", false, -7, "default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.HasKey(c.key), c.has);
        EXPECT_EQ(store.GetInt(c.key, -7), c.asInt);
        EXPECT_EQ(store.GetString(c.key, "default"), c.asText);
    }

    // Nothing has been flushed here, so this shows that DeleteAll takes effect on reads at once,
    // for ints and texts alike.
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("int"));
    EXPECT_EQ(store.GetString("text", "default"), "default");
}

TEST_F(PrefStoreFileTest, IntsAndTextsSurviveFlushAndReopen) {
    // Covers both ends of the int range and a key with quote characters. No value is 99, the
    // default used when reading back.
    const std::pair<std::string, int> ints[] = {
        {"zero", 0}, {"minus one", -1}, {"max", INT_MAX}, {"min", INT_MIN}, {"k'ey \"quoted\"", 17},
    };
    // Texts and keys that would suffer if they were spliced into SQL or handled as C strings. The
    // explicit length 3 keeps the byte after the NUL; without it the literal would shrink to "a".
    const std::pair<std::string, std::string> texts[] = {
        {"empty", ""},
        {"spaces", "  two  spaces  "},
        {"quotes", "it's \"quoted\"'); DROP TABLE prefs;--"},
        {"unicode", "pique \xE2\x99\xA0 \xF0\x9F\x82\xA1 \xC3\xBC"},
        {"digits", "42"},  // must stay a text, not turn into an int
        {"embedded nul", std::string("a\0b", 3)},
        {"long", std::string(100000, 'x')},
        {"cl\xC3\xA9 unicode", "key with unicode"},
        {"", "empty key"},
    };
    {
        // The inner scope ends this store before the next one opens, so what is read below can
        // only come from the file.
        PrefStore store(path_);
        for (const auto& [key, value] : ints) store.SetInt(key, value);
        for (const auto& [key, value] : texts) store.SetString(key, value);
        ASSERT_TRUE(store.Flush());
    }
    PrefStore store(path_);
    EXPECT_FALSE(store.InMemory());
    for (const auto& [key, value] : ints) {
        SCOPED_TRACE(key);
        EXPECT_EQ(store.GetInt(key, 99), value);
        // The other kind's getter must still give its default after a reload, which shows that the
        // kind of a value is stored along with it.
        EXPECT_EQ(store.GetString(key, "default"), "default");
    }
    for (const auto& [key, value] : texts) {
        SCOPED_TRACE(key);
        EXPECT_EQ(store.GetString(key, "default"), value);
        EXPECT_EQ(store.GetInt(key, 99), 99);
    }
    EXPECT_TRUE(errors_.empty());
}

// Opening a new file writes nothing: its table is made in the transaction of
// the first flush, whatever that flush holds, so a fresh start costs one
// durable commit.
TEST_F(PrefStoreFileTest, ANewFileGetsItsTableWithTheFirstFlush) {
    // Three different first batches with one expected result: "a" is 1 and "b" is absent. The
    // second begins with a delete-all and the third deletes a key it has just set, both before any
    // table exists.
    const std::vector<std::function<void(PrefStore&)>> firstChanges = {
        [](PrefStore& s) { s.SetInt("a", 1); },
        [](PrefStore& s) {
            s.DeleteAll();
            s.SetInt("a", 1);
        },
        [](PrefStore& s) {
            s.SetString("b", "gone");
            s.DeleteKey("b");
            s.SetInt("a", 1);
        },
    };
    int commits = 0;
    // The hook is static, so it applies to the stores opened below without being passed to them.
    PrefStore::SetCommitHook([&](const std::string&) { ++commits; });
    for (size_t k = 0; k < firstChanges.size(); ++k) {
        SCOPED_TRACE(k);
        // Removing a file that does not exist is no error, so the first round needs no special
        // case.
        fs::remove(path_);
        commits = 0;
        {
            PrefStore store(path_);
            ASSERT_FALSE(store.InMemory());
            EXPECT_TRUE(store.Flush());  // nothing to write yet
            std::error_code ec;
            // Either outcome is accepted before the first flush: no file at all, or one of zero
            // length.
            EXPECT_EQ(fs::exists(path_) ? fs::file_size(path_, ec) : 0u, 0u) << "written before the first flush";
            EXPECT_EQ(commits, 0);
            firstChanges[k](store);
            ASSERT_TRUE(store.Flush());
            // One commit covers both making the table and writing the change; a separate commit
            // for the table would make this 2.
            EXPECT_EQ(commits, 1);
            // A second flush through the same store checks that it copes with a table that now
            // exists.
            store.SetInt("c", 3);
            ASSERT_TRUE(store.Flush());
        }
        PrefStore again(path_);
        EXPECT_EQ(again.GetInt("a", 0), 1);
        EXPECT_EQ(again.GetInt("c", 0), 3);
        EXPECT_FALSE(again.HasKey("b"));
    }
    // The hook refers to the local counter, so it is cleared before that counter goes out of
    // scope.
    PrefStore::SetCommitHook(nullptr);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(PrefStoreFileTest, SettingAValueReplacesItWhateverItsKind) {
    {
        PrefStore store(path_);
        store.SetInt("a", 1);
        store.SetString("b", "first");
        store.SetInt("b", 2);  // replaced before it was ever flushed
        ASSERT_TRUE(store.Flush());
        // Here "a" is already a row in the file, so this flush has to change the stored kind as
        // well as the value.
        store.SetString("a", "one");
        ASSERT_TRUE(store.Flush());
    }
    {
        PrefStore store(path_);
        EXPECT_EQ(store.GetString("a", ""), "one");
        // The int 1 must be gone, not hidden behind the text; a leftover would show up as 1 in
        // place of the default -1.
        EXPECT_EQ(store.GetInt("a", -1), -1);
        EXPECT_EQ(store.GetInt("b", -1), 2);
        EXPECT_EQ(store.GetString("b", "none"), "none");
        // The opposite direction, from a text loaded from the file to an int.
        store.SetInt("a", 3);
        ASSERT_TRUE(store.Flush());
    }
    PrefStore store(path_);
    EXPECT_EQ(store.GetInt("a", -1), 3);
    EXPECT_EQ(store.GetString("a", "none"), "none");
}

// A screen stores its settings again each time it opens; a value equal to
// the one held costs no commit (each waits for the disk), any other does.
TEST_F(PrefStoreFileTest, OnlyAChangedValueCostsACommit) {
    int commits = 0;
    PrefStore::SetCommitHook([&](const std::string&) { ++commits; });
    struct Case {
        const char* what;
        std::function<void(PrefStore&)> change;
        bool commits;
    };
    // Each change starts from n = 1 and t = "x". The last row is the subtle one: storing 0 under
    // an absent key looks the same to GetInt(key, 0), yet HasKey changes, so it has to be written.
    const Case cases[] = {
        {"the same int", [](PrefStore& s) { s.SetInt("n", 1); }, false},
        {"the same text", [](PrefStore& s) { s.SetString("t", "x"); }, false},
        {"another int", [](PrefStore& s) { s.SetInt("n", 2); }, true},
        {"another text", [](PrefStore& s) { s.SetString("t", "y"); }, true},
        {"a text of an int's digits", [](PrefStore& s) { s.SetString("n", "2"); }, true},
        {"an int where a text was", [](PrefStore& s) { s.SetInt("t", 0); }, true},
        {"a new key at its getter's default", [](PrefStore& s) { s.SetInt("new", 0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh file for each case, so that one case's change cannot make the next case's value
        // equal or different by accident.
        std::filesystem::remove(path_);
        PrefStore store(path_);
        store.SetInt("n", 1);
        store.SetString("t", "x");
        ASSERT_TRUE(store.Flush());
        // Drops the commit that stored the starting values; only what the change costs is counted.
        commits = 0;
        c.change(store);
        // Flush succeeds whether or not there was something to write, so the commit count is the
        // only thing that tells the two apart.
        ASSERT_TRUE(store.Flush());
        EXPECT_EQ(commits, c.commits ? 1 : 0);
    }
    PrefStore::SetCommitHook(nullptr);
    // What was set survives, changed or not.
    PrefStore store(path_);
    // The file is the one left by the last case. The default -1 tells a stored 0 from a missing
    // key.
    EXPECT_EQ(store.GetInt("new", -1), 0);
    EXPECT_EQ(store.GetInt("n", -1), 1);
}

TEST_F(PrefStoreFileTest, DeletesReachTheFileWhenFlushed) {
    {
        PrefStore store(path_);
        store.SetInt("a", 1);
        store.SetString("b", "two");
        store.SetInt("c", 3);
        ASSERT_TRUE(store.Flush());
        // "a" is already in the file, so this delete must remove a row, unlike "new" below, which
        // has no row to remove.
        store.DeleteKey("a");
        store.SetInt("new", 4);
        store.DeleteKey("new");  // set and deleted within one batch
        ASSERT_TRUE(store.Flush());
    }
    {
        PrefStore store(path_);
        EXPECT_FALSE(store.HasKey("a"));
        EXPECT_FALSE(store.HasKey("new"));
        EXPECT_EQ(store.GetString("b", ""), "two");
        // "b" and "c" were loaded from the file and are not named in this batch, so the delete-all
        // must reach rows that no single change mentions.
        store.DeleteAll();
        store.SetInt("after", 5);  // a set after DeleteAll must survive it
        ASSERT_TRUE(store.Flush());
    }
    PrefStore store(path_);
    EXPECT_FALSE(store.HasKey("b"));
    EXPECT_FALSE(store.HasKey("c"));
    EXPECT_EQ(store.GetInt("after", 0), 5);
}

TEST_F(PrefStoreFileTest, ChangesNotFlushedAreLostOnReopen) {
    struct Case {
        const char* name;
        std::function<void(PrefStore&)> change;
    };
    const Case cases[] = {
        {"overwrite", [](PrefStore& s) { s.SetInt("kept", 2); }},
        {"overwrite with other kind", [](PrefStore& s) { s.SetString("kept", "text"); }},
        {"new key", [](PrefStore& s) { s.SetInt("fresh", 3); }},
        {"delete", [](PrefStore& s) { s.DeleteKey("other"); }},
        {"delete all", [](PrefStore& s) { s.DeleteAll(); }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One file per case, so a change that wrongly reached the disk would fail its own case
        // only.
        const std::string path = (dir_ / ("unflushed" + std::to_string(n++) + ".db")).string();
        {
            PrefStore store(path);
            store.SetInt("kept", 1);
            store.SetString("other", "x");
            ASSERT_TRUE(store.Flush());
            // The store is destroyed right after this without a flush; its end must drop the
            // pending change, not write it.
            c.change(store);
        }
        PrefStore store(path);
        EXPECT_EQ(store.GetInt("kept", 0), 1);
        EXPECT_EQ(store.GetString("other", ""), "x");
        EXPECT_FALSE(store.HasKey("fresh"));
    }
}

// Rows another writer left in kinds this store never writes must not be
// misread, and must give way to new values.
TEST_F(PrefStoreFileTest, RowsOfForeignKindsReadAsDefaultsAndCanBeReplaced) {
    {
        PrefStore store(path_);
        // A new file has no prefs table until the first flush, and the raw INSERT below needs one.
        store.SetInt("seed", 1);
        ASSERT_TRUE(store.Flush());
    }
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &raw), SQLITE_OK);
    // 4294967296 is 2 to the power 32, just beyond a 32-bit int. Cutting it to 32 bits would give
    // 0, so the -7 expected below shows that it is rejected and not truncated.
    const int rc = sqlite3_exec(raw,
                                "INSERT INTO prefs(key, value) VALUES"
                                " ('real', 1.5), ('blob', x'00ff'), ('null', NULL), ('huge', 4294967296)",
                                nullptr, nullptr, nullptr);
    // Closed before the result is asserted, because a failed assertion returns at once and would
    // leave the connection open.
    sqlite3_close(raw);
    ASSERT_EQ(rc, SQLITE_OK);

    {
        PrefStore store(path_);
        // Rows of unknown kinds are no sign of damage: opening reports no error and the file stays
        // in use.
        EXPECT_TRUE(errors_.empty());
        for (const char* key : {"real", "blob", "null", "huge"}) {
            SCOPED_TRACE(key);
            // The key exists even though neither getter can return its value, so HasKey cannot be
            // used to predict what a getter gives.
            EXPECT_TRUE(store.HasKey(key));
            EXPECT_EQ(store.GetInt(key, -7), -7);
            EXPECT_EQ(store.GetString(key, "default"), "default");
        }
        store.SetInt("real", 3);
        store.SetString("blob", "now text");
        store.DeleteKey("huge");
        ASSERT_TRUE(store.Flush());
    }
    PrefStore store(path_);
    EXPECT_EQ(store.GetInt("real", -7), 3);
    EXPECT_EQ(store.GetString("blob", ""), "now text");
    EXPECT_FALSE(store.HasKey("huge"));
    EXPECT_EQ(store.GetInt("seed", 0), 1);
}

// ---- flush failures --------------------------------------------------------

// Failures root cannot bypass: locks held by another connection (failing
// before the transaction and at its commit) and an I/O error on the journal.
TEST_F(PrefStoreFileTest, FailedFlushKeepsPendingChangesForARetry) {
    struct Blocker {
        const char* name;
        std::function<void(const std::string& path)> block;
        std::function<void(const std::string& path)> unblock;
    };
    // Shared by the lock and release lambdas through references; it holds the blocking connection
    // between the two calls.
    sqlite3* other = nullptr;
    auto lockWith = [&other](const char* sql) {
        return [&other, sql](const std::string& path) {
            ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
            // A failed ASSERT inside a lambda leaves only the lambda, which is why the loop checks
            // HasFailure after blocking.
            ASSERT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        };
    };
    auto release = [&other](const std::string&) {
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        other = nullptr;
    };
    // BEGIN alone takes no lock in SQLite. In the second case it is the SELECT that takes the
    // shared lock, and the open transaction holds it until ROLLBACK, so a writer can start but
    // cannot complete its commit.
    const Blocker blockers[] = {
        {"another writer holds the lock", lockWith("BEGIN EXCLUSIVE"), release},
        {"a reader keeps the commit from finishing", lockWith("BEGIN; SELECT count(*) FROM prefs"), release},
        {"a folder sits where the journal goes",
         [](const std::string& path) {
             // A leftover journal file would stop the folder from being created. With a folder at
             // that path SQLite cannot open its rollback journal there.
             fs::remove(path + "-journal");
             fs::create_directory(path + "-journal");
         },
         [](const std::string& path) { fs::remove(path + "-journal"); }},
    };
    int n = 0;
    for (const Blocker& blocker : blockers) {
        SCOPED_TRACE(blocker.name);
        const std::string path = (dir_ / ("blocked" + std::to_string(n++) + ".db")).string();
        PrefStore store(path);
        store.SetInt("kept", 1);
        store.SetString("doomed", "x");
        ASSERT_TRUE(store.Flush());
        store.SetInt("kept", 2);
        store.SetString("added", "new");
        store.DeleteKey("doomed");

        blocker.block(path);
        if (HasFailure()) return;
        // Cleared after blocking, so that the single error expected below belongs to this flush.
        errors_.clear();
        EXPECT_FALSE(store.Flush());
        EXPECT_EQ(errors_.size(), 1u);
        // Reads keep showing the pending state after the failure: the new value stays and the
        // deleted key stays deleted.
        EXPECT_EQ(store.GetInt("kept", 0), 2);
        EXPECT_FALSE(store.HasKey("doomed"));
        blocker.unblock(path);

        {
            // Nothing of the failed flush reached the file.
            PrefStore peek(path);
            EXPECT_EQ(peek.GetInt("kept", 0), 1);
            EXPECT_TRUE(peek.HasKey("doomed"));
            EXPECT_FALSE(peek.HasKey("added"));
        }
        // No value is set again between the two attempts; the success has to come from the changes
        // kept by the failed one.
        EXPECT_TRUE(store.Flush());
        PrefStore reopened(path);
        EXPECT_EQ(reopened.GetInt("kept", 0), 2);
        EXPECT_EQ(reopened.GetString("added", ""), "new");
        EXPECT_FALSE(reopened.HasKey("doomed"));
    }
}

// A commit in the background writes what was pending when it was handed
// over, as durably as Flush(); what changes meanwhile waits for the next
// flush, which finishes that commit first, so the file gets them in order.
TEST_F(PrefStoreFileTest, ABackgroundCommitWritesWhatWasPendingAndLaterChangesFollowInOrder) {
    int commits = 0;
    PrefStore::SetCommitHook([&](const std::string&) { ++commits; });
    {
        PrefStore store(path_);
        store.SetInt("n", 1);
        store.SetString("t", "x");
        store.SetString("gone", "y");
        ASSERT_TRUE(store.Flush());
        store.SetInt("n", 2);
        store.DeleteKey("gone");
        store.FlushInBackground();
        // This has to hold even if the commit has already ended by now, so the test depends on the
        // state lasting until the store takes up the result.
        EXPECT_TRUE(store.Committing());
        // Seen here at once, whether or not the commit is done.
        store.SetString("t", "z");
        store.SetInt("later", 3);
        EXPECT_EQ(store.GetInt("n", 0), 2);
        EXPECT_FALSE(store.HasKey("gone"));
        EXPECT_EQ(store.GetString("t", ""), "z");
        // Comes while the first commit may still be running. If the order were lost, "n" or "t"
        // from an earlier batch could reappear in the file.
        store.DeleteAll();
        store.SetInt("after all", 4);
        store.FlushInBackground();  // the first one finished, then this one handed over
    }  // the store's end waits for it
    // One Flush and two background commits make 3. The counter is read only after the store is
    // gone, when no commit can still be running.
    EXPECT_EQ(commits, 3);
    {
        PrefStore reopened(path_);
        EXPECT_EQ(reopened.GetInt("after all", 0), 4);
        // "n" was written by the first two commits and must be removed by the third, while "later"
        // was set and wiped between two flushes.
        for (const char* key : {"n", "t", "gone", "later"}) EXPECT_FALSE(reopened.HasKey(key)) << key;
    }
    {
        // Changes made after a commit handed over are not in it.
        PrefStore store(path_);
        store.SetInt("handed", 1);
        // Ending the store waits for this commit but does not flush what was set after it, hence
        // the different results for the two keys below.
        store.FlushInBackground();
        store.SetInt("not flushed", 1);
    }
    PrefStore::SetCommitHook(nullptr);
    PrefStore reopened(path_);
    EXPECT_EQ(reopened.GetInt("handed", 0), 1);
    EXPECT_FALSE(reopened.HasKey("not flushed"));
    EXPECT_TRUE(errors_.empty());
}

// A commit in the background that fails is reported by the flush that waits
// for it, and its changes are pending again (the newer value where one was
// set meanwhile) for a later flush.
TEST_F(PrefStoreFileTest, AFailedBackgroundCommitIsLoggedAndItsChangesAreKeptForARetry) {
    PrefStore store(path_);
    store.SetInt("kept", 1);
    store.SetString("doomed", "x");
    ASSERT_TRUE(store.Flush());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    // Holds the whole file, so both the background commit and the retry inside the next Flush
    // fail.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.SetInt("kept", 2);
    store.SetString("added", "new");
    store.DeleteKey("doomed");
    errors_.clear();
    store.FlushInBackground();
    // Replaces a value that is already part of the commit under way. When the failed changes
    // become pending again, the older "new" must not overwrite this one.
    store.SetString("added", "newer");
    EXPECT_TRUE(errors_.empty());  // nothing is logged from the committing thread
    EXPECT_FALSE(store.Flush());   // the failed commit, then its retry, both blocked
    // One line for the background commit and one for the retry, both logged from within Flush on
    // this thread.
    EXPECT_EQ(errors_.size(), 2u);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    {
        PrefStore peek(path_);
        EXPECT_EQ(peek.GetInt("kept", 0), 1);
        EXPECT_TRUE(peek.HasKey("doomed"));
    }
    EXPECT_TRUE(store.Flush());
    PrefStore reopened(path_);
    EXPECT_EQ(reopened.GetInt("kept", 0), 2);
    // "newer" shows that the change made during the failed commit won over the one put back.
    EXPECT_EQ(reopened.GetString("added", ""), "newer");
    EXPECT_FALSE(reopened.HasKey("doomed"));
}

// In memory there is no disk to wait for: the flush is made at once.
TEST(PrefStoreMemoryTest, ABackgroundFlushOfAStoreInMemoryIsMadeAtOnce) {
    // SQLite's own name for a database that lives in memory.
    PrefStore store(":memory:");
    store.SetInt("n", 1);
    store.FlushInBackground();
    EXPECT_FALSE(store.Committing());
    EXPECT_EQ(store.GetInt("n", 0), 1);
}

// ---- recovery --------------------------------------------------------------

TEST_F(PrefStoreFileTest, DamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
    struct Damage {
        const char* name;
        std::function<void(const fs::path&)> apply;
    };
    const Damage damages[] = {
        {"random garbage", [](const fs::path& file) { WriteBytes(file, RandomBytes(64 * 1024, 1)); }},
        {"pages overwritten mid-file",
         [](const fs::path& file) {
             std::string bytes = ReadBytes(file);
             const std::size_t page = PageSize(bytes);
             // Eight pages leave room for two damaged ones in the middle, clear of the first page
             // with its header, so the file still looks like a database when opened.
             ASSERT_TRUE(page > 0 && bytes.size() >= 8 * page) << "too few pages to damage the middle";
             // Dividing and multiplying by the page size rounds the middle down to a page start.
             // With 41 pages of 4096 bytes, half is 83968, which becomes 81920, the start of the
             // page at index 20.
             bytes.replace(bytes.size() / 2 / page * page, 2 * page, RandomBytes(2 * page, 2));
             WriteBytes(file, bytes);
         }},
        {"truncated to half", [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); }},
        // Reading every row never visits free pages, so only the integrity
        // check at open finds this before a later flush trips over it.
        {"free-list page overwritten",
         [](const fs::path& file) {
             {
                 PrefStore store(file.string());
                 // Removes 390 texts of 300 characters, about 117,000 bytes, so that whole pages
                 // become free and land on the free list.
                 for (int i = 0; i < 390; ++i) store.DeleteKey("text_" + std::to_string(i));
                 ASSERT_TRUE(store.Flush());
             }
             std::string bytes = ReadBytes(file);
             const std::size_t page = PageSize(bytes);
             ASSERT_GT(page, 0u);
             std::size_t trunk = 0;
             // Offset 32 of the header holds the number of the first free-list page as four
             // big-endian bytes.
             for (int i = 32; i < 36; ++i) trunk = (trunk << 8) | static_cast<unsigned char>(bytes[i]);
             // 0 means there is no free list, and page 1 holds the header, so a usable number is
             // at least 2.
             ASSERT_GT(trunk, 1u) << "deleting rows left no free pages";
             // Pages are numbered from 1: page 5 of 4096 bytes starts at offset 16384.
             bytes.replace((trunk - 1) * page, page, RandomBytes(page, 3));
             WriteBytes(file, bytes);
         }},
    };
    int n = 0;
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        // A folder per case keeps CorruptCopies from counting other cases' copies while the file
        // keeps the name prefs.db, which CorruptStamp requires.
        const fs::path folder = dir_ / std::to_string(n++);
        fs::create_directories(folder);
        const std::string path = (folder / "prefs.db").string();
        {
            PrefStore store(path);
            // The 400 texts alone come to 120,000 bytes, well above the eight pages needed for the
            // mid-file damage at a page size of 4096.
            for (int i = 0; i < 400; ++i) {
                store.SetString("text_" + std::to_string(i), std::string(300, static_cast<char>('a' + i % 26)));
                store.SetInt("int_" + std::to_string(i), i);
            }
            ASSERT_TRUE(store.Flush());
        }
        damage.apply(path);
        if (HasFailure()) return;
        // Read after the damage and before the store opens the file, to compare with the copy that
        // is moved aside.
        const std::string damaged = ReadBytes(path);

        errors_.clear();
        // Taken in whole seconds on both sides of the open, so the stamp in the copy's name must
        // lie between the two, ends included.
        const std::time_t before = std::time(nullptr);
        {
            PrefStore store(path);
            const std::time_t after = std::time(nullptr);
            EXPECT_EQ(errors_.size(), 1u);
            EXPECT_FALSE(store.InMemory());
            // Keys from the start, middle and end of the data: rows that might still be readable
            // are not carried over.
            for (const char* key : {"text_0", "text_200", "int_399"}) EXPECT_FALSE(store.HasKey(key)) << key;

            const std::vector<fs::path> copies = CorruptCopies(folder);
            ASSERT_EQ(copies.size(), 1u);
            const long long stamp = *CorruptStamp(copies[0].filename().string());
            EXPECT_GE(stamp, before);
            EXPECT_LE(stamp, after);
            // Compared as a bool, so a mismatch prints the message and not the contents of both
            // files.
            EXPECT_TRUE(ReadBytes(copies[0]) == damaged) << "the damaged file must be kept as it was";

            store.SetInt("after", 7);
            ASSERT_TRUE(store.Flush());
        }
        PrefStore reopened(path);
        EXPECT_EQ(reopened.GetInt("after", 0), 7);
        EXPECT_EQ(errors_.size(), 1u) << "the fresh file must open cleanly";
        // A second copy would mean that the reopen had taken the fresh file for a damaged one.
        EXPECT_EQ(CorruptCopies(folder).size(), 1u);
    }
}

TEST_F(PrefStoreFileTest, UnwritableLocationFallsBackToMemory) {
    WriteBytes(dir_ / "plain-file", "not a folder");
    fs::create_directories(dir_ / "folder.db");
    // Three ways in which no database file can be opened or created at the path, none of which
    // involves damaged contents.
    const std::pair<const char*, fs::path> cases[] = {
        {"missing folder", dir_ / "missing" / "prefs.db"},
        {"parent is a file", dir_ / "plain-file" / "prefs.db"},
        {"path is a folder", dir_ / "folder.db"},
    };
    for (const auto& [name, path] : cases) {
        SCOPED_TRACE(name);
        errors_.clear();
        PrefStore store(path.string());
        EXPECT_EQ(errors_.size(), 1u);
        EXPECT_TRUE(store.InMemory());
        store.SetInt("a", 1);
        EXPECT_EQ(store.GetInt("a", 0), 1);
        // In the memory fallback a flush has no file to reach, and it still reports success.
        EXPECT_TRUE(store.Flush());
    }
    EXPECT_TRUE(fs::is_directory(dir_ / "folder.db")) << "a folder is not a damaged file";
    // Opening must not create missing parent folders.
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    for (const auto& entry : fs::directory_iterator(dir_)) {
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
    }
}

// ---- a file locked by another program at open -----------------------------

// Another program's connection holding the whole file.
struct FileLock {
    sqlite3* db = nullptr;
    explicit FileLock(const std::string& path) {
        sqlite3_open(path.c_str(), &db);
        // EXPECT and not ASSERT, because ASSERT returns from the function and cannot be used in a
        // constructor.
        EXPECT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // May be called more than once: db is nulled after closing, so the destructor does nothing
    // after an explicit release.
    void Release() {
        if (!db) return;
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        db = nullptr;
    }
    ~FileLock() { Release(); }
};

TEST_F(PrefStoreFileTest, ALockReleasedWithinTheWaitOpensTheFile) {
    {
        PrefStore seed(path_);
        seed.SetInt("kept", 7);
        ASSERT_TRUE(seed.Flush());
    }
    FileLock lock(path_);
    // The other program lets go while the store is still trying.
    std::thread other([&lock] {
        // The 300 ms here against a wait of 20 seconds leaves a wide margin on a slow machine.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        lock.Release();
    });
    PrefStore store(path_, std::chrono::seconds(20));
    // Joined before the test goes on, since the thread uses the lock by reference and the lock's
    // destructor reads the same pointer.
    other.join();
    EXPECT_FALSE(store.Waiting());
    EXPECT_FALSE(store.InMemory());
    EXPECT_EQ(store.GetInt("kept", 0), 7);
    EXPECT_TRUE(errors_.empty()) << (errors_.empty() ? "" : errors_.front());
}

TEST_F(PrefStoreFileTest, ALockThatOutlastsTheWaitKeepsChangesUntilTheFileIsFree) {
    {
        PrefStore seed(path_);
        seed.SetInt("kept", 1);
        seed.SetString("doomed", "x");
        seed.SetInt("untouched", 5);
        ASSERT_TRUE(seed.Flush());
    }
    FileLock lock(path_);
    // The lock is held by this same thread until after the constructor returns, so the 200 ms are
    // certain to run out.
    PrefStore store(path_, std::chrono::milliseconds(200));
    EXPECT_TRUE(store.Waiting());
    EXPECT_FALSE(store.InMemory()) << "a waiting store still belongs to its file";
    EXPECT_EQ(errors_.size(), 1u);
    EXPECT_FALSE(store.HasKey("untouched")) << "nothing of the file was read";
    // Changes are accepted for keys whose stored values are still unknown, including the delete of
    // a key the store does not see.
    store.SetInt("kept", 2);
    store.SetString("added", "new");
    store.DeleteKey("doomed");
    // False because nothing can reach the file yet; the changes stay pending for the retry that
    // succeeds below.
    EXPECT_FALSE(store.Flush());
    EXPECT_FALSE(store.RetryOpen());
    EXPECT_TRUE(store.Waiting());

    lock.Release();
    ASSERT_TRUE(store.RetryOpen());
    EXPECT_FALSE(store.Waiting());
    // The file's values, with the changes made while waiting on top.
    EXPECT_EQ(store.GetInt("kept", 0), 2);
    EXPECT_EQ(store.GetString("added", ""), "new");
    EXPECT_FALSE(store.HasKey("doomed"));
    // This key was not touched while waiting, so its value proves that the file was read on the
    // successful retry.
    EXPECT_EQ(store.GetInt("untouched", 0), 5);
    // ... and they reached the file.
    PrefStore reread(path_);
    // No Flush was called after the release, so RetryOpen itself must have written the pending
    // changes.
    EXPECT_EQ(reread.GetInt("kept", 0), 2);
    EXPECT_EQ(reread.GetString("added", ""), "new");
    EXPECT_FALSE(reread.HasKey("doomed"));
    EXPECT_EQ(reread.GetInt("untouched", 0), 5);
}

// ---- kill test -------------------------------------------------------------

class PrefStoreKillTest : public PrefStoreFileTest {};

// The pid is -1 when no process was started. Whoever receives this owns both parts: the process
// has to be waited for and the descriptor closed.
struct Child {
    pid_t pid = -1;
    int out = -1;
};

Child SpawnWriter(const std::string& path) {
    Child child;
    int fds[2];
    // Close-on-exec keeps the pipe's own descriptors out of the child; the copy that dup2 makes
    // for its standard output does not carry the flag and stays open.
    if (pipe2(fds, O_CLOEXEC) != 0) return child;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    // argv takes pointers to non-const char, so the path and the argument are copied into strings
    // that outlive the spawn call.
    std::string program = PREFSTORE_WRITER_PATH;
    std::string argument = path;
    char* argv[] = {program.data(), argument.data(), nullptr};
    // posix_spawn returns an error number and leaves the pid unspecified on failure, so it is put
    // back to -1 for the caller's check.
    if (posix_spawn(&child.pid, program.c_str(), &actions, nullptr, argv, environ) != 0) child.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end, or the pipe would not reach end of file when the
    // child dies and the final read would wait for its timeout.
    close(fds[1]);
    child.out = fds[0];
    return child;
}

// Full lines only: a line cut by the kill is not a report.
class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}

    // Gives nothing on end of file, on a timeout and on a poll error alike. The timeout covers a
    // single wait, not the whole call. With "12\n13\n1" received, two calls return "12" and "13",
    // and the "1" stays in the buffer.
    std::optional<std::string> Next(int timeoutMs) {
        for (;;) {
            if (const auto end = buffer_.find('\n'); end != std::string::npos) {
                std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return line;
            }
            // Tested after the buffer search, so full lines received before the end of the pipe
            // are still handed out.
            if (eof_) return std::nullopt;
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
            char chunk[4096];
            const ssize_t got = read(fd_, chunk, sizeof chunk);
            // A read error is treated like the end of the pipe, which stops further reads.
            if (got <= 0) {
                eof_ = true;
            } else {
                buffer_.append(chunk, static_cast<std::size_t>(got));
            }
        }
    }

private:
    int fd_;
    std::string buffer_;
    bool eof_ = false;
};

// Has to match the text the writer stores for the same number. The length varies with i: 499 ends
// in 499 x's, 500 in none and 501 in one.
std::string WriterText(int i) { return "text " + std::to_string(i) + " " + std::string(i % 500, 'x'); }

TEST_F(PrefStoreKillTest, KilledWriterLeavesAnOpenableStoreWithEveryFlushedValue) {
    std::mt19937 rng(20240611);  // fixed, so a failing timing can be replayed
    // All rounds use the same path, so a later round also checks what earlier ones left and opens
    // a file that has been through several kills.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Child child = SpawnWriter(path_);
        ASSERT_GT(child.pid, 0) << "cannot start " << PREFSTORE_WRITER_PATH;
        LineReader reader(child.out);
        int last = -1;
        // Between 100 and 399 reports are read before the kill.
        const int wanted = 100 + static_cast<int>(rng() % 300);
        for (int n = 0; n < wanted; ++n) {
            const auto line = reader.Next(10000);
            // A writer that stops or stalls ends the loop early; the checks after the kill then
            // say what went wrong.
            if (!line) break;
            last = std::stoi(*line);
        }
        // Let it run on to an arbitrary point of a later flush.
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 5000));
        // SIGKILL cannot be caught, so the writer gets no chance to finish a flush or close its
        // database.
        kill(child.pid, SIGKILL);
        int status = 0;
        // Once this returns the process is gone, along with its file locks and its end of the
        // pipe, so draining the pipe ends and the store can open the file.
        waitpid(child.pid, &status, 0);
        // Reports written just before the kill are still in the pipe.
        while (const auto line = reader.Next(10000)) last = std::stoi(*line);
        close(child.out);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped on its own";
        ASSERT_GT(last, 0) << "the writer never reported a flush";

        // The kill may leave a journal behind, and this open is where SQLite rolls it back; that
        // must pass without an error line or a copy moved aside.
        PrefStore store(path_);
        EXPECT_TRUE(errors_.empty()) << (errors_.empty() ? "" : errors_.front());
        EXPECT_TRUE(CorruptCopies(dir_).empty());
        EXPECT_FALSE(store.InMemory());
        const int counter = store.GetInt("counter", -1);
        // A reported flush must have survived. With 250 as the last report, the counter may be
        // 250, or 251 if the kill came between the commit and its report.
        EXPECT_GE(counter, last);
        EXPECT_LE(counter, last + 1) << "only the one flush the kill kept from being reported may be extra";
        // Each flush wrote its counter and its text together, and none of the
        // earlier flushes (from this round or before) went missing.
        int firstBad = 0;
        // Stops at the first mismatch, so one lost text gives one failure and not one for each
        // number after it.
        for (int i = 1; i <= counter && firstBad == 0; ++i) {
            if (store.GetString("text_" + std::to_string(i), "") != WriterText(i)) firstBad = i;
        }
        EXPECT_EQ(firstBad, 0) << "text_" << firstBad << " is missing or wrong";
        // A text beyond the counter would mean that part of an unfinished flush had reached the
        // file.
        EXPECT_FALSE(store.HasKey("text_" + std::to_string(counter + 1)));
        // Further rounds would build on a file already known to be wrong.
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace engine
