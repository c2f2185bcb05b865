// Where a reminder goes when it is shown: the desktop's notification
// service (libnotify, loaded at run time so that the game runs without it),
// or only the log, which the automation driver and the tests read.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace services {

class Notifier {
public:
    virtual ~Notifier() = default;
    virtual void Show(const std::string& title, const std::string& body) = 0;
    // Removes what this run showed and is still on screen.
    virtual void CloseAll() {}
};

// Keeps what was shown, for the tests and the driver.
class LogNotifier : public Notifier {
public:
    void Show(const std::string& title, const std::string& body) override;
    std::vector<std::pair<std::string, std::string>> shown;
};

// libnotify (libnotify.so.4) on a thread of its own: a session bus that has
// no notification service can keep a call waiting for many seconds, and a
// frame never waits for it. No library, or a first show that fails, means
// silence from then on and one log line.
class LibnotifyNotifier : public Notifier {
public:
    // None when the library cannot be loaded (logged once).
    static std::unique_ptr<LibnotifyNotifier> Open(const std::string& appName,
                                                   const std::string& library = "libnotify.so.4");
    ~LibnotifyNotifier() override;
    void Show(const std::string& title, const std::string& body) override;
    void CloseAll() override;

private:
    struct Api;
    LibnotifyNotifier(std::unique_ptr<Api> api, std::string appName);
    void Loop();
    std::unique_ptr<Api> api_;
    std::string appName_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::pair<std::string, std::string>> queue_;
    bool closeAll_ = false;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace services
