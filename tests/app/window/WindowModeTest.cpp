// Choosing a mode in the real window under Xvfb: menu, options, mode, the
// two-suit entry, back to the table, start box, new game, all by mouse
// clicks and the back key; the next deal is two-suit Spider. Every click waits
// until the window shows, at the point clicked, what the headless driver
// showed there at the same step.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "app/window/WindowHarness.h"
#include "support/AppRun.h"

namespace {

using namespace window_test;
using nlohmann::json;

// Waits (with a deadline) until pixels of the window stay near their colours
// for a few reads in a row, so a dialog still sliding past does not count,
// and for at least the given still time. Arguments: window, seconds, still
// seconds, then x y r g b for each pixel.
const char* const kWaitPixel = R"(import ctypes, sys, time
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XGetImage.restype = ctypes.c_void_p
x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x.XGetPixel.restype = ctypes.c_ulong
x.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
d = x.XOpenDisplay(None)
if not d: sys.exit(2)
w, timeout, still_for = int(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3])
v = [int(a) for a in sys.argv[4:]]
points = [v[i:i + 5] for i in range(0, len(v), 5)]
end = time.time() + timeout
stable, miss, since = 0, None, time.time()
while time.time() < end:
    miss = None
    for px, py, r, g, b in points:
        img = x.XGetImage(d, w, px, py, 1, 1, 0xFFFFFFFF, 2)
        if not img:
            miss = (px, py, None)
            break
        p = x.XGetPixel(img, 0, 0)
        got = ((p >> 16) & 255, (p >> 8) & 255, p & 255)
        if max(abs(got[0] - r), abs(got[1] - g), abs(got[2] - b)) > 14:
            miss = (px, py, got, "wanted", (r, g, b))
            break
    if miss is not None: since = time.time()
    stable = stable + 1 if miss is None else 0
    if stable >= 4 and time.time() - since >= still_for: sys.exit(0)
    time.sleep(0.08)
print("pixel", miss)
sys.exit(1)
)";

const char* const kReadPref = R"(import sqlite3, sys
try:
    c = sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True, timeout=2)
    row = c.execute("SELECT value FROM prefs WHERE key = ?", (sys.argv[2],)).fetchone()
    print("" if row is None else row[0])
except Exception as e:
    print("")
)";

// One step of the walk: the driver's command, then what the window does
// once it looks as the driver's picture of that moment.
enum class Then { Click, Nothing, Back, Close };
struct Step {
    std::string command;    // for the headless driver
    Then then;
    std::string clickText;  // the label of the button clicked
};

