// The installed game: `cmake --install` into a fresh prefix gives programs
// that find their packaged files there, with the menu entry, the icons and the
// AppStream record; the Debian package carries the same files and declares
// what it needs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "support/AppRun.h"

namespace {

namespace fs = std::filesystem;

// Both tests drive real tools through the shell: Output runs a command and collects what it
// prints, and the checks read that text and the files left on disk. The first test installs the
// build into a fresh prefix, looks over the files, then pipes commands into the installed driver
// and parses its answers as JSON. The second builds a Debian package and queries it with dpkg-deb.
// Each stops at once when its install or packaging step fails, because the later checks need that
// result.
std::string Output(const std::string& cmd, int* status = nullptr) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        int rc = pclose(p);
        // A child ended by a signal has no exit status and is reported as -1. When popen fails
        // this line is not reached, so callers start rc at -1 and still see a failure.
        if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    }
    return out;
}

// A file that cannot be opened reads as an empty string, so it is the caller's search for expected
// text that fails.
std::string Read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const char* const kIconSizes[] = {"16x16", "32x32", "48x48", "64x64", "128x128", "256x256", "512x512"};

TEST(Install, TheInstalledDriverFindsItsFilesUnderThePrefix) {
    const fs::path prefix = app_test::FreshDir("install");
    int rc = -1;
    const std::string log = Output(std::string("'") + SPIDER_CMAKE_COMMAND + "' --install '" + SPIDER_BUILD_DIR + "' --prefix '" +
                                       prefix.string() + "' 2>&1",
                                   &rc);
    ASSERT_EQ(rc, 0) << log;

    for (const char* f : {"bin/spider", "bin/spider-cli", "share/spider/assets/levels/level.bytes",
                          "share/spider/assets/Localization.json", "share/applications/spider-solitaire.desktop",
                          "share/metainfo/spider-solitaire.metainfo.xml"})
        EXPECT_TRUE(fs::is_regular_file(prefix / f)) << f;
    // This file_size overload throws when the file is missing, which GoogleTest reports as a
    // failure, so existence needs no check of its own.
    for (const char* size : kIconSizes)
        EXPECT_GT(fs::file_size(prefix / "share/icons/hicolor" / size / "apps/spider-solitaire.png"), 100u) << size;
    const std::string entry = Read(prefix / "share/applications/spider-solitaire.desktop");
    // The line breaks on both sides make the match a whole line: Exec=spider-cli or TryExec=spider
    // would not satisfy it.
    EXPECT_NE(entry.find("\nExec=spider\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=spider-solitaire\n"), std::string::npos) << entry;
    const std::string meta = Read(prefix / "share/metainfo/spider-solitaire.metainfo.xml");
    EXPECT_NE(meta.find("<launchable type=\"desktop-id\">spider-solitaire.desktop</launchable>"), std::string::npos);
    // CMake templates mark a value to be filled in as @NAME@, so a leftover @ means a substitution
    // did not happen.
    EXPECT_EQ(meta.find('@'), std::string::npos) << "the version is filled in";

    // Nothing lies beside the installed programs: the level library must come from the prefix.
    const fs::path data = prefix / "data";
    // The screenshot loads the driver's drawing module from the prefix's library folder.
    const fs::path shot = prefix / "shot.png";
    // The shell's printf turns the escapes into line breaks, so the driver gets three commands and
    // then end of input. The answers are matched by position: the second line belongs to newgame,
    // the third to screenshot. Error text is merged in as well, so a stray message would shift
    // them.
    const std::string answers = Output("printf 'start\\nnewgame 3\\nscreenshot " + shot.string() + "\\n' | '" +
                                       (prefix / "bin/spider-cli").string() + "' --data '" + data.string() + "' 2>&1");
    std::istringstream lines(answers);
    std::string first, second, third;
    std::getline(lines, first);
    std::getline(lines, second);
    std::getline(lines, third);
    // With exceptions turned off, text that is not JSON, a missing line included, gives a
    // discarded value. That is no object, so the assertion stops the test and shows the whole
    // output.
    auto a = nlohmann::json::parse(second, nullptr, false);
    ASSERT_TRUE(a.is_object()) << answers;
    EXPECT_EQ(a["ok"], true) << second;
    EXPECT_EQ(a["difficulty"], 2) << "two suits";
    EXPECT_NE(a["levelCode"], 99999) << "a deal of the installed level library, not the built-in one";
    auto s = nlohmann::json::parse(third, nullptr, false);
    ASSERT_TRUE(s.is_object()) << answers;
    EXPECT_EQ(s["ok"], true) << third.substr(0, 300);
    // The library folder's name differs between systems, so it comes from the build configuration,
    // unlike bin and share.
    for (const char* module : {"spider-cli-draw.so", "spider-net.so"})
        EXPECT_TRUE(fs::is_regular_file(prefix / SPIDER_INSTALL_LIBDIR / "spider" / module)) << module;
    std::error_code ec;
    EXPECT_GT(fs::file_size(shot, ec), 1000u) << shot;

    const std::string version = Output("'" + (prefix / "bin/spider").string() + "' --version");
    // A search limited to position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(version.rfind("spider ", 0), 0u) << version;
    EXPECT_NE(version.find('.'), std::string::npos) << version;
    // Not reached when an ASSERT ended the test, so the installed tree then stays on disk.
    fs::remove_all(prefix);
}

