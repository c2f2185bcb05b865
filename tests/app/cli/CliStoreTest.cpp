// The driver against its store: killed between and during commands while
// the mode changes from game to game, and started while another program
// holds the store locked.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

using nlohmann::json;

namespace {

namespace fs = std::filesystem;

// spider-cli on pipes: commands in, answer lines out.
class Driver {
public:
    Driver(const fs::path& data, const fs::path& levels) {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args = {SPIDER_CLI_PATH, "--data", data.string(), "--levels", levels.string()};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, SPIDER_CLI_PATH, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        in_ = in[1];
        out_ = out[0];
    }
    ~Driver() {
        Kill();
        if (in_ >= 0) close(in_);
        if (out_ >= 0) close(out_);
    }
    bool Running() const { return pid_ > 0; }
    void Send(const std::string& line) {
        const std::string text = line + "\n";
        ASSERT_EQ(write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // The next full answer line; none at the end of output or after the deadline.
    std::optional<json> Read(int timeoutMs = 60000) {
        for (;;) {
            if (const auto end = buffer_.find('\n'); end != std::string::npos) {
                json answer = json::parse(buffer_.substr(0, end), nullptr, false);
                buffer_.erase(0, end + 1);
                return answer;
            }
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
            char chunk[65536];
            const ssize_t got = read(out_, chunk, sizeof chunk);
            if (got <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
    }
    std::optional<json> Command(const std::string& line) {
        Send(line);
        return Read();
    }
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string buffer_;
};

// What a resumed game must bring back of the game that was saved.
json Table(const json& answer) { return {{"mode", answer["mode"]}, {"difficulty", answer["difficulty"]}, {"piles", answer["piles"]}}; }

class CliStore : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) /
              ("cli-store-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// Every round starts the driver on the same store, checks that the game it
// resumes is the last one a pause saved (or the one a pause in flight at the
// kill was saving), in the mode that game was played in, then plays a new
// game in another mode and is killed at a chosen point: after an answer, or
// while a command runs.
TEST_F(CliStore, KilledBetweenOrDuringCommandsResumesTheLastSaveInItsOwnMode) {
    std::mt19937 rng(20261224);  // fixed, so a failing round can be replayed
    const int modes[] = {2, 4, 1, 5, 3, 5, 1, 4};  // both compact variants in a row too
    std::optional<json> saved;     // the table of the last save known to be written
    std::optional<json> inFlight;  // the table a pause was saving when the process died
    int resumes = 0;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Driver cli(dir / "data", dir / "none.db");
        ASSERT_TRUE(cli.Running());
        auto start = cli.Command("start");
        ASSERT_TRUE(start && (*start)["ok"] == true);
        if ((*start)["state"] == 2) {
            ASSERT_TRUE(saved || inFlight) << "resumed a game no pause saved";
            const json resumed = Table(*start);
            EXPECT_TRUE((saved && resumed == *saved) || (inFlight && resumed == *inFlight))
                << "resumed " << resumed.dump().substr(0, 200) << "\nsaved " << (saved ? saved->dump().substr(0, 200) : "none");
            saved = resumed;
            ++resumes;
        } else {
            EXPECT_FALSE(saved) << "the saved game in play was not resumed";
        }
        inFlight.reset();
        if (HasFailure()) return;

        const std::string mode = std::to_string(modes[round % std::size(modes)]);
        const std::vector<std::string> plan = {"newgame " + mode, "stock", "pause", "stock", "pause"};
        const std::size_t killAt = rng() % (plan.size() + 1);
        const bool duringCommand = killAt < plan.size() && rng() % 2 == 0;
        json last = *start;
        for (std::size_t i = 0; i < killAt; ++i) {
            auto answer = cli.Command(plan[i]);
            ASSERT_TRUE(answer && (*answer)["ok"] == true) << plan[i];
            if (plan[i] == "pause") saved = Table(*answer);
            last = *answer;
        }
        if (duringCommand) {
            cli.Send(plan[killAt]);
            if (plan[killAt] == "pause") inFlight = Table(last);
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
        }
        cli.Kill();
        // An answer that made it out before the kill is a save that was written.
        if (duringCommand && plan[killAt] == "pause")
            if (auto answer = cli.Read(100); answer && (*answer)["ok"] == true) saved = Table(*answer);
    }
    EXPECT_GT(resumes, 20) << "too few rounds resumed a game to say much";
}

// Another program holds the store: the driver does not start the game on an
// empty store but answers an error, keeps trying the file as frames run, and
// starts the saved game once the file is free, by itself or at the next start.
TEST_F(CliStore, StartWhileTheStoreIsLockedAnswersAnErrorUntilItIsFree) {
    {
        // A game in play to come back to.
        Driver cli(dir / "data", dir / "none.db");
        ASSERT_TRUE(cli.Command("start"));
        ASSERT_TRUE(cli.Command("stock"));
        ASSERT_TRUE(cli.Command("pause"));
    }
    for (const char* goOn : {"start", "wait 3"}) {
        SCOPED_TRACE(goOn);
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "data" / "prefs.sqlite").c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        Driver cli(dir / "data", dir / "none.db");
        auto refused = cli.Command("start");
        ASSERT_TRUE(refused);
        EXPECT_EQ((*refused)["ok"], false);
        EXPECT_NE((*refused)["error"].get<std::string>().find("locked"), std::string::npos) << refused->dump();
        auto table = cli.Command("state");
        ASSERT_TRUE(table);
        EXPECT_TRUE((*table)["piles"].empty()) << "no game while the store is locked";

        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        auto started = cli.Command(goOn);
        ASSERT_TRUE(started);
        EXPECT_EQ((*started)["ok"], true) << started->dump();
        EXPECT_EQ((*started)["state"], 2) << "the saved game is back";
        EXPECT_EQ((*started)["step"], 1);
    }
}

}  // namespace
