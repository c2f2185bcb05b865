// Artwork painted ahead on the background threads is the artwork the frame
// thread would paint, whenever and however it is taken; the warm-up of the
// screens leaves the game alone and gives a screen the same pixels.
#include "app/common/WarmSprites.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "app/common/SceneRenderer.h"
#include "engine/store/PrefStore.h"
#include "player/DataTheme.h"
#include "present/i18n/I18NManager.h"
#include "player/EventManager.h"
#include "player/MsgType.h"
#include "player/PlayerManager.h"
#include "player/SettingManager.h"
#include "ui/art/ArtSprites.h"
#include "support/ViewsFixture.h"

namespace {

using scene_render::WarmSprites;
constexpr std::chrono::seconds kPatience{30};

const art::ArtSprites& Art() { return art::ArtSprites::Instance(); }

// Large panels painted row by row, vector art, a thumbnail of felt and
// cards, and a size a screen's layout gives that is not its design size.
const std::vector<WarmSprites::Picture> kPictures = {
    {"ui_panel", 1716, 1073}, {"ui_panel", 870, 570},          {"theme_thumb_4_3_2", 270, 351},
    {"ui_button", 412, 121},  {"icon_star", 126, 126},         {"ui_rect_round", 316, 636},
    {"icon_close", 96, 96},   {"ui_button_round", 39, 39},
};

void ExpectAsPaintedNow(const WarmSprites& warm, const WarmSprites::Picture& p) {
    SCOPED_TRACE(p.name + " " + std::to_string(p.width) + "x" + std::to_string(p.height));
    engine::Bitmap now, taken;
    ASSERT_TRUE(Art().Render(p.name, p.width, p.height, now));
    ASSERT_TRUE(warm.Render(p.name, p.width, p.height, taken));
    EXPECT_EQ(taken.width, now.width);
    EXPECT_EQ(taken.height, now.height);
    EXPECT_TRUE(taken.rgba == now.rgba);
}

// The picture's texels as the frame thread paints them now; none when it cannot.
std::vector<std::uint32_t> TexelsNow(const WarmSprites::Picture& p) {
    engine::Bitmap now;
    std::vector<std::uint32_t> texels;
    if (Art().Render(p.name, p.width, p.height, now)) engine::ToArgb(now, texels);
    return texels;
}

// Taken as texels, the renderer's own form of them, or as a bitmap.
TEST(WarmSprites, APicturePaintedAheadIsThePictureOfTheFrameThread) {
    WarmSprites warm(Art(), 3);
    warm.Prepaint(kPictures);
    ASSERT_TRUE(warm.WaitIdle(kPatience));
    for (size_t k = 0; k < kPictures.size(); ++k) {
        const auto& p = kPictures[k];
        if (k % 2) {
            ExpectAsPaintedNow(warm, p);
            continue;
        }
        SCOPED_TRACE(p.name);
        const std::vector<std::uint32_t> expected = TexelsNow(p);
        ASSERT_FALSE(expected.empty());
        std::vector<std::uint32_t> taken;
        engine::PixelBlock block;
        ASSERT_TRUE(warm.TakeTexels(p.name, p.width, p.height, taken, block));
        EXPECT_TRUE(taken == expected);
        // Its opaque block, found by the worker, is the one its texels give.
        const engine::PixelBlock fromTexels = engine::OpaqueBlockOf(
            p.width, p.height, [&](int x, int y) { return expected[static_cast<size_t>(y) * p.width + x] >> 24 == 255; },
            [&](int x0, int x1, int y) {
                for (int x = x0; x < x1; ++x)
                    if (expected[static_cast<size_t>(y) * p.width + x] >> 24 != 255) return false;
                return true;
            });
        EXPECT_EQ(block, fromTexels);
        if (p.name == "ui_panel") {
            EXPECT_GT(block.w * block.h, p.width * p.height / 2);
        }
        EXPECT_FALSE(warm.TakeTexels(p.name, p.width, p.height, taken, block));  // handed over once
    }
    EXPECT_EQ(warm.GetCounts().taken, static_cast<int>(kPictures.size()));
    // Handed over once: asked again, it is painted anew, alike.
    for (const auto& p : kPictures) ExpectAsPaintedNow(warm, p);
    EXPECT_EQ(warm.GetCounts().taken, static_cast<int>(kPictures.size()));
}

// The opaque block of texels as the renderer finds it.
engine::PixelBlock BlockOf(const std::vector<std::uint32_t>& t, int w, int h) {
    return engine::OpaqueBlockOf(
        w, h, [&](int x, int y) { return t[static_cast<size_t>(y) * w + x] >> 24 == 255; },
        [&](int x0, int x1, int y) {
            for (int x = x0; x < x1; ++x)
                if (t[static_cast<size_t>(y) * w + x] >> 24 != 255) return false;
            return true;
        });
}

// Tinted as it is unpacked, a picture painted ahead is the frame thread's
// picture with the colour multiplied into each channel (v * mod / 255), its
// opaque block the tinted texels' own; it stays for another colour, and an
// ordinary take still hands it over. Packed and kept as they are (a
// thumbnail) alike.
TEST(WarmSprites, ATintedPictureIsThePaintedOneWithItsColourMultipliedIn) {
    WarmSprites warm(Art(), 2);
    warm.Prepaint(kPictures);
    ASSERT_TRUE(warm.WaitIdle(kPatience));
    const std::uint8_t tints[][4] = {{0xe8, 0xef, 0xe9, 0xff}, {0x90, 0xa4, 0xae, 0xd9}, {0, 0, 0, 0}, {255, 255, 255, 255}};
    for (const auto& p : kPictures) {
        SCOPED_TRACE(p.name + " " + std::to_string(p.width) + "x" + std::to_string(p.height));
        const std::vector<std::uint32_t> painted = TexelsNow(p);
        ASSERT_FALSE(painted.empty());
        for (const auto& mod : tints) {
            SCOPED_TRACE(int(mod[3]));
            std::vector<std::uint32_t> expected = painted, tinted;
            for (std::uint32_t& v : expected) {
                std::uint32_t t = 0;
                for (int c : {0, 1, 2, 3}) {
                    const int shift = c == 3 ? 24 : 16 - 8 * c;  // alpha, red, green, blue
                    t |= ((v >> shift & 0xFFu) * mod[c] / 255) << shift;
                }
                v = t;
            }
            engine::PixelBlock block;
            ASSERT_TRUE(warm.TintedTexels(p.name, p.width, p.height, mod, tinted, block));
            EXPECT_TRUE(tinted == expected);
            EXPECT_EQ(block, BlockOf(expected, p.width, p.height));
        }
        std::vector<std::uint32_t> taken;
        engine::PixelBlock block;
        ASSERT_TRUE(warm.TakeTexels(p.name, p.width, p.height, taken, block));
        EXPECT_TRUE(taken == painted);
        EXPECT_FALSE(warm.TintedTexels(p.name, p.width, p.height, tints[0], taken, block));
    }
    // One not painted ahead is not made here.
    std::vector<std::uint32_t> none;
    engine::PixelBlock block;
    EXPECT_FALSE(warm.TintedTexels("ui_panel", 10, 10, tints[0], none, block));
}

// Asked at once, while the workers are busy with them or have not begun:
// each picture comes out right, painted by whichever thread got it.
TEST(WarmSprites, APictureAskedForBeforeItIsReadyIsPaintedAlike) {
    WarmSprites warm(Art(), 2);
    warm.Prepaint(kPictures);
    for (auto p = kPictures.rbegin(); p != kPictures.rend(); ++p) ExpectAsPaintedNow(warm, *p);
    ASSERT_TRUE(warm.WaitIdle(kPatience));
    const WarmSprites::Counts c = warm.GetCounts();
    EXPECT_EQ(c.taken + c.missed, static_cast<int>(kPictures.size()));
}

TEST(WarmSprites, CancelDropsThePicturesNotTaken) {
    WarmSprites warm(Art(), 2);
    warm.Prepaint(kPictures);
    ASSERT_TRUE(warm.WaitIdle(kPatience));
    warm.Cancel();
    for (const auto& p : kPictures) ExpectAsPaintedNow(warm, p);
    EXPECT_EQ(warm.GetCounts().taken, 0);
    // Asked for again after a cancel, they are painted ahead again.
    warm.Prepaint(kPictures);
    ASSERT_TRUE(warm.WaitIdle(kPatience));
    ExpectAsPaintedNow(warm, kPictures.front());
    EXPECT_EQ(warm.GetCounts().taken, 1);
}

TEST(WarmSprites, ANameOutsideTheArtworkFailsAsItsSourceDoes) {
    WarmSprites warm(Art(), 1);
    warm.Prepaint({{"no_such_sprite", 40, 40}, {"ui_panel", 0, 30}});
    ASSERT_TRUE(warm.WaitIdle(kPatience));
    engine::Bitmap out;
    EXPECT_FALSE(warm.Render("no_such_sprite", 40, 40, out));
    EXPECT_FALSE(warm.Render("ui_panel", 0, 30, out));
}

// Quitting in the middle of a long warm-up: the workers stop after the
// picture each has in hand (the test's time limit catches a hang).
TEST(WarmSprites, GoingAwayWithALongQueueStopsTheWorkers) {
    std::vector<WarmSprites::Picture> many;
    for (int k = 0; k < 40; ++k) many.push_back({"ui_panel", 1900 - k, 1000});
    for (int threads : {1, 3}) {
        auto warm = std::make_unique<WarmSprites>(Art(), threads);
        warm->Prepaint(many);
        warm.reset();
    }
}

// With room kept for the frame thread's large needs, two blocks of storage
// are made ahead, each handed to a request of about its size only and made
// again once taken; a large picture painted ahead is unpacked into one, and
// every picture still comes out as the frame thread paints it.
TEST(WarmSprites, KeepsRoomAheadForLargePictures) {
    constexpr size_t kRoom = 2'000'000;  // the largest of kPictures fits; the others are too small for a block
    constexpr size_t kBlocksBytes = 2 * kRoom * sizeof(std::uint32_t);
    WarmSprites warm(Art(), 2);
    warm.Prepaint(kPictures);
    warm.KeepRoom(kRoom);
    ASSERT_TRUE(warm.WaitIdle(kPatience));
    EXPECT_GE(warm.HeldBytes(), kBlocksBytes);
    std::vector<std::uint32_t> block;
    EXPECT_FALSE(warm.TakeStorage(kRoom + 1, block));
    EXPECT_FALSE(warm.TakeStorage(kRoom / 5, block));
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(warm.TakeStorage(kRoom / 2, block));
        EXPECT_GE(block.size(), kRoom / 2);
    }
    ASSERT_TRUE(warm.WaitIdle(kPatience));  // made again
    EXPECT_GE(warm.HeldBytes(), kBlocksBytes);
    for (const auto& p : kPictures) {
        SCOPED_TRACE(p.name + " " + std::to_string(p.width) + "x" + std::to_string(p.height));
        const std::vector<std::uint32_t> expected = TexelsNow(p);
        ASSERT_FALSE(expected.empty());
        std::vector<std::uint32_t> taken;
        engine::PixelBlock opaque;
        ASSERT_TRUE(warm.TakeTexels(p.name, p.width, p.height, taken, opaque));
        EXPECT_TRUE(taken == expected);
        const bool large = static_cast<size_t>(p.width) * p.height * 4 >= kRoom;
        EXPECT_EQ(taken.capacity(), large ? kRoom : taken.size());
    }
    // More pictures asked for: the blocks are there again once they are painted.
    warm.Prepaint({{"ui_panel", 1000, 700}});
    ASSERT_TRUE(warm.WaitIdle(kPatience));
    for (int k = 0; k < 2; ++k) EXPECT_TRUE(warm.TakeStorage(kRoom, block));
    // No room wanted: none is kept.
    warm.KeepRoom(0);
    EXPECT_FALSE(warm.TakeStorage(kRoom, block));
    EXPECT_LT(warm.HeldBytes(), kBlocksBytes);
}

