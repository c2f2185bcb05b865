// Screenshots of a dealt table through spider-cli, checked at real pixels
// against the rectangles the scene reports for its piles and cards.
#include <gtest/gtest.h>

#include "support/AppRun.h"

namespace {

using app_test::At;
using app_test::Show;

struct TableCase {
    const char* name;
    int mode;          // 2: Spider, 1: Brisko
    int tableau;       // tableau piles: ids 0 .. tableau - 1
    std::vector<int> stock;  // stock pile ids
    int width, height;
    bool leftHanded = false;  // the side column on the left
};

class DealtTable : public testing::TestWithParam<TableCase> {};

TEST_P(DealtTable, PilesAndCardsAreDrawnWhereTheLayoutPutsThem) {
    const TableCase& tc = GetParam();
    auto dir = app_test::FreshDir(tc.name);
    auto png = (dir / "shot.png").string();
    const bool landscape = tc.width > tc.height;
    std::vector<std::string> script;
    // Follow the device's shape, as the orientation setting "Auto" does.
    if (landscape) script.push_back("set Setting_Orientation int 2");
    if (tc.leftHanded) script.push_back("set Setting_LeftHand int 0");
    script.push_back("start");
    script.push_back("newgame " + std::to_string(tc.mode));
    if (landscape) script.push_back("resize " + std::to_string(tc.width) + " " + std::to_string(tc.height));
    script.push_back("screenshot " + png);
    auto answers = app_test::RunCli(dir, "720x1280", script);
    ASSERT_EQ(answers.size(), script.size());
    const auto& shot = answers.back();
    ASSERT_TRUE(shot.value("ok", false)) << shot.dump();
    ASSERT_EQ(shot["width"], tc.width);
    ASSERT_EQ(shot["height"], tc.height);

    engine::Bitmap image;
    std::string error;
    ASSERT_TRUE(engine::sdl::LoadPng(png, image, &error)) << error;
    ASSERT_EQ(image.width, tc.width);
    ASSERT_EQ(image.height, tc.height);

    const auto& layout = shot["layout"];
    ASSERT_GE(layout.size(), static_cast<size_t>(tc.tableau));
    float tableauLeft = 1e9f, tableauRight = -1e9f;
    for (int id = 0; id < tc.tableau; ++id) {
        const auto& pile = layout[id];
        const auto& cards = pile["cards"];
        ASSERT_FALSE(cards.empty()) << "pile " << id;
        tableauLeft = std::min(tableauLeft, pile["x"].get<float>());
        tableauRight = std::max(tableauRight, pile["x"].get<float>() + pile["w"].get<float>());
        // The top card is face up: paper beside its large suit sign, near the bottom.
        const auto& top = cards.back();
        ASSERT_TRUE(top["up"].get<bool>());
        float x = top["x"].get<float>(), y = top["y"].get<float>(), w = top["w"].get<float>(), h = top["h"].get<float>();
        EXPECT_TRUE(app_test::IsPaper(At(image, x + w * 0.12f, y + h * 0.9f)))
            << "pile " << id << " top card at " << x << "," << y << ": " << Show(At(image, x + w * 0.12f, y + h * 0.9f));
        // Just left of the pile's column: the table, not a card.
        EXPECT_TRUE(app_test::IsFelt(At(image, x - 3, y + h * 0.5f))) << "pile " << id;
        // Every face-down card shows the strip of its back above the next card.
        for (size_t i = 0; i + 1 < cards.size(); ++i) {
            if (cards[i]["up"].get<bool>()) continue;
            float top0 = cards[i]["y"].get<float>(), top1 = cards[i + 1]["y"].get<float>();
            ASSERT_GT(top1 - top0, 3) << "pile " << id << " card " << i << " is not fanned";
            app_test::Pixel p = At(image, cards[i]["x"].get<float>() + w * 0.5f, top1 - 2);
            EXPECT_TRUE(app_test::IsBlueBack(p)) << "pile " << id << " card " << i << ": " << Show(p);
        }
    }
    // The stock's last pile lies on top of the others, bare in both
    // orientations: no bar is drawn over its column.
    for (int id : tc.stock) ASSERT_EQ(layout[id]["cards"].size(), tc.mode == 2 ? 10u : 6u) << "stock " << id;
    {
        const auto& c = layout[tc.stock.back()]["cards"].back();
        float x = c["x"].get<float>(), y = c["y"].get<float>(), w = c["w"].get<float>(), h = c["h"].get<float>();
        for (float fx : {0.2f, 0.5f, 0.8f})
            for (float fy : {0.25f, 0.75f}) {
                app_test::Pixel p = At(image, x + w * fx, y + h * fy);
                EXPECT_TRUE(app_test::IsBlueBack(p)) << "stock at " << fx << "," << fy << ": " << Show(p);
            }
    }
    // Below the dealt cards there is only the table.
    EXPECT_TRUE(app_test::IsFelt(At(image, tc.width * 0.5f, tc.height * 0.93f)));
    // The table is laid out for the screen's shape: the tableau spans most of the width.
    EXPECT_GT(tableauRight - tableauLeft, tc.width * (landscape && tc.mode == 1 ? 0.4f : 0.6f));
}

INSTANTIATE_TEST_SUITE_P(Screens, DealtTable,
                         testing::Values(TableCase{"SpiderPortrait", 2, 10, {18, 19, 20, 21, 22}, 720, 1280},
                                         TableCase{"SpiderLandscape", 2, 10, {18, 19, 20, 21, 22}, 1920, 1080},
                                         TableCase{"BriskoPortrait", 1, 6, {14, 15, 16}, 720, 1280},
                                         TableCase{"BriskoLandscape", 1, 6, {14, 15, 16}, 1920, 1080},
                                         TableCase{"SpiderLandscapeLeftHanded", 2, 10, {18, 19, 20, 21, 22}, 1920, 1080, true},
                                         TableCase{"BriskoLandscapeLeftHanded", 1, 6, {14, 15, 16}, 1920, 1080, true}),
                         [](const testing::TestParamInfo<TableCase>& p) { return std::string(p.param.name); });

TEST(Screenshot, ReportsAFileItCannotWrite) {
    auto dir = app_test::FreshDir("badfile");
    auto answers = app_test::RunCli(dir, "720x1280", {"start", "screenshot /nonexistent-folder/x.png", "resize 50 50"});
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_FALSE(answers[1].value("ok", true));
    EXPECT_FALSE(answers[2].value("ok", true));
}

}  // namespace
