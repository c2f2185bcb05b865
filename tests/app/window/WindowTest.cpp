// The game in a real window under Xvfb: the mouse deals from the stock and
// taps a card, closing the window saves, and the saved table is the one the
// headless driver reaches with the same two actions.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "app/window/WindowHarness.h"
#include "support/AppRun.h"

namespace {

using namespace window_test;

// The point the headless driver taps for card `index` of a pile: the card's
// uncovered strip, or its centre when it is the top card.
std::pair<int, int> TapPoint(const nlohmann::json& pile, size_t index) {
    const auto& c = pile["cards"][index];
    float x = c["x"].get<float>() + c["w"].get<float>() * 0.5f;
    if (index + 1 == pile["cards"].size()) return {static_cast<int>(x), static_cast<int>(c["y"].get<float>() + c["h"].get<float>() * 0.5f)};
    float next = pile["cards"][index + 1]["y"].get<float>();
    return {static_cast<int>(x), static_cast<int>((c["y"].get<float>() + next) * 0.5f)};
}

// Waits until the window shows the picture of a PNG file (the headless
// driver's screenshot of the same state), within the colour noise of two
// renderers, and the picture has stood still for a while; the timer's
// figures may differ. Exits 1 at the deadline.
const char* const kMatchScript = R"(import ctypes, struct, sys, time, zlib
def png(path):
    data = open(path, 'rb').read()
    pos, idat = 8, b''
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8]); body = data[pos + 8:pos + 8 + n]; pos += 12 + n
        if kind == b'IHDR': w, h, depth, ctype = struct.unpack('>IIBB', body[:10])
        elif kind == b'IDAT': idat += body
    ch = {2: 3, 6: 4}[ctype]; stride = w * ch
    raw = zlib.decompress(idat); out = bytearray(); prev = bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]; line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - ch] if i >= ch else 0; b = prev[i]; c = prev[i - ch] if i >= ch else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c; pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out += line; prev = line
    return w, h, ch, bytes(out)
class Image(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
                ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XGetImage.restype = ctypes.POINTER(Image)
x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                        ctypes.c_ulong, ctypes.c_int]
x.XFree.argtypes = [ctypes.c_void_p]
wid, w, h, ch, want, deadline = int(sys.argv[1]), *png(sys.argv[2]), time.time() + float(sys.argv[3])
d = x.XOpenDisplay(None)
if not d: sys.exit(2)
# The clock's box (x y w h): it ticks each second, so it is left out of the stillness.
cx, cy, cw, chh = (int(a) for a in sys.argv[4:8])
def likeness():
    ptr = x.XGetImage(d, wid, 0, 0, w, h, 0xFFFFFFFF, 2)
    if not ptr: return 0.0, None
    img = ptr.contents; raw = ctypes.string_at(img.data, img.bytes_per_line * img.height); bpl = img.bytes_per_line
    x.XFree(img.data); x.XFree(ptr)
    same = total = 0
    still = bytearray()
    for yy in range(0, h, 4):
        for xx in range(0, w, 4):
            o = yy * bpl + xx * 4; p = (yy * w + xx) * ch
            total += 1
            same += abs(raw[o + 2] - want[p]) + abs(raw[o + 1] - want[p + 1]) + abs(raw[o] - want[p + 2]) <= 12
            if not (cx <= xx < cx + cw and cy <= yy < cy + chh): still += raw[o:o + 3]
    return same / total, bytes(still)
# Alike is not enough: the last card of a deal still gliding into place is
# within the margin, and a click then is ignored. The picture must also have
# stopped changing, and for longer than a deal holds the table after its
# last card has turned (0.1 s of game time for the opening deal, 0.2 s from
# the stock): the picture is still then, yet the table takes no touch. The
# game's clock falls behind when the machine is busy, hence the wide margin.
still_for = 1.0
hits, best, last, still_since = 0, 0.0, None, None
while time.time() < deadline:
    now, raw = likeness(); best = max(best, now)
    if raw != last: still_since = time.time()
    hits = hits + 1 if now >= 0.995 and raw == last else 0
    last = raw
    if hits >= 3 and time.time() - still_since >= still_for: sys.exit(0)
    time.sleep(0.05)
print("best likeness", best)
sys.exit(1)
)";