TEST(Install, TheDebianPackageHoldsTheGameAndDeclaresItsDependencies) {
    if (std::system("command -v dpkg-deb >/dev/null 2>&1 && command -v dpkg-shlibdeps >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs dpkg-deb and dpkg-shlibdeps";
    const fs::path out = app_test::FreshDir("package");
    int rc = -1;
    const std::string log = Output(std::string("'") + SPIDER_CPACK_COMMAND + "' --config '" + SPIDER_BUILD_DIR +
                                       "/CPackConfig.cmake' -G DEB -B '" + out.string() + "' 2>&1",
                                   &rc);
    ASSERT_EQ(rc, 0) << log;
    fs::path deb;
    // The package is found by its extension, because cpack also leaves its working folder here.
    for (const auto& e : fs::directory_iterator(out))
        if (e.path().extension() == ".deb") deb = e.path();
    ASSERT_FALSE(deb.empty()) << log;

    const std::string contents = Output("dpkg-deb -c '" + deb.string() + "'");
    // The listing ends a regular file's line with its path, so the added line break stops
    // ./usr/bin/spider from being satisfied by ./usr/bin/spider-cli.
    for (std::string f : std::initializer_list<std::string>{"./usr/bin/spider", "./usr/bin/spider-cli", "./usr/share/spider/assets/levels/level.bytes",
                          "./usr/share/applications/spider-solitaire.desktop", "./usr/share/metainfo/spider-solitaire.metainfo.xml",
                          "./usr/share/icons/hicolor/48x48/apps/spider-solitaire.png",
                          std::string("./usr/") + SPIDER_INSTALL_LIBDIR + "/spider/spider-cli-draw.so",
                          std::string("./usr/") + SPIDER_INSTALL_LIBDIR + "/spider/spider-net.so"})
        EXPECT_NE(contents.find(f + "\n"), std::string::npos) << f << " in\n" << contents.substr(0, 2000);
    const std::string depends = Output("dpkg-deb -f '" + deb.string() + "' Depends");
    // Only the name is looked for, since an entry may go on with a version bound in parentheses.
    for (const char* d : {"libsdl2-2.0-0", "libsdl2-ttf-2.0-0", "libsdl2-image-2.0-0", "libsdl2-mixer-2.0-0", "libsqlite3-0",
                          "fonts-dejavu-core"})
        EXPECT_NE(depends.find(d), std::string::npos) << d << " in " << depends;
    // Loaded at run time, so only recommended: the game runs without them.
    const std::string recommends = Output("dpkg-deb -f '" + deb.string() + "' Recommends");
    for (const char* r : {"speech-dispatcher", "fonts-noto-cjk"})
        EXPECT_NE(recommends.find(r), std::string::npos) << r << " in " << recommends;
    // Output keeps the final line break, so the expected text has one too.
    EXPECT_EQ(Output("dpkg-deb -f '" + deb.string() + "' Package"), "spider-solitaire\n");
    fs::remove_all(out);
}

}  // namespace