TEST(WindowMode, TwoSuitSpiderChosenByClicksIsDealtByTheNextNewGame) {
    if (!OnPath("Xvfb") || !OnPath("xdotool") || !OnPath("python3")) GTEST_SKIP() << "needs Xvfb, xdotool and python3";
    auto dir = app_test::FreshDir("window-mode");
    auto cliDir = app_test::FreshDir("window-mode-cli");
    const std::vector<Step> steps = {
        {"start", Then::Click, "Options"},
        {"press UIMenu.optionButton", Then::Click, "Classic · 1 Suit"},
        {"press UIOption.modeButton", Then::Click, "Classic · 2 Suits"},
        // The mode's tip shows. The window waits until it does: a tip not
        // drawn yet looks gone to the next step, whose back key would then
        // close the tip instead of the options.
        {"press UIModelSelect.difficultyItems[3].selectedButton", Then::Nothing, ""},
        // The mode's tip has gone by itself: the back key closes the options.
        {"wait 2", Then::Back, ""},
        {"back", Then::Click, "Play"},
        {"press UIMenu.startButton", Then::Click, "New Game"},
        // The new deal has landed: the window closes (and saves).
        {"press UIStartGameBox.newGameButton", Then::Close, ""},
    };
    std::vector<std::string> script{"set Setting_Language text English"};
    for (const Step& s : steps) {
        script.push_back(s.command);
        script.push_back("screenshot " + (cliDir / ("step" + std::to_string(script.size()) + ".png")).string());
    }
    auto answers = app_test::RunCli(cliDir, "720x1280", script);
    ASSERT_EQ(answers.size(), script.size());
    // For each step: the point to look at and its colour in the driver's picture.
    struct Target {
        int x = 0, y = 0;
        double stillFor = 0;  // seconds they must have stayed so
        // Pixels that must look as in the driver's picture before the window acts.
        std::vector<std::pair<std::pair<int, int>, app_test::Pixel>> looks;
    };
    std::vector<Target> targets;
    for (size_t i = 0; i < steps.size(); ++i) {
        const json& shot = answers[2 + 2 * i];
        ASSERT_TRUE(shot.value("ok", false)) << shot.dump();
        engine::Bitmap image;
        ASSERT_TRUE(engine::sdl::LoadPng(shot["file"].get<std::string>(), image));
        Target t;
        if (steps[i].then != Then::Click) {
            // Where the toast stands, low on the screen: on it while it shows,
            // clear of it once it has gone.
            t.x = 360;
            t.y = 975;
        } else {
            const json* button = nullptr;
            for (const json& text : shot["texts"])
                if (text["text"] == steps[i].clickText && text.contains("button")) button = &text["button"];
            ASSERT_NE(button, nullptr) << "no button labelled " << steps[i].clickText;
            // Beside the label, on the button's face.
            t.x = static_cast<int>((*button)["x"].get<float>() + 10);
            t.y = static_cast<int>((*button)["y"].get<float>() + (*button)["h"].get<float>() * 0.5f);
        }
        auto look = [&](int x, int y) { t.looks.push_back({{x, y}, app_test::At(image, static_cast<float>(x), static_cast<float>(y))}); };
        look(t.x, t.y);
        // At the start, the start-up cover must have gone and the opening deal
        // must be over (the menu ignores presses while cards are dealt): every
        // pile's top card lies in its place, face up (its paper beside the
        // suit sign, whatever the card), and has lain still for longer than
        // the deal holds the table after its last card has turned (0.1 s of
        // game time, which falls behind when the machine is busy).
        if (i == 0) t.stillFor = 1.0;
        if (i == 0 || steps[i].then == Then::Close) {
            for (int x = 200; x <= 520; x += 40) look(x, 560);
            const json& layout = shot["layout"];
            for (int pile = 0; pile < 10; ++pile) {
                const json& top = layout[pile]["cards"].back();
                look(static_cast<int>(top["x"].get<float>() + top["w"].get<float>() * 0.12f),
                     static_cast<int>(top["y"].get<float>() + top["h"].get<float>() * 0.9f));
            }
        }
        targets.push_back(t);
    }

    // The server picks a free display itself: a number guessed here could be
    // taken at the same moment by another run, whose server the game would
    // then open its window on.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string display;
    pid_t xvfb = StartDisplay(dir, display);
    ASSERT_GT(xvfb, 0) << "Xvfb did not start";
    pid_t game = SpawnWindow({SPIDER_WINDOW_PATH, "--data", dir.string(), "--screen", "720x1280", "--lang", "English"},
                             (dir / "spider.log").string());
    ASSERT_GT(game, 0);

    const auto waitPixel = dir / "wait_pixel.py";
    const auto readPref = dir / "read_pref.py";
    const auto closeWindow = dir / "close.py";
    std::ofstream(waitPixel) << kWaitPixel;
    std::ofstream(readPref) << kReadPref;
    std::ofstream(closeWindow) << kCloseScript;
    const std::string store = (dir / "prefs.sqlite").string();
    auto pref = [&](const char* key) { return Output("python3 '" + readPref.string() + "' '" + store + "' " + key); };

    std::string wid = Output("timeout 30 xdotool search --sync --name 'Spider Solitaire' 2>/dev/null | head -1");
    std::string failure = wid.empty() ? "no window appeared" : "";
    if (failure.empty()) {
        // Window pixels to the driver's: the same screen, scaled if the window took another size.
        std::string geometry = Output("xdotool getwindowgeometry " + wid + " | sed -n 's/.*Geometry: //p'");
        int ww = 720, wh = 1280;
        std::sscanf(geometry.c_str(), "%dx%d", &ww, &wh);
        for (size_t i = 0; i < steps.size() && failure.empty(); ++i) {
            const Target& t = targets[i];
            const int x = t.x * ww / 720, y = t.y * wh / 1280;
            std::string args;
            for (const auto& [point, colour] : t.looks)
                args += " " + std::to_string(point.first * ww / 720) + " " + std::to_string(point.second * wh / 1280) + " " +
                        std::to_string(colour.r) + " " + std::to_string(colour.g) + " " + std::to_string(colour.b);
            std::string seen = Output("python3 '" + waitPixel.string() + "' " + wid + " 30 " + std::to_string(t.stillFor) + args +
                                      "; echo rc=$?");
            if (seen.find("rc=0") == std::string::npos) {
                failure = "step " + std::to_string(i) + " (" + steps[i].command + "): " + seen;
                break;
            }
            if (steps[i].then == Then::Click)
                std::system(("xdotool mousemove --window " + wid + " " + std::to_string(x) + " " + std::to_string(y) +
                             " click 1 >/dev/null 2>&1").c_str());
            else if (steps[i].then == Then::Back)
                std::system(("xdotool key --window " + wid + " Escape >/dev/null 2>&1").c_str());
        }
    }
    // The new deal stores its mode and difficulty code at once.
    bool dealt = false;
    if (failure.empty()) {
        for (int i = 0; i < 300 && !dealt; ++i) {
            dealt = pref("Player_GameSelected") == "3" && pref("Setting_Difficulty") == "1";
            if (!dealt) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!dealt)
            failure = "no two-suit deal: Player_GameSelected " + pref("Player_GameSelected") + ", Setting_Difficulty " +
                      pref("Setting_Difficulty");
        std::system(("python3 '" + closeWindow.string() + "' " + wid).c_str());
    }
    int rc = EndGameAndDisplay(game, xvfb, 20);
    ASSERT_TRUE(failure.empty()) << failure;
    EXPECT_EQ(pref("Setting_GameSelected"), "3");
    EXPECT_EQ(rc, 0) << "the game did not close cleanly";

    // The table the window saved on closing: two-suit Spider, dealt.
    auto saved = app_test::RunCli(dir, "720x1280", {"get GameData_Difficulty", "get GameData_GameSelected", "get GameData_State"});
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_EQ(saved[0]["int"], 2);
    EXPECT_EQ(saved[1]["int"], 3);
    EXPECT_EQ(saved[2]["int"], 1) << "dealt, not yet played";
    std::filesystem::remove_all(cliDir);
    std::filesystem::remove_all(dir);
}

}  // namespace