TEST(Window, WithoutADisplaySaysSoAndFails) {
    auto dir = app_test::FreshDir("nodisplay");
    std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER= '") + SPIDER_WINDOW_PATH + "' --data '" +
                      dir.string() + "' 2>&1; echo \"rc=$?\"";
    std::string out = Output(cmd);
    EXPECT_NE(out.find("no display"), std::string::npos) << out;
    EXPECT_EQ(out.find("rc=0"), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << "one line, then the status: " << out;
}

// Left alone after start-up, the window makes the screens' texts ahead in
// slices between frames, then sleeps: nothing left to make, no frame drawn,
// the loop woken only by its idle poll.
TEST(Window, LeftAloneMakesTheScreensTextsAheadThenSleeps) {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    auto dir = app_test::FreshDir("window-idle");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string display;
    pid_t xvfb = StartDisplay(dir, display);
    ASSERT_GT(xvfb, 0) << "Xvfb did not start";
    pid_t game = SpawnWindow({SPIDER_WINDOW_PATH, "--data", dir.string(), "--screen", "720x1280", "--bench-idle", "2"},
                             (dir / "spider.log").string());
    ASSERT_GT(game, 0);
    int rc = EndGameAndDisplay(game, xvfb, 60);
    std::ifstream log(dir / "spider.log");
    const std::string out((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    ASSERT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("the screens' texts made ahead: all"), std::string::npos) << out;
    long rounds = -1, frames = -1;
    const size_t at = out.find("rounds of the loop");
    ASSERT_NE(at, std::string::npos) << out;
    const size_t from = out.rfind("), ", at);
    ASSERT_EQ(std::sscanf(out.c_str() + from + 3, "%ld rounds of the loop, %ld frames drawn", &rounds, &frames), 2) << out;
    EXPECT_EQ(frames, 0) << out;
    // A quarter-second poll, with some slack for the machine's load.
    EXPECT_LE(rounds, 40) << out;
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
    // Where the clock stands in the top bar.
    std::string clockBox;
    for (const auto& text : answers[1]["texts"])
        if (text["text"].get<std::string>().rfind("Time ", 0) == 0)
            for (const char* side : {"x", "y", "w", "h"}) clockBox += " " + std::to_string(static_cast<int>(text["box"][side].get<float>()));
    ASSERT_FALSE(clockBox.empty()) << "no clock in the top bar";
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
    // What the window must show at each step, drawn by the driver.
    auto pictures = app_test::FreshDir("window-pictures");
    auto drawn = app_test::RunCli(app_test::FreshDir("window-drawn"), "720x1280",
                                  {"start", "screenshot " + (pictures / "opened.png").string(), "stock",
                                   "screenshot " + (pictures / "dealt.png").string(),
                                   "tap " + std::to_string(pileId) + " " + std::to_string(index),
                                   "screenshot " + (pictures / "moved.png").string()});
    ASSERT_EQ(drawn.size(), 6u);

    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Xvfb picks a free display itself and writes its number on the log's first line.
    pid_t xvfb = Spawn({"Xvfb", "-displayfd", "1", "-screen", "0", "1024x1400x24", "-nolisten", "tcp"},
                       (dir / "xvfb.log").string());
    ASSERT_GT(xvfb, 0);
    std::string display;
    bool displayUp = WaitFor(20, [&] {
        std::ifstream log(dir / "xvfb.log");
        for (std::string line; std::getline(log, line);)
            if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) display = ":" + line;
        return !display.empty();
    });
    if (displayUp) {
        setenv("DISPLAY", display.c_str(), 1);
        displayUp = WaitFor(20, [] { return std::system("xdotool getdisplaygeometry >/dev/null 2>&1") == 0; });
    }
    if (!displayUp) {
        kill(xvfb, SIGTERM);
        WaitExit(xvfb, 5);
    }
    ASSERT_TRUE(displayUp) << "Xvfb did not start";
    pid_t game = SpawnWindow({SPIDER_WINDOW_PATH, "--data", dir.string(), "--screen", "720x1280"},
                             (dir / "spider.log").string());
    ASSERT_GT(game, 0);
    std::string wid = Output("timeout 20 xdotool search --sync --name 'Spider Solitaire' 2>/dev/null | head -1");
    bool ok = !wid.empty();
    std::string settled;  // which wait ran out, if one did
    if (ok) {
        auto match = dir / "match.py";
        std::ofstream(match) << kMatchScript;
        // Each step waits until the window shows what the driver showed at
        // the same point of the same game.
        auto shows = [&](const char* after, const std::filesystem::path& picture) {
            if (!settled.empty()) return;
            std::string why = Output("python3 '" + match.string() + "' " + wid + " '" + picture.string() + "' 30" + clockBox);
            if (!why.empty()) settled = std::string(after) + " (" + why + ")";
        };
        shows("the start-up and the opening deal", pictures / "opened.png");
        auto click = [&](int x, int y) {
            std::system(("xdotool mousemove --window " + wid + " " + std::to_string(x) + " " + std::to_string(y) +
                         " click 1 >/dev/null 2>&1").c_str());
        };
        click(stockX, stockY);
        shows("the deal from the stock", pictures / "dealt.png");
        click(cardX, cardY);
        shows("the move of the tapped card", pictures / "moved.png");
        auto script = dir / "close.py";
        std::ofstream(script) << kCloseScript;
        std::system(("python3 '" + script.string() + "' " + wid).c_str());
    }
    int rc = EndGameAndDisplay(game, xvfb, 15);
    ASSERT_TRUE(ok) << "no window appeared";
    ASSERT_TRUE(settled.empty()) << "the window did not show the driver's picture after " << settled;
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
