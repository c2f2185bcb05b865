// The artwork in process: every sprite the game names exists and paints the
// same each time, and the signs and figures tell cards apart.
#include "ui/art/ArtSprites.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "rules/Card.h"
#include "support/AppRun.h"

namespace {

using app_test::At;
using app_test::Pixel;

// Every sprite the table names: the card sheet's patterns and the themes' pictures
// (with their thumbnails), and the calendar's crown and medal.
std::vector<std::string> NamedSprites() {
    // These names are written out because they carry no numbers; the loops below build the
    // numbered ones from their patterns.
    std::vector<std::string> names = {"card_front", "card_shadow", "card_immovable", "card_hint_frame", "stack_placeholder",
                                      "icon_crown", "icon_medal"};
    // The thirteen ranks are asked for in style 1 only, card_num_s1_1 to card_num_s1_13, which is
    // why the name ending in 14 can serve as an unknown one further down.
    for (int r = 1; r <= 13; ++r) names.push_back(FormatPattern("card_num_s{0}_{1}", {1, r}));
    for (int c = 1; c <= 4; ++c) {
        names.push_back(FormatPattern("card_color_s{0}_{1}_small", {1, c}));
        names.push_back(FormatPattern("card_color_s{0}_{1}_big", {1, c}));
        // Each suit adds 2 styles x 3 court ranks x 2 inks, so 12 names, 48 over the four suits.
        // Style 2, suit 3, rank 12 gives card_color_s2_3_12 and card_color_s2_3_12_4c.
        for (int style = 1; style <= 2; ++style)
            for (int r = 11; r <= 13; ++r)
                for (const char* inks : {"", "_4c"})
                    names.push_back(FormatPattern("card_color_s{0}_{1}_{2}", {style, c, r}) + inks);
    }
    std::ifstream in(std::string(SPIDER_SOURCE_DIR) + "/assets/Theme/theme.json");
    nlohmann::json themes = nlohmann::json::parse(in, nullptr, false);
    for (const auto& t : themes) {
        // Each value converts implicitly to std::string, so an entry whose value is not a string
        // throws here. Themes that share a picture list it more than once, which only repeats its
        // check.
        names.push_back(t["gameBg"]);
        names.push_back(t["cardBg"]);
        names.push_back(t["thumbnail"]);
    }
    return names;
}

// A thumbnail shows its theme: two themes that differ in felt, back or face
// style have thumbnails that differ.
TEST(ArtSpritesTest, ThumbnailsDifferByFeltBackAndFaceStyle) {
    const auto& art = art::ArtSprites::Instance();
    const std::string base = art::ThumbnailName(1, 1, 1);
    // Each of the three names moves one argument away from the base (1, 1, 1), so a failure points
    // at the one trait that the thumbnail does not show.
    for (const std::string& other : {art::ThumbnailName(2, 1, 1), art::ThumbnailName(1, 3, 1), art::ThumbnailName(1, 1, 2)}) {
        engine::Bitmap a, b;
        ASSERT_TRUE(art.Render(base, 200, 260, a));
        ASSERT_TRUE(art.Render(other, 200, 260, b));
        int differ = 0;
        // The buffer holds four bytes a pixel. A pixel counts once when its red, green and blue
        // differences sum to more than 60; alpha is left out.
        for (size_t i = 0; i < a.rgba.size(); i += 4)
            differ += std::abs(a.rgba[i] - b.rgba[i]) + std::abs(a.rgba[i + 1] - b.rgba[i + 1]) + std::abs(a.rgba[i + 2] - b.rgba[i + 2]) > 60;
        // One percent of the picture, 520 of 52000 pixels, has to differ.
        EXPECT_GT(differ, 200 * 260 / 100) << other;
    }
}

TEST(ArtSpritesTest, PaintsEveryNamedSpriteDeterministically) {
    const auto& art = art::ArtSprites::Instance();
    for (const std::string& name : NamedSprites()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(art.Has(name));
        engine::Bitmap a, b;
        // Two separate bitmaps are painted from the same name and size, then compared byte for
        // byte, so any state carried from one painting to the next would show.
        ASSERT_TRUE(art.Render(name, 45, 65, a));
        ASSERT_TRUE(art.Render(name, 45, 65, b));
        EXPECT_EQ(a.rgba, b.rgba);
        int painted = 0;
        // Starting at 3 and stepping by 4 visits the alpha bytes alone. More than 2925 / 20 = 146
        // pixels must be visibly covered, so an empty picture fails even though it is
        // deterministic.
        for (size_t i = 3; i < a.rgba.size(); i += 4) painted += a.rgba[i] > 20;
        EXPECT_GT(painted, 45 * 65 / 20);
    }
    engine::Bitmap none;
    // Ranks end at 13, so this name is unknown and Render has to report failure.
    EXPECT_FALSE(art.Render("card_num_s1_14", 10, 10, none));
}

TEST(ArtSpritesTest, RankSignsDifferFromEachOther) {
    const auto& art = art::ArtSprites::Instance();
    std::vector<engine::Bitmap> signs(13);
    // Rank r goes into slot r - 1, hence the + 1 in the failure message below.
    for (int r = 1; r <= 13; ++r) art.Render("card_num_s1_" + std::to_string(r), 17, 19, signs[r - 1]);
    for (int i = 0; i < 13; ++i)
        for (int j = i + 1; j < 13; ++j) {
            int diff = 0;
            // Only alpha is compared, so two signs have to differ in shape; a difference in colour
            // alone would not count.
            for (size_t k = 3; k < signs[i].rgba.size(); k += 4) diff += std::abs(signs[i].rgba[k] - signs[j].rgba[k]) > 100;
            EXPECT_GT(diff, 12) << "ranks " << i + 1 << " and " << j + 1 << " look alike at the smallest size";
        }
}

// The court cards' pictures in both face styles: J, Q and K are told apart
// by their figures, and the four-colour inks paint clubs green and
// diamonds blue while spades and hearts keep theirs.
TEST(ArtSpritesTest, CourtFiguresDifferByRankAndTakeTheSuitsInk) {
    const auto& art = art::ArtSprites::Instance();
    auto render = [&](const std::string& name) {
        engine::Bitmap b;
        // EXPECT is used because gtest's ASSERT macros return without a value and so cannot stand
        // in a lambda that returns a bitmap.
        EXPECT_TRUE(art.Render(name, 80, 90, b)) << name;
        return b;
    };
    // Counts the nearly opaque pixels that match an ink, leaving out soft edges whose colour is
    // weak. The tests passed in capture nothing, which lets them convert to plain function
    // pointers.
    auto countInk = [](const engine::Bitmap& b, bool (*is)(Pixel)) {
        int n = 0;
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width; ++x)
                if (b.At(x, y)[3] > 200) n += is(At(b, static_cast<float>(x), static_cast<float>(y)));
        return n;
    };
    // An ink must lead both other channels by a margin, so greys and black, with their channels
    // equal, match none of the three.
    auto green = [](Pixel p) { return p.g > p.r + 40 && p.g > p.b + 20; };
    auto blue = [](Pixel p) { return p.b > p.r + 60 && p.b > p.g + 30; };
    auto red = [](Pixel p) { return p.r > p.g + 70 && p.r > p.b + 50; };
    for (int style = 1; style <= 2; ++style) {
        SCOPED_TRACE("style " + std::to_string(style));
        const std::string prefix = "card_color_s" + std::to_string(style) + "_";
        for (int c = 1; c <= 4; ++c) {
            engine::Bitmap j = render(prefix + std::to_string(c) + "_11"), q = render(prefix + std::to_string(c) + "_12"),
                           k = render(prefix + std::to_string(c) + "_13");
            auto differ = [](const engine::Bitmap& a, const engine::Bitmap& b) {
                int d = 0;
                // This counts bytes, alpha included, so one pixel can add up to four to the 300
                // required.
                for (size_t i = 0; i < a.rgba.size(); ++i) d += std::abs(a.rgba[i] - b.rgba[i]) > 60;
                return d;
            };
            EXPECT_GT(differ(j, q), 300) << "suit " << c;
            EXPECT_GT(differ(q, k), 300) << "suit " << c;
            EXPECT_GT(differ(j, k), 300) << "suit " << c;
        }
        struct InkCase {
            int color;
            bool (*four)(Pixel);
            bool (*two)(Pixel);
        };
        // Suit 3 has no two-colour ink to look for, hence the null. Suit 2 names red twice because
        // its ink stays the same in both sets.
        for (const InkCase& ic : {InkCase{3, green, nullptr}, InkCase{4, blue, red}, InkCase{2, red, red}}) {
            for (int rank = 11; rank <= 13; ++rank) {
                const std::string name = prefix + std::to_string(ic.color) + "_" + std::to_string(rank);
                engine::Bitmap two = render(name), four = render(name + "_4c");
                EXPECT_GT(countInk(four, ic.four), 150) << name << "_4c";
                if (ic.two) {
                    EXPECT_GT(countInk(two, ic.two), 150) << name;
                }
                // Where the inks differ, the plain picture must be nearly free of the four-colour
                // one. Suit 2 has to skip this: its plain picture is required to hold over 150 red
                // pixels, so a limit of 20 would contradict it.
                if (ic.four != ic.two) {
                    EXPECT_LT(countInk(two, ic.four), 20) << name;
                }
            }
        }
    }
}

}  // namespace
