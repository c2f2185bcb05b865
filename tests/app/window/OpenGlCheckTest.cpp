// The OpenGL check a fresh start runs in a process of its own: what the game
// makes of the child's answer and of how it ended, and the child itself.
#include "app/window/OpenGlCheck.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/window/WindowHarness.h"
#include "engine/store/PrefStore.h"
#include "support/AppRun.h"

namespace {

using opengl_check::ChildEnd;
using opengl_check::Verdict;
using engine::sdl::OpenGlKind;

// Verdicts are compared through these names, so a failed check prints words rather than numbers. A
// new verdict needs its own case here: two verdicts without one would both give "?" and pass as
// equal.
const char* Name(Verdict v) {
    switch (v) {
        case Verdict::Hardware: return "Hardware";
        case Verdict::Software: return "Software";
        case Verdict::None: return "None";
        case Verdict::Crashed: return "Crashed";
        case Verdict::Unknown: return "Unknown";
    }
    return "?";
}

// Leaves `signal` and `timedOut` at ChildEnd's own defaults, so a case built here differs from
// another only in its output and status.
ChildEnd Exited(std::string output, int status = 0) {
    ChildEnd e;
    e.output = std::move(output);
    e.exited = true;
    e.exitStatus = status;
    return e;
}
ChildEnd Signalled(int signal, std::string output = "") {
    ChildEnd e;
    e.output = std::move(output);
    e.signal = signal;
    return e;
}
// Sets SIGKILL along with the flag, as for a child that was killed at its deadline; only
// `timedOut` tells it from Signalled(SIGKILL).
ChildEnd TimedOut(std::string output = "") {
    ChildEnd e;
    e.output = std::move(output);
    e.timedOut = true;
    e.signal = SIGKILL;
    return e;
}

struct ReadCase {
    const char* what;
    ChildEnd end;
    Verdict expected;
};

TEST(OpenGlCheck, ReadsTheChildsLineAndHowItEnded) {
    // The rows fix an order of precedence: a complete, known first line decides whatever the
    // ending was; without one, a crash signal gives Crashed and the other endings give Unknown. So
    // "opengl hard" without its newline is Crashed after SIGSEGV but Unknown after a plain exit.
    // The first three rows take their text from AnswerLine, which ties the writer of the line to
    // its reader; the others spell the text out.
    const ReadCase cases[] = {
        {"each finding's own line", Exited(opengl_check::AnswerLine(OpenGlKind::Hardware)), Verdict::Hardware},
        {"software rasteriser", Exited(opengl_check::AnswerLine(OpenGlKind::Software)), Verdict::Software},
        {"no renderer started", Exited(opengl_check::AnswerLine(OpenGlKind::None)), Verdict::None},
        {"an answer stands though the child was stopped after it", Signalled(SIGKILL, "opengl software\n"), Verdict::Software},
        {"an answer stands though teardown crashed", Signalled(SIGSEGV, "opengl hardware\n"), Verdict::Hardware},
        {"only the first line counts", Exited("opengl none\nopengl hardware\n"), Verdict::None},
        {"a cut-off line is no answer", Exited("opengl hard"), Verdict::Unknown},
        {"a line cut off by a crash: the crash tells", Signalled(SIGSEGV, "opengl hard"), Verdict::Crashed},
        {"an unknown line", Exited("opengl maybe\n"), Verdict::Unknown},
        {"a line with more on it", Exited("opengl hardware 2\n"), Verdict::Unknown},
        {"nothing said, exited with an error (no display)", Exited("", 1), Verdict::Unknown},
        {"nothing said, exited cleanly", Exited(""), Verdict::Unknown},
        {"segmentation fault in the driver", Signalled(SIGSEGV), Verdict::Crashed},
        {"bus error", Signalled(SIGBUS), Verdict::Crashed},
        {"illegal instruction", Signalled(SIGILL), Verdict::Crashed},
        {"floating-point exception", Signalled(SIGFPE), Verdict::Crashed},
        {"abort", Signalled(SIGABRT), Verdict::Crashed},
        {"stopped from outside", Signalled(SIGTERM), Verdict::Unknown},
        {"killed from outside", Signalled(SIGKILL), Verdict::Unknown},
        {"no answer in time", TimedOut(), Verdict::Unknown},
        {"half a line in time", TimedOut("opengl soft"), Verdict::Unknown},
    };
    for (const ReadCase& c : cases) EXPECT_STREQ(Name(opengl_check::Read(c.end)), Name(c.expected)) << c.what;
}

TEST(OpenGlCheck, AChildThatCannotStartLeavesTheAnswerUnknown) {
    opengl_check::Child missing;
    EXPECT_FALSE(missing.Start("/nonexistent/spider"));
    EXPECT_FALSE(missing.Running());
    // Finish must also cope with a child that never started, and answer Unknown.
    EXPECT_STREQ(Name(missing.Finish(1000)), "Unknown");
}

// Stand-ins for the game's child, run the way it is (the executable, the
// hidden option): each one's ending read from the real process.
struct FakeChild {
    const char* what;
    const char* script;  // the body of a /bin/sh script
    // Long for scripts that answer or end by themselves, so a busy machine does not fail them; 200
    // for those meant to run into the deadline.
    int timeoutMs;
    Verdict expected;
};

TEST(OpenGlCheck, ReadsRealChildrenAsTheyEnd) {
    // `$$` is the shell's own process id, so the signal ends the very process that was started.
    // `exec` puts sleep in the shell's place, so stopping the child leaves no sleeper behind.
    // printf writes no newline: "opengl none" is then still half a line and counts as Unknown.
    const FakeChild children[] = {
        {"answers and exits", "echo 'opengl software'", 60000, Verdict::Software},
        {"answers and lingers: stopped, the answer stands", "echo 'opengl hardware'; exec sleep 60", 60000, Verdict::Hardware},
        {"crashes", "kill -SEGV $$", 60000, Verdict::Crashed},
        {"aborts after half a line", "printf 'opengl so'; kill -ABRT $$", 60000, Verdict::Crashed},
        {"exits without a word", "exit 3", 60000, Verdict::Unknown},
        {"hangs: stopped at the deadline", "exec sleep 60", 200, Verdict::Unknown},
        {"says half a line and hangs", "printf 'opengl none'; exec sleep 60", 200, Verdict::Unknown},
    };
    const auto dir = app_test::FreshDir("opengl-fake-children");
    int n = 0;
    for (const FakeChild& c : children) {
        const auto path = dir / ("child" + std::to_string(n++));
        {
            // The inner scope closes the stream, so the script is completely written before it is
            // run.
            std::ofstream script(path);
            script << "#!/bin/sh\n" << c.script << "\n";
        }
        // A file made by ofstream has no execute permission, and the script could not be started
        // without it.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        opengl_check::Child child;
        ASSERT_TRUE(child.Start(path.c_str())) << c.what;
        // Expected even of a script that may already be over, such as "exit 3": the child counts
        // as running until Finish or Stop has dealt with it.
        EXPECT_TRUE(child.Running()) << c.what;
        // The refused second start must leave the first child as it was, since Finish reads that
        // one's ending next.
        EXPECT_FALSE(child.Start(path.c_str())) << "one child at a time: " << c.what;
        EXPECT_STREQ(Name(child.Finish(c.timeoutMs)), Name(c.expected)) << c.what;
        EXPECT_FALSE(child.Running()) << c.what;
    }
}

TEST(OpenGlCheck, AStoppedChildGivesNoAnswer) {
    const auto dir = app_test::FreshDir("opengl-stopped-child");
    const auto path = dir / "child";
    {
        std::ofstream script(path);
        script << "#!/bin/sh\necho 'opengl hardware'\n";
    }
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    opengl_check::Child child;
    ASSERT_TRUE(child.Start(path.c_str()));
    // The script may have written its answer by now. Stop drops it all the same, unlike a deadline
    // in Finish, after which a complete line still stands.
    child.Stop();
    EXPECT_FALSE(child.Running());
    EXPECT_STREQ(Name(child.Finish(60000)), "Unknown");
}

// The game's executable as the child, on a display of its own: one of the
// three findings, never a crash or silence; and a fresh start keeps what its
// own child found (a card for later starts to open at once, a software
// rasteriser for them to skip), nothing when no renderer started.
TEST(OpenGlCheck, TheGamesOwnChildAnswersAndAFreshStartKeepsTheFinding) {
    using namespace window_test;
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    auto dir = app_test::FreshDir("opengl-check");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string display;
    // Sets DISPLAY for this process, and both the child and the game inherit it, so it has to come
    // before either.
    pid_t xvfb = StartDisplay(dir, display);
    ASSERT_GT(xvfb, 0) << "Xvfb did not start";
    const char* asanBefore = std::getenv("ASAN_OPTIONS");
    // Copied because the setenv below may invalidate the pointer; `asanBefore` later tells only
    // whether the variable was set at all, so that an unset one is unset again.
    const std::string asanSaved = asanBefore ? asanBefore : "";
    // As for the window itself: the display's libraries keep allocations LeakSanitizer cannot attribute.
    setenv("ASAN_OPTIONS", (asanSaved + (asanSaved.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
    opengl_check::Child child;
    // A failed start is only noted here and asserted once the display is down: an ASSERT at this
    // point would return with Xvfb still running and ASAN_OPTIONS changed.
    const bool started = child.Start(SPIDER_WINDOW_PATH);
    const Verdict v = started ? child.Finish(60000) : Verdict::Unknown;
    if (asanBefore) setenv("ASAN_OPTIONS", asanSaved.c_str(), 1);
    else unsetenv("ASAN_OPTIONS");
    // Not created before, so the game finds no stored finding and has to run its own check.
    const auto data = dir / "data";
    pid_t game = SpawnWindow({SPIDER_WINDOW_PATH, "--data", data.string(), "--screen", "720x1280", "--bench-first-frame"},
                             (dir / "spider.log").string());
    ASSERT_GT(game, 0);
    // Gives -1 if the game had to be killed after 60 seconds and 128 plus the signal if it
    // crashed, so the check for 0 below catches both.
    const int rc = EndGameAndDisplay(game, xvfb, 60);
    ASSERT_TRUE(started);
    ASSERT_TRUE(v == Verdict::Hardware || v == Verdict::Software || v == Verdict::None) << Name(v);
    std::ifstream log(dir / "spider.log");
    const std::string out((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    ASSERT_EQ(rc, 0) << out;
    // Opened only after the game has ended, when its store is no longer being written.
    engine::PrefStore prefs((data / "prefs.sqlite").string());
    // Both checks work in both directions: Hardware wants the first key alone, Software the second
    // alone, None neither. They rely on this test's child and the game's own reaching the same
    // finding on the same display.
    EXPECT_EQ(prefs.HasKey("Window_HardwareGL"), v == Verdict::Hardware) << Name(v);
    EXPECT_EQ(prefs.HasKey("Window_SoftwareGL"), v == Verdict::Software) << Name(v);
}

}  // namespace