// The packed form of a kept picture gives back its texels exactly: runs at
// either end, runs too short to pack, a picture of one colour, none at all.
TEST(WarmSprites, PackedTexelsUnpackToTheTexels) {
    const std::vector<std::vector<std::uint32_t>> cases = {
        {},
        {0x11223344u},
        std::vector<std::uint32_t>(5000, 0x80FF0000u),
        {1, 2, 3, 4, 5, 6, 7},
        {7, 7, 7, 1, 1, 1, 1, 2, 9, 9, 9, 9, 9},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0, 0},
    };
    for (const auto& rgbaWords : cases) {
        engine::Bitmap b;
        b.Resize(static_cast<int>(rgbaWords.size()), rgbaWords.empty() ? 0 : 1);
        b.rgba.resize(rgbaWords.size() * 4);
        if (!rgbaWords.empty()) std::memcpy(b.rgba.data(), rgbaWords.data(), b.rgba.size());
        std::vector<std::uint32_t> expected, packed, out;
        engine::ToArgb(b, expected);
        ASSERT_TRUE(WarmSprites::Pack(b, packed));
        EXPECT_TRUE(WarmSprites::Unpack(packed, expected.size(), out));
        EXPECT_EQ(out, expected);
        EXPECT_LE(packed.size(), expected.size() + 1);
        // Words that do not make the picture's texels are refused.
        if (!expected.empty()) {
            EXPECT_FALSE(WarmSprites::Unpack(packed, expected.size() + 1, out));
            EXPECT_FALSE(WarmSprites::Unpack(packed, expected.size() - 1, out));
            packed.pop_back();
            EXPECT_FALSE(WarmSprites::Unpack(packed, expected.size(), out));
        }
    }
    // A large panel keeps a small share of its size.
    engine::Bitmap panel;
    ASSERT_TRUE(Art().Render("ui_panel", 1716, 1073, panel));
    std::vector<std::uint32_t> packed;
    ASSERT_TRUE(WarmSprites::Pack(panel, packed));
    EXPECT_LT(packed.size() * 4, panel.rgba.size() / 4);
    // Asked to stay under a size it cannot keep to, it gives up.
    engine::Bitmap few;
    few.Resize(3, 1);
    for (size_t k = 0; k < few.rgba.size(); ++k) few.rgba[k] = static_cast<std::uint8_t>(k);
    EXPECT_FALSE(WarmSprites::Pack(few, packed, 3));
    EXPECT_TRUE(packed.empty());
    EXPECT_TRUE(WarmSprites::Pack(few, packed, 4));
}

