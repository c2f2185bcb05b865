// A spider-services process for a test: its own data and content folders,
// a free loopback port asked from the system, stopped (SIGTERM) at the end.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/services/ServicesProcess.h"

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
        return process_.Start({.program = SPIDER_SERVICES_PATH,
                               .port = port,
                               .data = data_.path,
                               .content = content_.path,
                               .keyFile = KeyFile()});
    }
    // SIGTERM and wait; the exit status (-1 when it was not running).
    int Stop() { return process_.Stop(); }
    int Port() const { return process_.Port(); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(Port()); }

    nlohmann::json Status() const {
        httplib::Client c("127.0.0.1", Port());
        auto r = c.Get("/v1/status");
        return r && r->status == 200 ? nlohmann::json::parse(r->body) : nlohmann::json();
    }

private:
    TempDir data_, content_, keyDir_;
    services_server::ServicesProcess process_;
};

}  // namespace testing_support
