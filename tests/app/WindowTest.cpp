// The game in a real window under Xvfb: the mouse deals from the stock and
// taps a card, closing the window saves, and the saved table is the one the
// headless driver reaches with the same two actions.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include "AppRun.h"

extern char** environ;

namespace {

bool OnPath(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

pid_t Spawn(const std::vector<std::string>& args, const std::string& logFile) {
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
int WaitExit(pid_t pid, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

void Sleep(double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); }

// The point the headless driver taps for card `index` of a pile: the card's
// uncovered strip, or its centre when it is the top card.
std::pair<int, int> TapPoint(const nlohmann::json& pile, size_t index) {
    const auto& c = pile["cards"][index];
    float x = c["x"].get<float>() + c["w"].get<float>() * 0.5f;
    if (index + 1 == pile["cards"].size()) return {static_cast<int>(x), static_cast<int>(c["y"].get<float>() + c["h"].get<float>() * 0.5f)};
    float next = pile["cards"][index + 1]["y"].get<float>();
    return {static_cast<int>(x), static_cast<int>((c["y"].get<float>() + next) * 0.5f)};
}

// Asks the window to close as a window manager's close button does (WM_DELETE_WINDOW).
const char* const kCloseScript = R"(import ctypes, sys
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

// Waits until the window's picture has stopped changing (the same pixels in
// four looks a quarter second apart: longer than the start-up cover rests at
// 100%) and is not blank; false at the deadline.
const char* const kSettledScript = R"(import ctypes, hashlib, sys, time
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XGetImage.restype = ctypes.c_void_p
x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                        ctypes.c_ulong, ctypes.c_int]
class Attrs(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("pad", ctypes.c_char * 256)]
x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]
class Image(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
                ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]
d = x.XOpenDisplay(None)
if not d: sys.exit(2)
w = int(sys.argv[1])
end = time.time() + float(sys.argv[2])
last, same = None, 0
while time.time() < end:
    a = Attrs()
    x.XGetWindowAttributes(d, w, ctypes.byref(a))
    p = x.XGetImage(d, w, 0, 0, a.width, a.height, 0xFFFFFFFF, 2)
    if p:
        img = Image.from_address(p)
        data = ctypes.string_at(img.data, img.bytes_per_line * img.height)
        digest = hashlib.sha1(data).digest()
        blank = data.count(b"\0") > len(data) * 0.9
        same = same + 1 if digest == last and not blank else 0
        last = digest
        if same >= 3: sys.exit(0)
    time.sleep(0.25)
sys.exit(1)
)";