class ScreensWarmUp : public views_test::ViewsApp {};

// The rehearsal of the screens builds them apart: no view joins the game, no
// message is posted, nothing is stored.
TEST_F(ScreensWarmUp, LeavesTheGameAlone) {
    Launch(1920, 1080);
    const size_t views = ui::ViewManager::viewDict.size();
    int commits = 0;
    engine::PrefStore::SetCommitHook([&](const std::string&) { ++commits; });
    scene_render::WarmScreens(*host);
    engine::PrefStore::SetCommitHook(nullptr);
    EXPECT_EQ(ui::ViewManager::viewDict.size(), views);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(commits, 0);
    EXPECT_TRUE(scene_render::Warmup().WaitIdle(kPatience));
    scene_render::Warmup().Cancel();
}

// The screens' texts are made a slice at a time until none are left; then a
// slice makes nothing, and a new warm-up (a new size) lists them again.
TEST_F(ScreensWarmUp, MakesTheScreensTextsInSlicesUntilNoneAreLeft) {
    Launch(1920, 1080);
    auto renderer = scene_render::CreateOffscreen(1920, 1080);
    ASSERT_TRUE(renderer);
    renderer->Draw(*host->Scene().canvas, true);
    const int tableTexts = renderer->Stats().textTextures;
    scene_render::WarmScreens(*host);
    ASSERT_TRUE(scene_render::TextsAheadLeft());
    int slices = 1;
    while (scene_render::MakeTextsAhead(*renderer, 2000)) ASSERT_LT(++slices, 100000);
    EXPECT_FALSE(scene_render::TextsAheadLeft());
    renderer->Draw(*host->Scene().canvas, true);
    const int made = renderer->Stats().textTextures;
    EXPECT_GT(made, tableTexts + 20);
    EXPECT_FALSE(scene_render::MakeTextsAhead(*renderer, 2000));
    renderer->Draw(*host->Scene().canvas, true);
    EXPECT_EQ(renderer->Stats().textTextures, made);
    scene_render::WarmScreens(*host);
    EXPECT_TRUE(scene_render::TextsAheadLeft());
    while (scene_render::MakeTextsAhead(*renderer, 2000)) {
    }
    scene_render::Warmup().Cancel();
}

