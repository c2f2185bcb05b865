// Real time and peak memory of spider-cli on a scripted session: start-up,
// 200 moves chosen from the answers (drags between tableau tops, or a stock
// deal when none is left), then 100 undos. Then the start-up alone, from the
// process's launch to the answer of `start` on a fresh data folder, on a quiet
// disk and while another thread writes and syncs a file beside the store.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

struct Child {
    pid_t pid = -1;
    FILE* in = nullptr;   // to the driver
    FILE* out = nullptr;  // from the driver
};

Child Spawn(const std::string& exe, const std::string& dataDir) {
    int toChild[2], fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) std::exit(1);
    Child c;
    c.pid = fork();
    if (c.pid == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        close(toChild[1]);
        close(fromChild[0]);
        execl(exe.c_str(), exe.c_str(), "--data", dataDir.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(toChild[0]);
    close(fromChild[1]);
    c.in = fdopen(toChild[1], "w");
    c.out = fdopen(fromChild[0], "r");
    return c;
}

json Ask(Child& c, const std::string& command, double& micros) {
    auto t0 = Clock::now();
    std::fprintf(c.in, "%s\n", command.c_str());
    std::fflush(c.in);
    std::string line;
    static char buf[1 << 16];
    while (std::fgets(buf, sizeof buf, c.out)) {
        line += buf;
        if (!line.empty() && line.back() == '\n') break;
    }
    micros = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    return json::parse(line, nullptr, false);
}

std::string NextMove(const json& a) {
    const auto& piles = a["piles"];
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            if (i == j || piles[i].empty() || piles[j].empty()) continue;
            const auto& x = piles[i].back();
            const auto& y = piles[j].back();
            if (x["up"] && y["up"] && x["rank"].get<int>() + 1 == y["rank"].get<int>())
                return "drag " + std::to_string(i) + " " + std::to_string(piles[i].size() - 1) + " " + std::to_string(j);
        }
    for (int s = 18; s <= 22; ++s)
        if (!piles[s].empty()) return "stock";
    return {};
}

void Report(const char* what, std::vector<double> v) {
    if (v.empty()) return;
    std::sort(v.begin(), v.end());
    double sum = 0;
    for (double x : v) sum += x;
    std::printf("%-22s n=%4zu  mean %8.1f us  median %8.1f us  p95 %8.1f us  max %8.1f us\n", what, v.size(),
                sum / v.size(), v[v.size() / 2], v[v.size() * 95 / 100], v.back());
}

// Milliseconds from the launch of spider-cli to its answer of `start`, each
// run on a fresh data folder under `root`.
std::vector<double> StartUps(const std::string& exe, const std::filesystem::path& root, int runs) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        auto data = root / ("run-" + std::to_string(i));
        std::filesystem::remove_all(data);
        auto t0 = Clock::now();
        Child c = Spawn(exe, data.string());
        double us = 0;
        json a = Ask(c, "start", us);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (!a.value("ok", false)) std::printf("start failed: %s\n", a.dump().substr(0, 200).c_str());
        std::fclose(c.in);
        waitpid(c.pid, nullptr, 0);
        std::fclose(c.out);
        std::filesystem::remove_all(data);
    }
    return ms;
}

// A busy disk: 1 MB writes to a file beside the stores, each followed by fdatasync.
class ParallelWriter {
public:
    explicit ParallelWriter(const std::filesystem::path& file) : thread_([this, file] {
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0) return;
        std::vector<char> block(1 << 20, 'x');
        long written = 0;
        while (!stop_) {
            if (::write(fd, block.data(), block.size()) < 0) break;
            ::fdatasync(fd);
            if ((written += 1) % 64 == 0) ::lseek(fd, 0, SEEK_SET);  // keep the file at 64 MB
        }
        ::close(fd);
        std::filesystem::remove(file);
    }) {}
    ~ParallelWriter() {
        stop_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The machine's load over the last minute: figures of a shared machine read beside it.
double LoadAverage() {
    double load = -1;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = -1;
        std::fclose(f);
    }
    return load;
}

void ReportMs(const char* what, std::vector<double> v) {
    if (v.empty()) return;
    std::sort(v.begin(), v.end());
    std::printf("%-34s n=%3zu  median %7.1f ms  p95 %7.1f ms  max %7.1f ms  (load %.1f)\n", what, v.size(), v[v.size() / 2],
                v[v.size() * 95 / 100], v.back(), LoadAverage());
}

}  // namespace

int main(int argc, char** argv) {
    std::string exe = argc > 1 ? argv[1] : "./spider-cli";
    std::string data = (std::filesystem::temp_directory_path() / ("spider-cli-bench-" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(data);
    Child c = Spawn(exe, data);
    double us = 0;
    json a = Ask(c, "start", us);
    std::printf("start-up (creation, first frame, start-up routine): %.1f ms\n", us / 1000);
    std::vector<double> moves, undos;
    int played = 0, newGames = 0;
    while (played < 200) {
        std::string m = NextMove(a);
        if (m.empty()) {
            a = Ask(c, "newgame", us);
            ++newGames;
            continue;
        }
        a = Ask(c, m, us);
        if (!a.value("ok", false)) {
            a = Ask(c, "newgame", us);
            ++newGames;
            continue;
        }
        moves.push_back(us);
        ++played;
    }
    for (int k = 0; k < 100; ++k) {
        a = Ask(c, "undo", us);
        undos.push_back(us);
    }
    std::fclose(c.in);
    int status = 0;
    rusage ru{};
    wait4(c.pid, &status, 0, &ru);
    std::fclose(c.out);
    Report("move (drag or stock)", moves);
    Report("undo", undos);
    std::printf("new games needed: %d\n", newGames);
    std::printf("peak memory of spider-cli: %.1f MB\n", ru.ru_maxrss / 1024.0);
    std::printf("targets: start-up < 100 ms, move command < 200 us, peak memory < 40 MB\n");
    std::filesystem::remove_all(data);

    const std::filesystem::path root = data + "-startups";
    std::filesystem::create_directories(root);
    ReportMs("start-up, quiet disk", StartUps(exe, root, 20));
    {
        ParallelWriter writer(root / "busy.bin");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // let the writer fill the queue
        ReportMs("start-up, disk busy (parallel writer)", StartUps(exe, root, 20));
    }
    std::printf("targets: start-up < 20 ms on a quiet disk, < 50 ms while the disk is busy\n");
    std::filesystem::remove_all(root);
    return 0;
}
