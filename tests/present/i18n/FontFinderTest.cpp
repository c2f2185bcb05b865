// Font finding: which installed file draws which language.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "present/i18n/FontFinder.h"

namespace {

namespace fs = std::filesystem;

// Checks which font file, and which face inside a collection, is picked for a language. The
// fixture's tests lay out small fake font files under a temporary root and point the finder there,
// so the fonts of the machine play no part. The tests after the fixture's use the installed fonts
// and compare the answer with what fc-list reports, skipping when nothing suitable is installed.
// The finder's root and cache outlive a single test, so the fixture sets and resets the root, and
// Put clears the cache after each file it writes.
const char* DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* DEJAVU_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* NOTO_SANS = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";
const char* NOTO_CJK = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// A fake file system root holding only the fonts a test puts there.
class FontFinderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so tests running at the same time in separate
        // processes do not delete each other's files.
        root = (fs::path(::testing::TempDir()) /
                ("fonts_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
                   .string();
        // Clears what a run that died before TearDown may have left, since a stray font would
        // change the answer.
        fs::remove_all(root);
        fs::create_directories(root);
        FontFinder::SetRootForTesting(root);
        engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
    }
    void TearDown() override {
        FontFinder::SetRootForTesting("");
        engine::Log::SetSink({});
        fs::remove_all(root);
    }

    void Put(const char* path, const std::string& content) {
        // The paths start with a slash, so they are joined as strings; the path operator / would
        // drop the root before an absolute path.
        fs::path file = fs::path(root + path);
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
        // An answer cached before this file existed would otherwise hide it from the next lookup.
        FontFinder::ClearCache();
    }
    // The length 4 is needed because the first byte is zero: without it the string would end there
    // and the header would be lost.
    void PutTrueType(const char* path) { Put(path, std::string("\x00\x01\x00\x00", 4) + "rest of a font"); }
    void PutCollection(const char* path) { Put(path, "ttcf rest of a collection"); }
    std::string At(const char* path) const { return root + path; }

    std::string root;
};

TEST_F(FontFinderTest, CjkLanguagesGetTheCjkFaceOfTheirRegion) {
    PutTrueType(DEJAVU);
    PutCollection(NOTO_CJK);
    // Han characters are drawn in each region's own forms; the collection holds one face per region.
    const std::pair<const char*, int> faces[] = {
        {"Japanese", 0}, {"Korean", 1}, {"ChineseSimplified", 2}, {"ChineseTraditional", 3}};
    for (const auto& [language, index] : faces) {
        FontFace face = FontFinder::FindFont(language);
        // All four languages share one file and differ only in the face index, so a caller must
        // pass on both.
        EXPECT_EQ(face.file, At(NOTO_CJK)) << language;
        EXPECT_EQ(face.index, index) << language;
    }
    for (const char* language : {"English", "Russian", "German", "Filipino", "Malay"})
        EXPECT_EQ(FontFinder::FontPathForLanguage(language), At(DEJAVU)) << language;
    // One font for all languages has to draw Han too, so the collection wins here although DejaVu
    // is the choice for English.
    EXPECT_EQ(FontFinder::FindFontForAllLanguages().file, At(NOTO_CJK));
}

TEST_F(FontFinderTest, WithoutACjkFontCjkLanguagesGetNothing) {
    PutTrueType(DEJAVU);
    EXPECT_FALSE(FontFinder::FindFont("Japanese").Found());
    EXPECT_FALSE(FontFinder::FindFont("ChineseTraditional").Found());
    // A font that serves only some of the languages is not accepted as a partial answer.
    EXPECT_FALSE(FontFinder::FindFontForAllLanguages().Found());
    EXPECT_EQ(FontFinder::FontPathForLanguage("Russian"), At(DEJAVU));
}

// The CJK collection comes after DejaVu for these languages but is still used when it is the only
// font there.
TEST_F(FontFinderTest, CjkFontAloneServesLatinAndCyrillicToo) {
    PutCollection(NOTO_CJK);
    EXPECT_EQ(FontFinder::FontPathForLanguage("Russian"), At(NOTO_CJK));
    EXPECT_EQ(FontFinder::FontPathForLanguage("Spanish"), At(NOTO_CJK));
}

TEST_F(FontFinderTest, NoFontsAtAllGivesEmpty) {
    EXPECT_EQ(FontFinder::FontPathForLanguage("English"), "");
    EXPECT_EQ(FontFinder::FontPathForLanguage("Korean"), "");
}

TEST_F(FontFinderTest, FilesThatAreNotFontsAreSkipped) {
    Put(DEJAVU, "");  // an interrupted install
    fs::create_directories(At(NOTO_SANS));  // a folder where a file should be
    PutTrueType("/usr/share/fonts/truetype/freefont/FreeSans.ttf");
    EXPECT_EQ(FontFinder::FontPathForLanguage("French"), At("/usr/share/fonts/truetype/freefont/FreeSans.ttf"));
}

TEST_F(FontFinderTest, BoldFallsBackToTheRegularCutOfTheSameFamily) {
    PutTrueType(DEJAVU);
    PutTrueType(NOTO_SANS);
    // Noto Sans is installed too, but the regular cut of the preferred family comes before another
    // family.
    EXPECT_EQ(FontFinder::FindFont("German", true).file, At(DEJAVU));
    PutTrueType(DEJAVU_BOLD);
    EXPECT_EQ(FontFinder::FindFont("German", true).file, At(DEJAVU_BOLD));
    // Adding the bold file must not change the answer to a plain request.
    EXPECT_EQ(FontFinder::FindFont("German").file, At(DEJAVU));
}

TEST_F(FontFinderTest, UnknownLanguageIsTreatedAsEnglish) {
    PutTrueType(DEJAVU);
    EXPECT_EQ(FontFinder::FontPathForLanguage("Klingon"), At(DEJAVU));
    EXPECT_FALSE(FontFinder::NeedsCjkFont("Klingon"));
}

// fontconfig's own list of files that cover a language, or empty.
std::string FcListFiles(const std::string& lang) {
    // The doubled backslash hands \n on to fc-list, which then ends each path with a line break.
    // The callers search for the path plus that break, so a path that merely begins a longer one
    // does not match. Error output is dropped, so a missing fc-list gives an empty list.
    std::string command = "fc-list --format='%{file}\\n' :lang=" + lang + " 2>/dev/null";
    // The deleter closes the pipe on each way out of the function.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return {};
    std::string out;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
    return out;
}

TEST(FontFinderSystemTest, JapaneseGetsAnInstalledFontThatCoversIt) {
    FontFinder::SetRootForTesting("");
    std::string covering = FcListFiles("ja");
    // Skips only when both signs of a font are missing. With the collection present but no list
    // from fc-list, the test still checks that a real file is found.
    if (covering.empty() && !fs::exists(NOTO_CJK)) GTEST_SKIP() << "no CJK font installed";
    FontFace face = FontFinder::FindFont("Japanese");
    ASSERT_TRUE(face.Found());
    EXPECT_TRUE(fs::is_regular_file(face.file)) << face.file;
    if (!covering.empty()) {
        EXPECT_NE(covering.find(face.file + "\n"), std::string::npos) << face.file;
    }
    FontFace all = FontFinder::FindFontForAllLanguages();
    ASSERT_TRUE(all.Found());
    for (const char* lang : {"zh-cn", "zh-tw", "ko", "ru"}) {
        std::string files = FcListFiles(lang);
        // A language for which fc-list names no file is passed over, as no font could pass for it.
        if (!files.empty()) {
            EXPECT_NE(files.find(all.file + "\n"), std::string::npos) << lang << ": " << all.file;
        }
    }
}

TEST(FontFinderSystemTest, RussianGetsAnInstalledFontThatCoversIt) {
    FontFinder::SetRootForTesting("");
    std::string covering = FcListFiles("ru");
    if (covering.empty() && !fs::exists(DEJAVU)) GTEST_SKIP() << "no Cyrillic font installed";
    FontFace face = FontFinder::FindFont("Russian");
    ASSERT_TRUE(face.Found());
    if (!covering.empty()) {
        EXPECT_NE(covering.find(face.file + "\n"), std::string::npos) << face.file;
    }
}

TEST(FontFinderSystemTest, FontconfigPicksARegularFaceOfTheRegion) {
    std::string covering = FcListFiles("ko");
    if (covering.empty()) GTEST_SKIP() << "fontconfig knows no Korean font";
    FontFace face = FontFinder::AskFontconfig("Korean");
    ASSERT_TRUE(face.Found());
    EXPECT_NE(covering.find(face.file + "\n"), std::string::npos) << face.file;
    EXPECT_EQ(face.file.find("Bold"), std::string::npos) << face.file;
    // The face number is known only for this collection, where Korean is face 1 as in the
    // fixture's test.
    if (face.file == NOTO_CJK) {
        EXPECT_EQ(face.index, 1);
    }
    EXPECT_FALSE(FontFinder::AskFontconfig("Korean", true).file.empty());
}

}  // namespace