// After a change of language the texts are listed again, in the new one;
// the artwork, the same in every language, is not painted again.
TEST_F(ScreensWarmUp, ANewLanguageListsTheTextsAgainAndLeavesTheArtworkAlone) {
    Launch(720, 1280);
    auto renderer = scene_render::CreateOffscreen(720, 1280);
    ASSERT_TRUE(renderer);
    renderer->Draw(*host->Scene().canvas, true);
    scene_render::WarmScreens(*host);
    while (scene_render::MakeTextsAhead(*renderer, 2000)) {
    }
    ASSERT_TRUE(scene_render::Warmup().WaitIdle(kPatience));
    const int painted = scene_render::Warmup().GetCounts().painted;
    renderer->Draw(*host->Scene().canvas, true);
    const int inEnglish = renderer->Stats().textTextures;
    I18NManager::Instance().SetLanguage("German");
    scene_render::ListScreenTexts(*host);
    ASSERT_TRUE(scene_render::TextsAheadLeft());
    while (scene_render::MakeTextsAhead(*renderer, 2000)) {
    }
    renderer->Draw(*host->Scene().canvas, true);
    EXPECT_GT(renderer->Stats().textTextures, inEnglish + 20);
    ASSERT_TRUE(scene_render::Warmup().WaitIdle(kPatience));
    EXPECT_EQ(scene_render::Warmup().GetCounts().painted, painted);
    scene_render::Warmup().Cancel();
}

