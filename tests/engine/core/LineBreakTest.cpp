/*
 * Checks where BreakLines splits text in several scripts, with the result given as one string with
 * newlines. The measuring function is passed in, so fixed widths replace real fonts and a width of
 * 30 means three characters.
 */
#include "engine/core/LineBreak.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every character (code point) is 10 pixels wide.
int Measure(std::string_view s) {
    // In UTF-8 the bytes after the first of a character have the form 10xxxxxx. Skipping them
    // counts characters: "一二三" is nine bytes but measures 30.
    int n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n * 10;
}

struct Case {
    const char* name;
    const char* text;
    int width;
    const char* lines;
};

class LineBreakTest : public testing::TestWithParam<Case> {};

TEST_P(LineBreakTest, BreaksWhereTheScriptAllows) {
    const Case& c = GetParam();
    EXPECT_EQ(engine::BreakLines(c.text, c.width, Measure), c.lines);
}

// In the Latin row, "Spider" takes 60 of 70, so the next word moves down and the space at the
// break is dropped. "solitaire" needs 90 but stays whole, since it has no place to break.
INSTANTIATE_TEST_SUITE_P(
    Texts, LineBreakTest,
    testing::Values(
        Case{"FitsOnOneLine", "一二三", 30, "一二三"},
        Case{"HanBreaksAnywhere", "一二三四五", 30, "一二三\n四五"},
        // The comma would start the second line: the character before it goes along.
        Case{"CommaNeverStartsALine", "一二三，四五", 30, "一二\n三，四\n五"},
        Case{"FullStopAndSmallKanaKeptBack", "あいうっえ。", 30, "あい\nうっ\nえ。"},
        Case{"OpeningBracketNeverEndsALine", "一二「三」四", 30, "一二\n「三」\n四"},
        Case{"LatinWordsStayWhole", "Spider 一二 solitaire", 70, "Spider\n一二\nsolitaire"},
        Case{"HangulBreaksAtSpaces", "새 게임을 시작", 50, "새 게임을\n시작"},
        Case{"OwnBreaksKept", "一二\n三四五六", 30, "一二\n三四五\n六"},
        Case{"TooWideAndUnbreakableStaysWhole", "，，，，", 20, "，，，，"},
        Case{"EmptyText", "", 30, ""}),
    [](const testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
