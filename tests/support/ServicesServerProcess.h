// A spider-services process for a test: its own data and content folders,
// a free loopback port asked from the system, stopped (SIGTERM) at the end.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

namespace testing_support {

// A fresh folder under the test's temporary folder, removed at the end.
struct TempDir {
    std::string path;
    explicit TempDir(const std::string& name) {
        path = ::testing::TempDir() + "/" + name + "-" + std::to_string(::getpid()) + "-" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string File(const std::string& name) const { return path + "/" + name; }
    void Write(const std::string& name, const std::string& text) const { std::ofstream(File(name)) << text; }
};

class ServicesServerProcess {
public:
    static constexpr const char* KEY = "test-key-7f3a";

    ServicesServerProcess() : data_("services-data"), content_("services-content"), keyDir_("services-key") {
        keyDir_.Write("key", std::string(KEY) + "\n");
    }
    ~ServicesServerProcess() { Stop(); }

    const TempDir& Content() const { return content_; }
    const TempDir& Data() const { return data_; }
    std::string KeyFile() const { return keyDir_.File("key"); }

    // Starts on `port` (0: a free one); false when it did not come up.
    bool Start(int port = 0) {
        int out[2];
        if (pipe(out) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);  // a test killed midway takes its server along
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            const std::string p = std::to_string(port), key = KeyFile();
            execl(SPIDER_SERVICES_PATH, SPIDER_SERVICES_PATH, "--port", p.c_str(), "--data", data_.path.c_str(),
                  "--content", content_.path.c_str(), "--key-file", key.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        std::string line;
        char c = 0;
        while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
        close(out[0]);
        const std::string prefix = "listening on 127.0.0.1:";
        if (line.rfind(prefix, 0) != 0) {
            Stop();
            return false;
        }
        port_ = std::stoi(line.substr(prefix.size()));
        return true;
    }
    // SIGTERM and wait; the exit status (-1 when it was not running).
    int Stop() {
        if (pid_ <= 0) return -1;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    int Port() const { return port_; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    nlohmann::json Status() const {
        httplib::Client c("127.0.0.1", port_);
        auto r = c.Get("/v1/status");
        return r && r->status == 200 ? nlohmann::json::parse(r->body) : nlohmann::json();
    }

private:
    TempDir data_, content_, keyDir_;
    pid_t pid_ = 0;
    int port_ = 0;
};

}  // namespace testing_support
