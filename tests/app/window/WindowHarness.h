// What the window tests share: child processes (Xvfb, the game), their
// output and exit, waits with a deadline, the X11 client scripts they run
// with python3, and the game started under Xvfb.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace window_test {

inline bool OnPath(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

inline pid_t Spawn(const std::vector<std::string>& args, const std::string& logFile) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0 ? pid : -1;
}

// Exit status, or -1 when the process did not end in time.
inline int WaitExit(pid_t pid, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

// Polls `done` until it holds or `seconds` pass.
inline bool WaitFor(double seconds, const std::function<bool()>& done) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

inline std::string Output(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

// Starts the game's window. Under the sanitizers: the display's and sound's
// libraries are loaded with dlopen and keep allocations LeakSanitizer cannot
// attribute to a library, so the windowed process runs without leak
// checking; the headless tests keep it.
inline pid_t SpawnWindow(const std::vector<std::string>& args, const std::string& logFile) {
    const char* asanBefore = std::getenv("ASAN_OPTIONS");
    std::string asanSaved = asanBefore ? asanBefore : "";
    setenv("ASAN_OPTIONS", (asanSaved + (asanSaved.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
    pid_t game = Spawn(args, logFile);
    if (asanBefore) setenv("ASAN_OPTIONS", asanSaved.c_str(), 1);
    else unsetenv("ASAN_OPTIONS");
    return game;
}

// Waits up to `seconds` for the game to end by itself (it is killed after
// that), then stops the display server. Answers the game's exit status, -1
// when it had to be killed.
inline int EndGameAndDisplay(pid_t game, pid_t xvfb, double seconds) {
    int rc = WaitExit(game, seconds);
    if (rc < 0) {
        kill(game, SIGKILL);
        WaitExit(game, 5);
    }
    kill(xvfb, SIGTERM);
    WaitExit(xvfb, 5);
    unsetenv("DISPLAY");
    return rc;
}

// Starts Xvfb on a display it picks free itself (its number on the log's
// first line) and sets DISPLAY to it once it answers; -1 when it did not start.
inline pid_t StartDisplay(const std::filesystem::path& dir, std::string& display) {
    pid_t xvfb = Spawn({"Xvfb", "-displayfd", "1", "-screen", "0", "1024x1400x24", "-nolisten", "tcp"}, (dir / "xvfb.log").string());
    if (xvfb <= 0) return -1;
    bool up = WaitFor(20, [&] {
        std::ifstream log(dir / "xvfb.log");
        for (std::string line; std::getline(log, line);)
            if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) display = ":" + line;
        return !display.empty();
    });
    if (up) {
        setenv("DISPLAY", display.c_str(), 1);
        up = WaitFor(20, [] { return std::system("xdotool getdisplaygeometry >/dev/null 2>&1") == 0; });
    }
    if (up) return xvfb;
    kill(xvfb, SIGTERM);
    WaitExit(xvfb, 5);
    unsetenv("DISPLAY");
    return -1;
}

// Asks the window to close as a window manager's close button does (WM_DELETE_WINDOW).
inline const char* const kCloseScript = R"(import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
class Msg(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]
d = x.XOpenDisplay(None)
if not d: sys.exit(2)
w = int(sys.argv[1])
m = Msg(); m.type = 33; m.window = w; m.format = 32
m.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
m.l[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(d, w, 0, 0, ctypes.byref(m))
x.XFlush(d)
x.XCloseDisplay(d)
)";

}  // namespace window_test