std::string Output(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

TEST(Window, WithoutADisplaySaysSoAndFails) {
    auto dir = app_test::FreshDir("nodisplay");
    std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= '") + SPIDER_WINDOW_PATH + "' --data '" +
                      dir.string() + "' 2>&1; echo \"rc=$?\"";
    std::string out = Output(cmd);
    EXPECT_NE(out.find("no display"), std::string::npos) << out;
    EXPECT_EQ(out.find("rc=0"), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << "one line, then the status: " << out;
}

TEST(Window, MouseDealsAndTapsAndClosingSavesTheTable) {
    if (!OnPath("Xvfb") || !OnPath("xdotool") || !OnPath("python3")) GTEST_SKIP() << "needs Xvfb, xdotool and python3";
    auto dir = app_test::FreshDir("window");
    auto cliDir = app_test::FreshDir("window-cli");

    // The headless driver plays the same first deal: deal from the stock, then
    // tap the card the hint names, and says where that card lies on screen.
    auto answers = app_test::RunCli(cliDir, "720x1280",
                                    {"start", "screenshot " + (cliDir / "a.png").string(), "stock", "hint",
                                     "screenshot " + (cliDir / "b.png").string()});
    ASSERT_EQ(answers.size(), 5u);
    const auto& hint = answers[3]["hints"];
    ASSERT_FALSE(hint.empty()) << answers[3].dump();
    ASSERT_TRUE(hint[0].contains("cards") && !hint[0]["cards"].empty()) << answers[3].dump();
    int cardId = hint[0]["cards"][0];
    ASSERT_EQ(answers[1]["layout"].size(), 23u);
    ASSERT_EQ(answers[4]["layout"].size(), 23u);
    const auto& layout = answers[4]["layout"];
    int pileId = -1;
    size_t index = 0;
    for (size_t p = 0; p < 10 && pileId < 0; ++p)
        for (size_t i = 0; i < layout[p]["cards"].size(); ++i)
            if (layout[p]["cards"][i]["id"] == cardId) {
                pileId = static_cast<int>(p);
                index = i;
            }
    ASSERT_GE(pileId, 0);
    auto [cardX, cardY] = TapPoint(layout[pileId], index);
    // The stock is touched on its last pile, as the driver does.
    const auto& stock = answers[1]["layout"][22];
    int stockX = static_cast<int>(stock["x"].get<float>() + stock["w"].get<float>() * 0.5f);
    int stockY = static_cast<int>(stock["y"].get<float>() + stock["h"].get<float>() * 0.5f);
    // The same first deal and actions, replayed from a fresh store.
    auto expected = app_test::RunCli(app_test::FreshDir("window-expected"), "720x1280",
                                     {"start", "stock", "tap " + std::to_string(pileId) + " " + std::to_string(index), "pause",
                                      "get GameData_Stacks"});
    ASSERT_EQ(expected.size(), 5u);
    ASSERT_EQ(expected[2]["step"], 2) << "the hinted card did not move: " << expected[2].dump();

    const std::string display = ":" + std::to_string(90 + ::getpid() % 9);
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    pid_t xvfb = Spawn({"Xvfb", display, "-screen", "0", "1024x1400x24", "-nolisten", "tcp"}, (dir / "xvfb.log").string());
    ASSERT_GT(xvfb, 0);
    // The server is up once its socket is there.
    const std::string socket = "/tmp/.X11-unix/X" + display.substr(1);
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         !std::filesystem::exists(socket) && std::chrono::steady_clock::now() < end;)
        Sleep(0.05);
    // Under the sanitizers: the display's and sound's libraries are loaded
    // with dlopen and keep allocations LeakSanitizer cannot attribute to a
    // library, so the windowed process runs without leak checking; the
    // headless tests keep it.
    const char* asanBefore = std::getenv("ASAN_OPTIONS");
    std::string asanSaved = asanBefore ? asanBefore : "";
    setenv("ASAN_OPTIONS", (asanSaved + (asanSaved.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
    pid_t game = Spawn({SPIDER_WINDOW_PATH, "--data", dir.string(), "--screen", "720x1280"}, (dir / "spider.log").string());
    if (asanBefore) setenv("ASAN_OPTIONS", asanSaved.c_str(), 1);
    else unsetenv("ASAN_OPTIONS");
    ASSERT_GT(game, 0);
    std::string wid = Output("timeout 20 xdotool search --sync --name 'Spider Solitaire' 2>/dev/null | head -1");
    bool ok = !wid.empty();
    if (ok) {
        auto settled = dir / "settled.py";
        std::ofstream(settled) << kSettledScript;
        // Start-up and the opening deal, then each action, until the picture rests.
        auto waitSettled = [&] {
            return std::system(("python3 '" + settled.string() + "' " + wid + " 40").c_str()) == 0;
        };
        auto click = [&](int x, int y) {
            std::system(("xdotool mousemove --window " + wid + " " + std::to_string(x) + " " + std::to_string(y) +
                         " click 1 >/dev/null 2>&1").c_str());
        };
        EXPECT_TRUE(waitSettled()) << "the opening deal never came to rest";
        click(stockX, stockY);
        EXPECT_TRUE(waitSettled()) << "the stock deal never came to rest";
        click(cardX, cardY);
        EXPECT_TRUE(waitSettled()) << "the move never came to rest";
        auto script = dir / "close.py";
        std::ofstream(script) << kCloseScript;
        std::system(("python3 '" + script.string() + "' " + wid).c_str());
    }
    int rc = WaitExit(game, 15);
    if (rc < 0) {
        kill(game, SIGKILL);
        WaitExit(game, 5);
    }
    kill(xvfb, SIGTERM);
    WaitExit(xvfb, 5);
    unsetenv("DISPLAY");
    ASSERT_TRUE(ok) << "no window appeared";
    ASSERT_EQ(rc, 0) << "the game did not close cleanly";

    auto saved = app_test::RunCli(dir, "720x1280", {"get GameData_State", "get GameData_Stacks", "get GameData_Step"});
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[0]["int"], 2) << "saved as a game in play";
    EXPECT_EQ(saved[1]["text"], expected[4]["text"]);
    EXPECT_EQ(saved[2]["int"], 2) << "one deal and one move";
    nlohmann::json stacks = nlohmann::json::parse(saved[1]["text"].get<std::string>(), nullptr, false);
    ASSERT_TRUE(stacks.is_array());
    size_t inStock = 0;
    for (size_t id = 18; id < stacks.size(); ++id) inStock += stacks[id].size();
    EXPECT_EQ(inStock, 40u);
}

}  // namespace