// The developer panel's texts, its deal line in Chinese among them, are made
// ahead only once developer mode is on (listed again then); its opening then
// makes none.
TEST_F(ScreensWarmUp, TheDeveloperPanelsTextsAreMadeAheadOnlyInDeveloperMode) {
    Launch(1920, 1080);
    auto renderer = scene_render::CreateOffscreen(1920, 1080);
    ASSERT_TRUE(renderer);
    renderer->Draw(*host->Scene().canvas, true);
    auto makeAll = [&] {
        scene_render::ListScreenTexts(*host);
        while (scene_render::MakeTextsAhead(*renderer, 2000)) {
        }
        renderer->Draw(*host->Scene().canvas, true);
        return renderer->Stats().textTextures;
    };
    const int off = makeAll();
    EXPECT_EQ(makeAll(), off);
    SettingManager::SetDeveloperMode(true);
    // The table as it shows in developer mode (its frames counter).
    host->Frame();
    renderer->Draw(*host->Scene().canvas, true);
    const int table = renderer->Stats().textTextures;
    EXPECT_GE(makeAll(), table + 10);
    UIManager::Instance().Show("UIDeveloper");
    host->Frame();
    ASSERT_TRUE(renderer->Draw(*host->Scene().canvas, true));
    EXPECT_EQ(renderer->Stats().textsMade, 0);
    scene_render::Warmup().Cancel();
}

class LanguagesNames : public views_test::ViewsApp, public ::testing::WithParamInterface<const char*> {};

// In a language of Latin letters the languages list's own names in Chinese,
// Japanese and Korean are made ahead too, their face opened only for them and
// closed again; the list then opens without making any text. In Japanese
// that face is the language's own and stays open.
TEST_P(LanguagesNames, AreMadeAheadAndTheirFaceLetGoInAnotherScript) {
    const std::string language = GetParam();
    const std::string japanese = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e";  // as the list names it
    Launch(1920, 1080);
    I18NManager::Instance().SetLanguage(language);
    auto renderer = scene_render::CreateOffscreen(1920, 1080);
    ASSERT_TRUE(renderer);
    renderer->Draw(*host->Scene().canvas, true);
    scene_render::WarmScreens(*host);
    int slices = 1;
    while (scene_render::MakeTextsAhead(*renderer, 2000)) ASSERT_LT(++slices, 100000);
    ASSERT_TRUE(scene_render::Warmup().WaitIdle(kPatience));
    const bool ownScript = language == "Japanese";
    EXPECT_EQ(renderer->FontOfIsOpen(japanese, false), ownScript);
    // The table as it shows now (its winnable mark came meanwhile).
    host->Frame();
    renderer->Draw(*host->Scene().canvas, true);
    UIManager::Instance().Show("UILanguages");
    host->Frame();
    ASSERT_TRUE(renderer->Draw(*host->Scene().canvas, true));
    EXPECT_EQ(renderer->Stats().textsMade, 0);
    EXPECT_EQ(renderer->FontOfIsOpen(japanese, false), ownScript);
    scene_render::Warmup().Cancel();
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguagesNames, ::testing::Values("English", "German", "Japanese"),
                         [](const auto& param) { return std::string(param.param); });

struct ScreenCase {
    const char* screen;
    int width, height;
};

class ScreenPixels : public views_test::ViewsApp, public ::testing::WithParamInterface<ScreenCase> {};

// A screen drawn from the pictures painted ahead and the texts made ahead,
// then from the frame thread's own after every cache is dropped: the same
// pixels, and the warm-up did supply some of them.
TEST_P(ScreenPixels, AreTheSameWhoeverPaintedTheArtwork) {
    const ScreenCase& c = GetParam();
    Open(c.width, c.height);
    // Laid out in the screen's shape, as the window sets it.
    engine::PlayerPrefs::SetInt("Setting_Orientation", c.width > c.height ? 1 : 0);
    Launch(c.width, c.height);
    auto renderer = scene_render::CreateOffscreen(c.width, c.height);
    ASSERT_TRUE(renderer);
    renderer->Draw(*host->Scene().canvas, true);
    WarmSprites& warm = scene_render::Warmup();
    // The developer panel opens in developer mode only, its texts made ahead then.
    SettingManager::SetDeveloperMode(std::string(c.screen) == "UIDeveloper");
    scene_render::WarmScreens(*host);
    while (scene_render::MakeTextsAhead(*renderer, 2000)) {
    }
    ASSERT_TRUE(warm.WaitIdle(kPatience));
    const int takenBefore = warm.GetCounts().taken;
    if (std::string(c.screen) == "UITipNewTheme")
        UIManager::Instance().Show(c.screen, *PlayerManager::Instance().GetThemeList().GetTheme(3));
    else
        UIManager::Instance().Show(c.screen);
    Quiet();
    ASSERT_TRUE(renderer->Draw(*host->Scene().canvas, true));
    EXPECT_GT(warm.GetCounts().taken, takenBefore);
    const int madeWithTextsAhead = renderer->Stats().textsMade;
    engine::Bitmap ahead, now;
    ASSERT_TRUE(renderer->ReadPixels(ahead));
    warm.Cancel();
    renderer->ClearCaches();
    renderer->Draw(*host->Scene().canvas, true);
    EXPECT_LT(madeWithTextsAhead, renderer->Stats().textsMade);
    ASSERT_TRUE(renderer->ReadPixels(now));
    ASSERT_EQ(ahead.rgba.size(), now.rgba.size());
    EXPECT_TRUE(ahead.rgba == now.rgba);
}

// The felt and the cards of the theme put on next come from the warm-up,
// with the pixels the frame thread paints.
TEST_F(ScreensWarmUp, TheNextThemesTableIsPaintedAheadAlike) {
    Launch(720, 1280);
    auto renderer = scene_render::CreateOffscreen(720, 1280);
    ASSERT_TRUE(renderer);
    renderer->Draw(*host->Scene().canvas, true);
    WarmSprites& warm = scene_render::Warmup();
    scene_render::WarmScreens(*host);
    scene_render::ThemeWarmth asked;
    scene_render::WarmNextTheme(*host, asked);
    ASSERT_TRUE(warm.WaitIdle(kPatience));
    DataThemeList& themes = PlayerManager::Instance().GetThemeList();
    const std::optional<DataTheme> next = themes.NextAvailable();
    ASSERT_TRUE(next);
    ASSERT_NE(next->gameBg, themes.GetGameBg());
    const WarmSprites::Counts before = warm.GetCounts();
    themes.Selected(next->id);
    EventManager::Instance().PostMessage(MsgType::UI_Theme);
    Quiet();
    ASSERT_TRUE(renderer->Draw(*host->Scene().canvas, true));
    EXPECT_GE(warm.GetCounts().taken, before.taken + 2) << "the felt and the card back";
    EXPECT_EQ(warm.GetCounts().missed, before.missed);
    engine::Bitmap ahead, now;
    ASSERT_TRUE(renderer->ReadPixels(ahead));
    warm.Cancel();
    renderer->ClearCaches();
    renderer->Draw(*host->Scene().canvas, true);
    ASSERT_TRUE(renderer->ReadPixels(now));
    ASSERT_EQ(ahead.rgba.size(), now.rgba.size());
    EXPECT_TRUE(ahead.rgba == now.rgba);
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenPixels,
                         ::testing::Values(ScreenCase{"UITheme", 1920, 1080}, ScreenCase{"UIDaily", 1920, 1080},
                                           ScreenCase{"UITipNewTheme", 720, 1280}, ScreenCase{"UIStatistics", 720, 1280},
                                           ScreenCase{"UIOption", 720, 1280}, ScreenCase{"UIDeveloper", 1920, 1080},
                                           ScreenCase{"UIGameComplete", 1920, 1080}, ScreenCase{"UILanguages", 1920, 1080}),
                         [](const auto& param) { return std::string(param.param.screen) + "_" + std::to_string(param.param.width); });

}  // namespace
