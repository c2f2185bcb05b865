// The headless renderer in process: what a scene draws, where and in which
// order, with the game's artwork.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <tuple>
#include <nlohmann/json.hpp>

#include "support/AppRun.h"
#include "engine/scene/DrawList.h"
#include "engine/scene/SpriteSource.h"
#include "rules/Card.h"
#include "rules/Stack.h"
#include "ui/art/ArtSprites.h"

namespace {

// Pixels of two pictures of the same size that differ in any channel.
long PixelsDiffering(const engine::Bitmap& a, const engine::Bitmap& b) {
    long differ = 0;
    for (size_t k = 0; k < a.rgba.size() && k < b.rgba.size(); ++k) differ += a.rgba[k] != b.rgba[k];
    return differ;
}

using app_test::At;
using app_test::Pixel;
using app_test::Show;
using engine::Color;
using engine::Image;

struct Scene {
    engine::Canvas canvas;
    std::unique_ptr<engine::sdl::SdlRenderer> renderer;
    engine::Bitmap pixels;
    explicit Scene(int w = 400, int h = 300) {
        canvas.SetScreenSize(w, h);
        canvas.SetReferenceResolution(w, h);
        renderer = engine::sdl::SdlRenderer::CreateOffscreen(w, h);
        renderer->SetSprites(&art::ArtSprites::Instance());
    }
    Image* Flat(engine::Node* parent, Color c, float x, float y, float w, float h) {
        auto* i = parent->CreateChild<Image>("flat");
        i->color = c;
        i->size = {w, h};
        i->localPosition = {x, y, 0};
        return i;
    }
    const engine::Bitmap& Draw() {
        renderer->Draw(canvas, true);
        renderer->ReadPixels(pixels);
        return pixels;
    }
};

bool Near(Pixel p, int r, int g, int b, int tol = 3) {
    return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol;
}

TEST(SdlRendererTest, PlacesNodesByTheirWorldTransformWithYUp) {
    Scene s(400, 300);
    // Scale 2 on a 200x150 reference: one unit is two pixels.
    s.canvas.SetReferenceResolution(200, 150);
    auto* parent = s.canvas.CreateChild<engine::Node>("parent");
    parent->localPosition = {-50, 25, 0};  // left of and above the centre
    parent->localScale = {2, 1, 1};
    s.Flat(parent, {1, 0, 0, 1}, 10, 0, 10, 10);  // world x -40 .. -20, y 20 .. 30
    const auto& px = s.Draw();
    // Screen: x = 200 + wx * 2, y (down) = 150 - wy * 2: x 120 .. 160, y 90 .. 110.
    EXPECT_TRUE(Near(At(px, 150, 100), 255, 0, 0)) << Show(At(px, 150, 100));
    EXPECT_TRUE(Near(At(px, 121, 91), 255, 0, 0)) << Show(At(px, 121, 91));
    EXPECT_TRUE(Near(At(px, 118, 100), 0, 0, 0)) << "left of the rectangle: " << Show(At(px, 118, 100));
    EXPECT_TRUE(Near(At(px, 150, 112), 0, 0, 0)) << "below the rectangle: " << Show(At(px, 150, 112));
    EXPECT_TRUE(Near(At(px, 150, 200), 0, 0, 0)) << "mirrored in y: " << Show(At(px, 150, 200));
}

TEST(SdlRendererTest, DrawsInTreeOrderAndSkipsHiddenSubtrees) {
    Scene s;
    auto* a = s.Flat(&s.canvas, {1, 0, 0, 1}, 0, 0, 100, 100);
    s.Flat(a, {0, 1, 0, 1}, 0, 0, 40, 40);                  // child over its parent
    auto* later = s.Flat(&s.canvas, {0, 0, 1, 1}, 40, 0, 40, 40);  // later sibling over the first subtree
    auto* hidden = s.canvas.CreateChild<engine::Node>("hidden");
    s.Flat(hidden, {1, 1, 1, 1}, -40, 0, 30, 30);
    hidden->SetActive(false);
    s.Flat(&s.canvas, {1, 1, 0, 0}, -40, 30, 30, 30);  // fully transparent
    const auto& px = s.Draw();
    EXPECT_TRUE(Near(At(px, 200, 150), 0, 255, 0)) << Show(At(px, 200, 150));
    EXPECT_TRUE(Near(At(px, 240, 150), 0, 0, 255)) << Show(At(px, 240, 150));
    EXPECT_TRUE(Near(At(px, 160, 150), 255, 0, 0)) << Show(At(px, 160, 150));
    EXPECT_TRUE(Near(At(px, 165, 150), 255, 0, 0)) << "hidden node drawn: " << Show(At(px, 165, 150));
    EXPECT_TRUE(Near(At(px, 160, 110), 255, 0, 0)) << "transparent node drawn: " << Show(At(px, 160, 110));
    later->SetAsFirstSibling();
    const auto& px2 = s.Draw();
    EXPECT_TRUE(Near(At(px2, 230, 150), 255, 0, 0)) << "moved under its sibling: " << Show(At(px2, 230, 150));
}

TEST(SdlRendererTest, TintsSpritesAndBlendsTheirAlpha) {
    Scene s;
    auto* bg = s.Flat(&s.canvas, {0, 0, 1, 1}, 0, 0, 400, 300);
    (void)bg;
    auto* full = s.canvas.CreateChild<Image>("full", "card_immovable");
    full->size = {90, 130};
    full->localPosition = {-80, 0, 0};
    full->color = Color::FromHtml("#DC1E3C");
    auto* half = s.canvas.CreateChild<Image>("half", "card_immovable");
    half->size = {90, 130};
    half->localPosition = {80, 0, 0};
    half->color = {0, 0, 0, 0.5f};
    const auto& px = s.Draw();
    EXPECT_TRUE(Near(At(px, 120, 150), 0xDC, 0x1E, 0x3C)) << Show(At(px, 120, 150));
    EXPECT_TRUE(Near(At(px, 280, 150), 0, 0, 128, 4)) << Show(At(px, 280, 150));
}

// The renderer takes a felt painted ahead as its texels, clearing their top
// byte for a window of 32-bit pixels without alpha: as SDL converts into it.
TEST(SdlRendererTest, SdlConvertsOpaqueTexelsIntoTheWindowsFormatByClearingTheirTopByte) {
    engine::Bitmap felt;
    ASSERT_TRUE(art::ArtSprites::Instance().Render("table_bg_3", 64, 48, felt));
    std::vector<std::uint32_t> argb, converted(64 * 48);
    engine::ToArgb(felt, argb);
    ASSERT_EQ(SDL_ConvertPixels(64, 48, SDL_PIXELFORMAT_RGBA32, felt.rgba.data(), 64 * 4, SDL_PIXELFORMAT_RGB888, converted.data(),
                                64 * 4),
              0);
    long differ = 0;
    for (size_t k = 0; k < argb.size(); ++k) differ += converted[k] != (argb[k] & 0x00FFFFFFu);
    EXPECT_EQ(differ, 0);
}

// A sprite turned by quarters, or mirrored, beside its upright self (a pair
// of arrows): the same pixels as when it is drawn alone.
TEST(SdlRendererTest, ATurnedSpriteBesideItsUprightSelfLooksAsAlone) {
    struct Turn {
        float degrees;
        bool flip;
    };
    for (const Turn t : {Turn{180, false}, Turn{90, false}, Turn{0, true}, Turn{270, true}}) {
        SCOPED_TRACE(std::to_string(t.degrees) + (t.flip ? " mirrored" : ""));
        auto build = [&](Scene& s, bool withUpright) {
            s.Flat(&s.canvas, {0.9f, 0.9f, 0.85f, 1}, 0, 0, 400, 300);
            if (withUpright) {
                auto* up = s.canvas.CreateChild<Image>("up", "icon_back");
                up->size = {70, 70};
                up->localPosition = {-100, 0, 0};
                up->color = {0.18f, 0.49f, 0.2f, 1};
            }
            auto* turned = s.canvas.CreateChild<Image>("turned", "icon_back");
            turned->size = {70, 70};
            turned->localPosition = {100, 0, 0};
            turned->localRotation = t.degrees;
            if (t.flip) turned->localScale = {1, -1, 1};
            turned->color = {0.18f, 0.49f, 0.2f, 0.3f};
        };
        Scene pair, alone;
        build(pair, true);
        build(alone, false);
        const engine::Bitmap& a = pair.Draw();
        const engine::Bitmap& b = alone.Draw();
        long differ = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 200; x < 400; ++x) {
                const Pixel p = At(a, x, y), q = At(b, x, y);
                differ += p.r != q.r || p.g != q.g || p.b != q.b;
            }
        EXPECT_EQ(differ, 0);
    }
}

// A dimming veil over part of the table: the colours beneath darkened by its
// alpha, the picture left opaque, and nothing outside the veil touched.
TEST(SdlRendererTest, BlendsATranslucentFlatVeilOverWhatLiesBeneath) {
    Scene s;
    s.Flat(&s.canvas, {0, 0.4f, 1, 1}, 0, 0, 400, 300);
    s.Flat(&s.canvas, {0, 0, 0, 0.55f}, -100, 0, 200, 300);  // x 0 .. 200
    s.Flat(&s.canvas, {1, 1, 1, 0.5f}, 100, 0, 200, 300);    // x 200 .. 400
    const auto& px = s.Draw();
    const Pixel dark = At(px, 100, 150), light = At(px, 300, 150);
    EXPECT_TRUE(Near(dark, 0, 46, 115, 2)) << Show(dark);
    EXPECT_TRUE(Near(light, 128, 179, 255, 2)) << Show(light);
    EXPECT_EQ(dark.a, 255);
    EXPECT_EQ(light.a, 255);
}

// A veil is blended several pixels a step and the rest of a row one by one:
// over one colour every veiled pixel comes out the same, whatever its column
// and however wide the veil.
TEST(SdlRendererTest, AVeilGivesTheSamePixelInEveryColumn) {
    for (float width : {1.f, 3.f, 7.f, 8.f, 13.f, 37.f, 64.f, 399.f}) {
        SCOPED_TRACE(width);
        Scene s;
        s.Flat(&s.canvas, {0.04f, 0.78f, 0.35f, 1}, 0, 0, 400, 300);
        for (float alpha : {0.02f, 0.5f, 0.93f})
            s.Flat(&s.canvas, {0.9f, 0.5f, 0.1f, alpha}, -200 + 1 + width * 0.5f, 0, width, 300);
        const auto& px = s.Draw();
        const Pixel first = At(px, 1.5f, 150);
        int differ = 0;
        for (int x = 1; x < 1 + static_cast<int>(width); ++x)
            for (int y : {0, 149, 299}) {
                const Pixel p = At(px, x + 0.5f, static_cast<float>(y) + 0.5f);
                differ += p.r != first.r || p.g != first.g || p.b != first.b || p.a != first.a;
            }
        EXPECT_EQ(differ, 0) << Show(first);
        EXPECT_FALSE(Near(first, 10, 199, 89, 2)) << "veiled: " << Show(first);
    }
}

// A box popping up is drawn from the pictures of its size at rest, stretched:
// one picture for every size it passes through, placed where the scale puts it.
TEST(SdlRendererTest, ABoxScaledByItsAnimationIsDrawnFromItsPictureAtRest) {
    Scene s;
    s.Flat(&s.canvas, {0, 0, 1, 1}, 0, 0, 400, 300);
    auto* box = s.canvas.CreateChild<engine::Node>("box");
    box->scaleIsAnimated = true;
    auto* panel = box->CreateChild<Image>("panel", "ui_rect_round");
    panel->size = {200, 160};
    panel->color = {1, 0, 0, 1};
    int most = 0;
    for (float scale : {0.2f, 0.4f, 0.6f, 0.8f, 1.08f, 1.f}) {
        box->localScale = {scale, scale, 1};
        s.Draw();
        most = std::max(most, s.renderer->Stats().spriteTextures);
    }
    EXPECT_EQ(most, 1);
    box->localScale = {0.5f, 0.5f, 1};
    const auto& px = s.Draw();
    // 100 x 80 pixels around the centre.
    EXPECT_TRUE(Near(At(px, 200, 150), 255, 0, 0)) << Show(At(px, 200, 150));
    EXPECT_TRUE(Near(At(px, 245, 150), 255, 0, 0)) << Show(At(px, 245, 150));
    EXPECT_TRUE(Near(At(px, 260, 150), 0, 0, 255)) << Show(At(px, 260, 150));
    EXPECT_TRUE(Near(At(px, 200, 200), 0, 0, 255)) << Show(At(px, 200, 200));
}

// Stretched by the renderer's own rows, a box popping up shows the texels
// SDL's scaled blit shows, blended as SDL blends them, at sizes below and
// above its size at rest.
TEST(SdlRendererTest, AScaledBoxLooksAsSdlStretchesIt) {
    Scene own(400, 300), sdl(400, 300);
    sdl.renderer->SetOwnBlitting(false);
    auto build = [](Scene& sc) {
        sc.Flat(&sc.canvas, {0, 0.4f, 1, 1}, 0, 0, 400, 300);
        auto* box = sc.canvas.CreateChild<engine::Node>("box");
        box->scaleIsAnimated = true;
        for (auto [sprite, color, w, h, x] : {std::tuple{"ui_panel", Color{1, 1, 1, 1}, 260.f, 180.f, 0.f},
                                              std::tuple{"icon_star", Color{1, 0.8f, 0, 0.6f}, 60.f, 60.f, -50.f},
                                              std::tuple{"ui_rect_round", Color{0.2f, 0.7f, 0.3f, 1}, 90.f, 40.f, 60.f}}) {
            auto* i = box->CreateChild<Image>("part", sprite);
            i->size = {w, h};
            i->color = color;
            i->localPosition = {x, 0, 0};
        }
        return box;
    };
    engine::Node* a = build(own);
    engine::Node* b = build(sdl);
    for (float scale : {0.37f, 0.6f, 0.83f, 1.08f}) {
        SCOPED_TRACE(scale);
        a->localScale = b->localScale = {scale, scale, 1};
        own.Draw();
        sdl.Draw();
        ASSERT_EQ(own.pixels.rgba.size(), sdl.pixels.rgba.size());
        int worst = 0;
        for (size_t k = 0; k < own.pixels.rgba.size(); ++k)
            worst = std::max(worst, std::abs(int(own.pixels.rgba[k]) - int(sdl.pixels.rgba[k])));
        EXPECT_LE(worst, 2);
    }
}

// A panel that slides as one piece is drawn from one picture of it while it
// moves with nothing in it changed, and that picture looks as the panel drawn
// item by item; a change inside it while it moves is drawn item by item.
TEST(SdlRendererTest, APanelMovingAsOneIsDrawnFromItsPictureAndLooksTheSame) {
    Scene s, reference;
    auto build = [](Scene& sc) {
        sc.Flat(&sc.canvas, {0, 0.4f, 1, 1}, 0, 0, 400, 300);
        auto* panel = sc.canvas.CreateChild<Image>("panel", "ui_panel");
        panel->size = {220, 160};
        panel->movesAsOne = true;
        sc.Flat(panel, {0.9f, 0.1f, 0.1f, 1}, -40, 20, 60, 30);
        sc.Flat(panel, {0, 0, 0, 0.5f}, 40, -30, 50, 40);
        auto* icon = panel->CreateChild<Image>("icon", "icon_star");
        icon->size = {40, 40};
        icon->color = {1, 0.8f, 0, 1};
        // An arrow turned to point the other way.
        auto* arrow = panel->CreateChild<Image>("arrow", "icon_back");
        arrow->size = {30, 30};
        arrow->localPosition = {80, 50, 0};
        arrow->localRotation = 180;
        arrow->color = {0.1f, 0.5f, 0.2f, 1};
        return panel;
    };
    engine::Node* panel = build(s);
    engine::Node* same = build(reference);
    panel->localPosition.x = -60;
    s.renderer->Draw(s.canvas);
    const int items = s.renderer->Stats().drawn;
    for (float x : {-45.f, -30.5f, -10.25f, 0.f}) {
        SCOPED_TRACE(x);
        panel->localPosition.x = x;
        same->localPosition.x = x;
        s.renderer->Invalidate();  // one pass over the whole picture, as a large move makes
        ASSERT_TRUE(s.renderer->Draw(s.canvas));
        // The first step paints the picture; the later ones only copy it.
        if (x != -45.f) {
            EXPECT_LT(s.renderer->Stats().drawn, items);
        }
        engine::Bitmap moving;
        s.renderer->ReadPixels(moving);
        const auto& still = reference.Draw();
        int worst = 0;
        for (int y = 0; y < 300; y += 3)
            for (int px = 0; px < 400; px += 3) {
                const Pixel a = At(moving, px, y), b = At(still, px, y);
                // Edges may fall a pixel apart while it moves; colours do not change.
                if (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24) {
                    const Pixel l = At(still, px - 1, y), r = At(still, px + 1, y);
                    const bool edge = std::abs(l.r - r.r) + std::abs(l.g - r.g) + std::abs(l.b - r.b) > 24;
                    if (!edge) worst = std::max(worst, std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b));
                }
            }
        EXPECT_EQ(worst, 0);
    }
    // A change inside while it moves.
    panel->Children().front()->localPosition.x += 5;
    panel->localPosition.x += 10;
    s.renderer->Invalidate();
    ASSERT_TRUE(s.renderer->Draw(s.canvas));
    EXPECT_EQ(s.renderer->Stats().drawn, items);
}

TEST(SdlRendererTest, SkipsAFrameEqualToTheLastOne) {
    Scene s;
    auto* n = s.Flat(&s.canvas, {1, 0, 0, 1}, 0, 0, 20, 20);
    EXPECT_TRUE(s.renderer->Draw(s.canvas));
    EXPECT_FALSE(s.renderer->Draw(s.canvas));
    n->localPosition.x += 1;
    EXPECT_TRUE(s.renderer->Draw(s.canvas));
    n->color.g = 0.5f;
    EXPECT_TRUE(s.renderer->Draw(s.canvas));
    EXPECT_FALSE(s.renderer->Draw(s.canvas));
}

TEST(SdlRendererTest, DrawsTextInItsColour) {
    if (engine::sdl::DefaultFont("Score", true).file.empty()) GTEST_SKIP() << "no DejaVu font installed";
    Scene s;
    auto* t = s.canvas.CreateChild<engine::Text>("t", "Score 120");
    t->fontSize = 40;
    t->color = {1, 1, 0, 1};
    t->bold = true;
    s.Draw();
    int yellow = 0, elsewhere = 0;
    for (int y = 0; y < s.pixels.height; ++y)
        for (int x = 0; x < s.pixels.width; ++x) {
            Pixel p = At(s.pixels, static_cast<float>(x), static_cast<float>(y));
            if (p.r > 200 && p.g > 200 && p.b < 60) (std::abs(x - 200) < 120 && std::abs(y - 150) < 30 ? yellow : elsewhere)++;
        }
    EXPECT_GT(yellow, 200);
    EXPECT_EQ(elsewhere, 0);
}

// A text scaled to naught (a row growing in from nothing: on either axis by
// its animation, in height by any scale) shows nothing and makes no picture;
// at any other scale it shows.
TEST(SdlRendererTest, ATextScaledToNothingShowsNothing) {
    if (engine::sdl::DefaultFont("Play", false).file.empty()) GTEST_SKIP() << "no DejaVu font installed";
    struct Case {
        float sx, sy;
        bool animated, shows;
    };
    for (const Case c : {Case{0, 0, true, false}, Case{0, 1, true, false}, Case{1, 0, true, false}, Case{0, 0, false, false},
                         Case{1, 0, false, false}, Case{0.5f, 0.5f, true, true}, Case{1, 1, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.sx << "x" << c.sy << (c.animated ? " animated" : ""));
        Scene s;
        s.Flat(&s.canvas, {0, 0, 1, 1}, 0, 0, 400, 300);
        auto* row = s.canvas.CreateChild<engine::Node>("row");
        row->scaleIsAnimated = c.animated;
        row->localScale = {c.sx, c.sy, 1};
        auto* t = row->CreateChild<engine::Text>("t", "New Game");
        t->size = {300, 60};
        t->fontSize = 40;
        s.Draw();
        int lit = 0;
        for (size_t k = 0; k < s.pixels.rgba.size(); k += 4) lit += s.pixels.rgba[k] > 0 || s.pixels.rgba[k + 1] > 0;
        EXPECT_EQ(lit > 0, c.shows) << lit;
        EXPECT_EQ(s.renderer->Stats().textTextures > 0, c.shows);
    }
}

// A text made ahead from its place in the draw list is the one the frame
// drawing it would make: the frame finds it made and the pixels are those of
// a renderer that made it itself. One line, wrapped into its box, shrunk to
// fit, bold and aligned, and on an output larger than the canvas.
struct AheadCase {
    const char* name;
    const char* text;
    float fontSize, w, h;
    bool bold;
    engine::TextAlign align;
    int outputScale;
};
class TextAheadTest : public testing::TestWithParam<AheadCase> {};

TEST_P(TextAheadTest, IsTheTextTheFrameMakes) {
    if (engine::sdl::DefaultFont("Score", false).file.empty()) GTEST_SKIP() << "no DejaVu font installed";
    const AheadCase& c = GetParam();
    auto scene = [&](engine::Canvas& canvas) {
        canvas.SetScreenSize(400, 300);
        canvas.SetReferenceResolution(400, 300);
        auto* t = canvas.CreateChild<engine::Text>("t", c.text);
        t->fontSize = c.fontSize;
        t->size = {c.w, c.h};
        t->bold = c.bold;
        t->align = c.align;
        t->localPosition = {10, -5, 0};
    };
    engine::Canvas canvas;
    scene(canvas);
    std::vector<engine::DrawItem> items;
    engine::BuildDrawList(canvas, items);
    ASSERT_EQ(items.size(), 1u);
    const engine::DrawItem& it = items[0];
    auto ahead = engine::sdl::SdlRenderer::CreateOffscreen(400 * c.outputScale, 300 * c.outputScale);
    auto cold = engine::sdl::SdlRenderer::CreateOffscreen(400 * c.outputScale, 300 * c.outputScale);
    ASSERT_TRUE(ahead && cold);
    EXPECT_TRUE(ahead->MakeTextAhead(it.text->text, it.text->bold, it.text->align, it.fontPx, it.w, it.h, 400, 300));
    EXPECT_FALSE(ahead->MakeTextAhead(it.text->text, it.text->bold, it.text->align, it.fontPx, it.w, it.h, 400, 300));
    ASSERT_TRUE(ahead->Draw(canvas, true));
    EXPECT_EQ(ahead->Stats().textsMade, 0);
    ASSERT_TRUE(cold->Draw(canvas, true));
    EXPECT_EQ(cold->Stats().textsMade, 1);
    engine::Bitmap a, b;
    ASSERT_TRUE(ahead->ReadPixels(a) && cold->ReadPixels(b));
    EXPECT_TRUE(a.rgba == b.rgba);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextAheadTest,
    testing::Values(AheadCase{"OneLine", "Best score", 28, 300, 40, false, engine::TextAlign::Center, 1},
                    AheadCase{"Wrapped", "A tip that takes more than one line here", 24, 150, 120, false, engine::TextAlign::Left, 1},
                    AheadCase{"Shrunk", "Congratulations!", 60, 180, 50, true, engine::TextAlign::Center, 1},
                    AheadCase{"BoldRight", "Moves 120", 30, 260, 45, true, engine::TextAlign::Right, 1},
                    AheadCase{"LargerOutput", "Statistics", 33, 210.3f, 45.5f, false, engine::TextAlign::Center, 2}),
    [](const auto& p) { return std::string(p.param.name); });

// A text made ahead stays made until drawn, however many other texts come and
// go meanwhile; released, it ages out like any other.
TEST(SdlRendererTest, ATextMadeAheadOutlastsTheCachesTrimmingUntilReleased) {
    if (engine::sdl::DefaultFont("Score", false).file.empty()) GTEST_SKIP() << "no DejaVu font installed";
    for (bool release : {false, true}) {
        SCOPED_TRACE(release ? "released" : "held");
        Scene s;
        auto* t = s.canvas.CreateChild<engine::Text>("t", "Play again");
        t->fontSize = 30;
        t->size = {250, 40};
        std::vector<engine::DrawItem> items;
        engine::BuildDrawList(s.canvas, items);
        ASSERT_EQ(items.size(), 1u);
        ASSERT_TRUE(s.renderer->MakeTextAhead(t->text, false, t->align, items[0].fontPx, items[0].w, items[0].h, 400, 300));
        if (release) s.renderer->ReleaseTextsAhead();
        // Far more other texts than the cache keeps, each drawn once.
        t->SetActive(false);
        engine::Node* others = s.canvas.CreateChild<engine::Node>("others");
        for (int k = 0; k < 400; ++k) {
            auto* o = others->CreateChild<engine::Text>("o", std::to_string(k));
            o->fontSize = 10;
            o->size = {40, 12};
        }
        s.renderer->Draw(s.canvas, true);
        EXPECT_EQ(s.renderer->Stats().textsMade, 400);
        others->SetActive(false);
        t->SetActive(true);
        s.renderer->Draw(s.canvas, true);
        EXPECT_EQ(s.renderer->Stats().textsMade, release ? 1 : 0);
    }
}

// A card of the game's own template, composed by its face rules.
struct CardCase {
    int rank, color, style;
    bool up;
};
class SdlRendererCardTest : public testing::TestWithParam<CardCase> {};

TEST_P(SdlRendererCardTest, ShowsItsSignsInTheSuitColourOrItsBack) {
    const CardCase& cc = GetParam();
    Scene s(300, 300);
    s.Flat(&s.canvas, Color::FromHtml("#1E6B40"), 0, 0, 300, 300);
    Card* card = Card::Create(&s.canvas);
    card->localScale = {2, 2, 1};  // 180 x 260 pixels around the centre
    card->Set(0, cc.rank, cc.color, cc.style);
    card->Flip(cc.up, false);
    const auto& px = s.Draw();
    // Rank sign: its box is 60 x 68 px, centred at (-54, 88) from the card's centre.
    int ink = 0, red = 0;
    for (int y = 150 - 88 - 30; y < 150 - 88 + 30; ++y)
        for (int x = 150 - 54 - 26; x < 150 - 54 + 26; ++x) {
            Pixel p = At(px, static_cast<float>(x), static_cast<float>(y));
            if (p.r < 60 && p.g < 60 && p.b < 80) ++ink;
            if (p.r > 180 && p.g < 80 && p.b < 100) ++red;
        }
    Pixel paper = At(px, 150 - 84, 150 + 120);
    if (!cc.up) {
        EXPECT_TRUE(app_test::IsBlueBack(At(px, 150, 150 + 100))) << Show(At(px, 150, 150 + 100));
        EXPECT_EQ(ink + red, 0) << "face signs show through the back";
        return;
    }
    EXPECT_TRUE(app_test::IsPaper(paper)) << Show(paper);
    if (cc.color % 2 == 1) {
        EXPECT_GT(ink, 150);
        EXPECT_EQ(red, 0);
    } else {
        EXPECT_GT(red, 150);
        EXPECT_EQ(ink, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cards, SdlRendererCardTest,
                         testing::Values(CardCase{1, 1, 1, true}, CardCase{10, 2, 1, true}, CardCase{7, 3, 2, true},
                                         CardCase{12, 4, 2, true}, CardCase{13, 1, 2, true}, CardCase{11, 2, 1, true},
                                         CardCase{5, 2, 1, false}));

TEST(SdlRendererTest, EmptyPileShowsItsPlaceholderOnTheTable) {
    Scene s(300, 300);
    auto* bg = s.canvas.CreateChild<Image>("bg", "table_bg_1");
    (void)bg;
    Stack* stack = Stack::Create(&s.canvas);
    stack->localScale = {2, 2, 1};
    s.Draw();
    engine::Bitmap with = s.pixels;
    stack->SetBgImageActive(false);
    s.Draw();
    const engine::Bitmap& without = s.pixels;
    auto luma = [](const engine::Bitmap& b, int x0, int y0, int x1, int y1) {
        double sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                auto p = At(b, static_cast<float>(x), static_cast<float>(y));
                sum += p.r + p.g + p.b;
            }
        return sum / ((x1 - x0) * (y1 - y0));
    };
    // Inside the pile's 180 x 260 rectangle the placeholder lightens the felt; outside nothing changes.
    EXPECT_GT(luma(with, 70, 30, 230, 270), luma(without, 70, 30, 230, 270) + 15);
    EXPECT_NEAR(luma(with, 0, 0, 50, 300), luma(without, 0, 0, 50, 300), 0.01);
    EXPECT_TRUE(app_test::IsFelt(At(without, 150, 150)));
}

TEST(SdlRendererTest, TableBackgroundCoversTheScreenWhateverItsRectangle) {
    Scene s(320, 200);
    s.canvas.CreateChild<Image>("bg", "table_bg_3");  // size zero, as the game creates it
    const auto& px = s.Draw();
    for (auto [x, y] : {std::pair{1, 1}, {318, 1}, {1, 198}, {318, 198}, {160, 100}}) {
        Pixel p = At(px, static_cast<float>(x), static_cast<float>(y));
        EXPECT_GT(p.r, p.g + 20) << "burgundy felt at " << x << "," << y << ": " << Show(p);
    }
}

// A card over the middle of the screen, where the background's own (empty)
// rectangle lies, hides only what it covers of the table.
TEST(SdlRendererTest, ACardOverTheMiddleLeavesTheTableAround) {
    Scene s(320, 200);
    s.canvas.CreateChild<Image>("bg", "table_bg_3");
    auto* card = s.canvas.CreateChild<Image>("card", "card_front");
    card->size = {60, 84};
    const auto& px = s.Draw();
    for (auto [x, y] : {std::pair{1, 1}, {318, 198}, {100, 100}, {220, 100}}) {
        Pixel p = At(px, static_cast<float>(x), static_cast<float>(y));
        EXPECT_GT(p.r, p.g + 20) << "burgundy felt at " << x << "," << y << ": " << Show(p);
    }
    EXPECT_TRUE(Near(At(px, 160, 100), 255, 255, 255, 40)) << Show(At(px, 160, 100));
}

// The renderer blits and blends sprites into its software target itself; the
// pixels are SDL's own, bit for bit, whatever the alpha, in a full picture and
// in a repaint of the part that changed.
TEST(SdlRendererTest, OwnBlittingGivesSdlsPixels) {
    struct Part {
        const char* sprite;  // empty: a flat rectangle
        Color color;
        float x, y, w, h;
    };
    const Part parts[] = {
        {"table_bg_2", {1, 1, 1, 1}, 0, 0, 0, 0},
        {"", {0.1f, 0.2f, 0.3f, 1}, -150, 100, 90, 60},       // opaque flat
        {"", {0.9f, 0.5f, 0.1f, 0.5f}, -120, 80, 250, 90},    // a veil over it
        {"", {1, 1, 1, 0.004f}, 0, 0, 400, 300},              // all but clear
        {"card_shadow", {1, 1, 1, 1}, -40, -20, 110, 150},
        {"card_front", {1, 1, 1, 1}, -40, -20, 100, 140},     // rounded corners over the shadow
        {"card_back_2", {0.6f, 0.6f, 0.6f, 0.8f}, 30, -40, 100, 140},
        {"ui_rect_round", {1, 1, 1, 0.93f}, 120, 60, 170, 70},
        {"", {0, 0, 0, 0.6f}, 190, -120, 77, 33},             // cut by the screen's edge
        {"ui_panel", {1, 1, 1, 1}, 70, -70, 210, 120},        // a body of one colour in a rim
        {"ui_rect_round", {0.2f, 0.3f, 0.9f, 0.55f}, -70, 90, 200, 100},  // a translucent box of one colour
    };
    auto build = [&](Scene& s) {
        std::vector<Image*> nodes;
        for (const Part& p : parts) {
            Image* i = *p.sprite ? s.canvas.CreateChild<Image>(p.sprite, p.sprite) : s.Flat(&s.canvas, p.color, p.x, p.y, p.w, p.h);
            i->color = p.color;
            i->size = {p.w, p.h};
            i->localPosition = {p.x, p.y, 0};
            nodes.push_back(i);
        }
        return nodes;
    };
    Scene own(400, 300), sdl(400, 300);
    sdl.renderer->SetOwnBlitting(false);
    std::vector<Image*> a = build(own), b = build(sdl);
    auto same = [&](const char* what) {
        own.renderer->ReadPixels(own.pixels);
        sdl.renderer->ReadPixels(sdl.pixels);
        ASSERT_EQ(own.pixels.rgba.size(), sdl.pixels.rgba.size());
        EXPECT_EQ(PixelsDiffering(own.pixels, sdl.pixels), 0) << what;
    };
    own.renderer->Draw(own.canvas, true);
    sdl.renderer->Draw(sdl.canvas, true);
    same("full picture");
    // A card moved: only where it was and is now is repainted.
    for (auto* nodes : {&a, &b}) (*nodes)[6]->localPosition = {60, -10, 0};
    own.renderer->Draw(own.canvas);
    sdl.renderer->Draw(sdl.canvas);
    EXPECT_LT(own.renderer->Stats().repaintedPixels, 400 * 300 / 2);
    same("partial repaint");
}

// The picture of a panel sliding as one is painted by the renderer itself on
// a software target (sprites, veils, solid fills and texts in their colours):
// each step of the slide has SDL's pixels, bit for bit, as when SDL paints it.
TEST(SdlRendererTest, APanelsOwnPictureGivesSdlsPixels) {
    const bool fonts = !engine::sdl::DefaultFont("Apply", true).file.empty();
    auto build = [&](Scene& s) {
        s.canvas.CreateChild<Image>("bg", "table_bg_1");
        auto* panel = s.canvas.CreateChild<Image>("panel", "ui_panel");
        panel->size = {260, 200};
        panel->movesAsOne = true;
        s.Flat(panel, {0.2f, 0.3f, 0.9f, 1}, -60, 40, 70, 30);       // solid
        s.Flat(panel, {0, 0, 0, 0.45f}, 50, -20, 80, 50);            // a veil
        auto* button = panel->CreateChild<Image>("button", "ui_button");
        button->size = {120, 40};
        button->localPosition = {0, -60, 0};
        button->color = {0.18f, 0.49f, 0.2f, 1};
        auto* star = panel->CreateChild<Image>("star", "icon_star");
        star->size = {36, 36};
        star->localPosition = {80, 60, 0};
        star->color = {1, 0.8f, 0, 0.9f};
        if (fonts) {
            auto* t = button->CreateChild<engine::Text>("caption", "Apply");
            t->fontSize = 24;
            t->size = {110, 34};
            t->color = {1, 1, 1, 0.95f};
            auto* title = panel->CreateChild<engine::Text>("title", "Choose a Theme");
            title->fontSize = 22;
            title->size = {220, 30};
            title->localPosition = {0, 80, 0};
            title->color = {0.13f, 0.19f, 0.25f, 1};
            // Unmodulated, and tinted and faded at once.
            auto* plain = panel->CreateChild<engine::Text>("plain", "Best 1234");
            plain->fontSize = 20;
            plain->size = {120, 28};
            plain->localPosition = {-60, 10, 0};
            auto* faded = panel->CreateChild<engine::Text>("faded", "Wins 56%");
            faded->fontSize = 26;
            faded->bold = true;
            faded->size = {130, 34};
            faded->localPosition = {55, 15, 0};
            faded->color = {0.9f, 0.4f, 0.1f, 0.6f};
        }
        return panel;
    };
    Scene own(400, 300), sdl(400, 300);
    sdl.renderer->SetOwnBlitting(false);
    engine::Node* a = build(own);
    engine::Node* b = build(sdl);
    for (auto* p : {a, b}) p->localPosition.x = -150;
    own.renderer->Draw(own.canvas, true);
    sdl.renderer->Draw(sdl.canvas, true);
    const int items = own.renderer->Stats().drawn;
    for (float x : {-120.f, -77.5f, -30.25f, 0.f}) {
        SCOPED_TRACE(x);
        for (auto* p : {a, b}) p->localPosition.x = x;
        ASSERT_TRUE(own.renderer->Draw(own.canvas));
        ASSERT_TRUE(sdl.renderer->Draw(sdl.canvas));
        // The first step paints the picture; the later ones copy it.
        if (x != -120.f) {
            EXPECT_LT(own.renderer->Stats().drawn, items);
        }
        own.renderer->ReadPixels(own.pixels);
        sdl.renderer->ReadPixels(sdl.pixels);
        ASSERT_EQ(own.pixels.rgba.size(), sdl.pixels.rgba.size());
        EXPECT_EQ(PixelsDiffering(own.pixels, sdl.pixels), 0);
    }
}

// Texels painted ahead come in a larger block, every page of it mapped: the
// pages past them go back to the system once a frame makes nothing new (not
// in the frame that took them, a heavy one), and the sprite stays as painted.
TEST(SdlRendererTest, TheUnusedPagesOfATakenBlockGoBackOnceAFrameMakesNothing) {
    struct Ahead : engine::SpriteSource {
        const engine::SpriteSource& art = art::ArtSprites::Instance();
        mutable const std::uint32_t* block = nullptr;
        mutable size_t used = 0, capacity = 0;
        bool Has(const std::string& n) const override { return art.Has(n); }
        engine::SpriteFit Fit(const std::string& n) const override { return art.Fit(n); }
        bool IsOpaque(const std::string& n) const override { return art.IsOpaque(n); }
        bool Render(const std::string& n, int w, int h, engine::Bitmap& out) const override { return art.Render(n, w, h, out); }
        bool TakeTexels(const std::string& n, int w, int h, std::vector<std::uint32_t>& out, engine::PixelBlock& opaque) const override {
            if (n != "ui_panel" || block) return false;
            engine::Bitmap b;
            if (!art.Render(n, w, h, b)) return false;
            std::vector<std::uint32_t> texels;
            engine::ToArgb(b, texels);
            out.assign(texels.size() + (4 << 20), 0x5AC3E7F1u);  // every page written
            out.resize(texels.size());
            std::copy(texels.begin(), texels.end(), out.begin());
            opaque = engine::OpaqueBlockOf(b);
            block = out.data(), used = out.size(), capacity = out.capacity();
            return true;
        }
    };
    // The pages wholly past the texels that are mapped.
    auto mappedPast = [](const Ahead& a) {
        const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(a.block + a.used) + page - 1) / page * page;
        const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(a.block + a.capacity) / page * page;
        std::vector<unsigned char> in((to - from) / page);
        if (mincore(reinterpret_cast<void*>(from), to - from, in.data()) != 0) return size_t{0};
        return static_cast<size_t>(std::count_if(in.begin(), in.end(), [](unsigned char c) { return c & 1; }));
    };
    const struct {
        const char* what;
        float panelX;  // the next frame's
    } cases[] = {{"nothing changed", 0}, {"the panel moved", 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Ahead ahead;
        Scene own, painted;
        own.renderer->SetSprites(&ahead);
        for (Scene* s : {&own, &painted}) {
            s->canvas.CreateChild<Image>("bg", "table_bg_1");
            auto* panel = s->canvas.CreateChild<Image>("panel", "ui_panel");
            panel->size = {260, 200};
        }
        own.Draw();
        ASSERT_NE(ahead.block, nullptr);
        EXPECT_GT(mappedPast(ahead), size_t{512});  // the frame that took them kept them
        for (Scene* s : {&own, &painted}) s->canvas.FindByName("panel")->localPosition.x = c.panelX;
        own.renderer->Draw(own.canvas);
        EXPECT_EQ(mappedPast(ahead), size_t{0});
        own.Draw();
        painted.Draw();
        EXPECT_TRUE(own.pixels.rgba == painted.pixels.rgba);
    }
}

// Storage for a large picture may come with anything in it (made ahead by
// the sprite source, or kept from the picture that went before): a panel
// painted into such storage as it slides, painted again when what it holds
// changes, and the table kept beneath its veil all look as SDL paints them.
TEST(SdlRendererTest, PicturesPaintedIntoStorageUsedBeforeLookTheSame) {
    struct Junk : engine::SpriteSource {
        const engine::SpriteSource& art = art::ArtSprites::Instance();
        mutable int handed = 0;
        bool Has(const std::string& n) const override { return art.Has(n); }
        engine::SpriteFit Fit(const std::string& n) const override { return art.Fit(n); }
        bool IsOpaque(const std::string& n) const override { return art.IsOpaque(n); }
        bool Render(const std::string& n, int w, int h, engine::Bitmap& out) const override { return art.Render(n, w, h, out); }
        bool TakeStorage(size_t texels, std::vector<std::uint32_t>& out) const override {
            out.assign(texels + 77, 0x5AC3E7F1u);
            ++handed;
            return true;
        }
    } junk;
    struct Built {
        engine::Node* veil;
        engine::Node* panel;
        engine::Node* star;
    };
    auto build = [&](Scene& s) {
        s.canvas.CreateChild<Image>("bg", "table_bg_1");
        auto* card = s.canvas.CreateChild<Image>("card", "card_front");
        card->size = {60, 84};
        card->localPosition = {-150, 80, 0};
        Built b;
        b.veil = s.Flat(&s.canvas, {0, 0, 0, 0.5f}, 0, 0, 400, 300);
        auto* panel = s.canvas.CreateChild<Image>("panel", "ui_panel");
        panel->size = {260, 200};
        panel->movesAsOne = true;
        s.Flat(panel, {0, 0, 0, 0.45f}, 50, -20, 80, 50);
        auto* star = panel->CreateChild<Image>("star", "icon_star");
        star->size = {36, 36};
        star->color = {1, 0.8f, 0, 0.9f};
        b.panel = panel, b.star = star;
        return b;
    };
    Scene own(400, 300), sdl(400, 300);
    own.renderer->SetSprites(&junk);
    sdl.renderer->SetOwnBlitting(false);
    const Built a = build(own), b = build(sdl);
    const struct {
        const char* what;
        std::function<void(const Built&)> change;
        bool beneath = false;  // drawn from the table kept beneath
    } steps[] = {
        {"slides in", [](const Built& x) { x.panel->localPosition.x = -150; }},
        {"slides on", [](const Built& x) { x.panel->localPosition.x = -100; }},
        {"slides on", [](const Built& x) { x.panel->localPosition.x = -60.5f; }},
        {"changes as it slides", [](const Built& x) { x.panel->localPosition.x = -40, x.star->localPosition.x = 30; }},
        {"slides on, painted anew", [](const Built& x) { x.panel->localPosition.x = -20; }},
        {"slides on", [](const Built& x) { x.panel->localPosition.x = 0; }},
        {"at rest, the table kept beneath", [](const Built&) {}},
        {"drawn from the table kept", [](const Built&) {}, true},
        {"drawn from it again", [](const Built&) {}, true},
        {"gone", [](const Built& x) { x.veil->SetActive(false), x.panel->SetActive(false); }},
        {"back", [](const Built& x) { x.veil->SetActive(true), x.panel->SetActive(true), x.panel->localPosition.x = -150; }},
        {"slides in again", [](const Built& x) { x.panel->localPosition.x = -90; }},
        {"slides on again", [](const Built& x) { x.panel->localPosition.x = -30; }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(a);
        step.change(b);
        // Whole repaints, as a large move makes.
        own.renderer->Invalidate();
        sdl.renderer->Invalidate();
        ASSERT_TRUE(own.renderer->Draw(own.canvas));
        ASSERT_TRUE(sdl.renderer->Draw(sdl.canvas));
        EXPECT_EQ(own.renderer->Stats().beneath > 0, step.beneath);
        own.renderer->ReadPixels(own.pixels);
        sdl.renderer->ReadPixels(sdl.pixels);
        ASSERT_EQ(own.pixels.rgba.size(), sdl.pixels.rgba.size());
        EXPECT_EQ(PixelsDiffering(own.pixels, sdl.pixels), 0);
    }
    EXPECT_GT(junk.handed, 0);
}

}  // namespace

// Beneath a dialog the table is drawn from one kept picture while nothing
// there changes; every change beneath, and every move of what hides part of
// it, shows as in a picture drawn afresh.
TEST(SdlRendererTest, TheTableBeneathADialogIsKeptAsOnePictureAndChangesShow) {
    Scene s(400, 300);
    auto* bg = s.canvas.CreateChild<Image>("bg", "table_bg_1");
    auto* card = s.canvas.CreateChild<Image>("card", "card_front");
    card->size = {60, 84};
    card->localPosition = {-150, 80, 0};
    auto* hidden = s.canvas.CreateChild<Image>("hidden", "card_back_1");
    hidden->size = {60, 84};
    hidden->localPosition = {0, 0, 0};  // under the panel
    s.Flat(&s.canvas, {0.2f, 0.7f, 0.3f, 1}, 150, -110, 40, 30);  // an opaque flat
    auto* veil = s.Flat(&s.canvas, {0, 0, 0, 0.55f}, 0, 0, 400, 400);
    auto* panel = s.canvas.CreateChild<Image>("panel", "ui_panel");
    panel->size = {240, 170};
    auto* icon = panel->CreateChild<Image>("icon", "icon_star");
    icon->size = {40, 40};

    auto same = [&](const char* what, bool force) {
        SCOPED_TRACE(what);
        // The first frame finds a change, the second keeps the picture, the third is drawn from it.
        for (int frame = 0; frame < 3; ++frame) {
            s.renderer->Draw(s.canvas, force);
            if (!force) break;
        }
        if (force) {
            EXPECT_GT(s.renderer->Stats().beneath, 0);
        }
        s.renderer->ReadPixels(s.pixels);
        auto fresh = engine::sdl::SdlRenderer::CreateOffscreen(400, 300);
        fresh->SetSprites(&art::ArtSprites::Instance());
        fresh->Draw(s.canvas, true);
        engine::Bitmap expected;
        fresh->ReadPixels(expected);
        ASSERT_EQ(expected.rgba.size(), s.pixels.rgba.size());
        EXPECT_EQ(PixelsDiffering(expected, s.pixels), 0);
    };
    const struct {
        const char* what;
        std::function<void()> change;
        bool force;
    } steps[] = {
        {"at rest", [] {}, true},
        {"a card beneath moved", [&] { card->localPosition.x += 17; }, true},
        {"a card hidden by the panel moved", [&] { hidden->localPosition.y += 9; }, true},
        {"another table", [&] { bg->sprite = "table_bg_3"; }, true},
        {"the veil darker", [&] { veil->color.a = 0.7f; }, true},
        {"the panel moved off what it hid", [&] { panel->localPosition = {60, 40, 0}; }, true},
        {"a repaint of the panel's icon only", [&] { icon->localPosition.x += 30; }, false},
        {"a card beneath moved, repainted where it changed", [&] { card->localPosition.y -= 20; }, false},
    };
    for (const auto& step : steps) {
        step.change();
        same(step.what, step.force);
    }
    // With the veil gone nothing lies beneath a dialog.
    veil->SetActive(false);
    s.renderer->Draw(s.canvas, true);
    s.renderer->Draw(s.canvas, true);
    EXPECT_EQ(s.renderer->Stats().beneath, 0);
}

// A large full repaint is drawn by several threads, each its own bands of
// rows, and gives the very pixels one thread gives: a 4K table with cards,
// texts, a turned and a scaled box with scaled texts, then a dialog over it (veil, panel, the
// kept picture beneath), the dialog sliding (its large picture painted in
// bands too) and a card carried across (a partial repaint).
TEST(SdlRendererTest, BandsDrawnBySeveralThreadsGiveTheSamePixelsAsOne) {
    constexpr int W = 3840, H = 2160;
    struct Built {
        Image* card = nullptr;
        engine::Node* veil = nullptr;
        engine::Node* panel = nullptr;
    };
    auto build = [](Scene& s) {
        Built b;
        s.canvas.CreateChild<Image>("bg", "table_bg_2");
        for (int pile = 0; pile < 10; ++pile)
            for (int k = 0; k < 6; ++k) {
                auto* c = s.canvas.CreateChild<Image>("card", k < 5 ? "card_back_1" : "card_front");
                c->size = {300, 420};
                c->localPosition = {-1650.f + pile * 360, 700.f - k * 90, 0};
                if (k == 5 && pile == 3) b.card = c;
            }
        auto* score = s.canvas.CreateChild<engine::Text>("score", "Score 500  Moves 12");
        score->fontSize = 64;
        score->size = {1200, 100};
        score->localPosition = {0, -950, 0};
        score->color = {1, 1, 0.6f, 1};
        auto* across = s.canvas.CreateChild<engine::Text>("across", "Spider");
        across->fontSize = 200;
        across->size = {1400, 300};
        across->localPosition = {0, 100, 0};  // over the cards, across several bands
        across->color = {1, 1, 1, 0.7f};
        auto* turned = s.canvas.CreateChild<Image>("turned", "ui_rect_round");
        turned->size = {500, 300};
        turned->localRotation = 30;
        turned->localPosition = {1200, -400, 0};
        turned->color = {0.3f, 0.8f, 0.4f, 0.9f};
        auto* popping = s.canvas.CreateChild<engine::Node>("popping");
        popping->scaleIsAnimated = true;
        popping->localScale = {0.7f, 0.7f, 1};
        popping->localPosition = {-1200, -500, 0};
        auto* box = popping->CreateChild<Image>("box", "ui_rect_round");
        box->size = {600, 400};
        box->color = {0.9f, 0.3f, 0.2f, 0.8f};
        // Texts scaled with it, one across bands, one reaching past the screen's edge.
        for (auto [words, y, x] : {std::tuple{"Best 900", 60.f, 0.f}, std::tuple{"Today 12", -900.f, -800.f}}) {
            auto* caption = popping->CreateChild<engine::Text>("caption", words);
            caption->fontSize = 110;
            caption->size = {560, 160};
            caption->localPosition = {x, y, 0};
            caption->color = {0.1f, 0.9f, 0.8f, 0.85f};
        }
        s.Flat(&s.canvas, {0.2f, 0.2f, 0.7f, 1}, 1500, 900, 400, 200);  // an opaque flat
        s.Flat(&s.canvas, {0, 0, 0, 0.4f}, -300, 300, 900, 700);       // a translucent one over the cards
        b.veil = s.Flat(&s.canvas, {0, 0, 0, 0.55f}, 0, 0, W, H);
        b.veil->SetActive(false);
        b.panel = s.canvas.CreateChild<Image>("panel", "ui_panel");
        b.panel->size = {1600, 1100};
        b.panel->movesAsOne = true;
        b.panel->SetActive(false);
        auto* title = b.panel->CreateChild<engine::Text>("title", "Well done");
        title->fontSize = 90;
        title->size = {1200, 140};
        title->localPosition = {0, 350, 0};
        title->color = {0.2f, 0.2f, 0.2f, 1};
        s.Flat(b.panel, {0.2f, 0.6f, 0.3f, 1}, -400, -200, 500, 260);   // solid, across bands
        s.Flat(b.panel, {0, 0, 0, 0.35f}, 300, -150, 600, 500);         // translucent
        auto* star = b.panel->CreateChild<Image>("star", "icon_star");
        star->size = {240, 240};
        star->localPosition = {-500, 150, 0};
        star->color = {1, 0.8f, 0, 0.85f};
        auto* line = b.panel->CreateChild<engine::Text>("line", "Moves 123  Time 4:56");
        line->fontSize = 70;
        line->size = {1400, 110};
        line->localPosition = {0, -420, 0};
        line->color = {0.1f, 0.3f, 0.6f, 0.9f};
        return b;
    };
    Scene one(W, H), many(W, H);
    one.renderer->SetBandThreads(1);
    many.renderer->SetBandThreads(4);
    const Built a = build(one), b = build(many);
    const struct {
        const char* what;
        std::function<void(const Built&)> change;
        bool force;
        bool together;  // drawn by several threads
        bool beneath;   // the table beneath the dialog from its kept picture
    } steps[] = {
        {"the table", [](const Built&) {}, true, true, false},
        {"a dialog opens", [](const Built& x) { x.veil->SetActive(true), x.panel->SetActive(true); }, true, true, false},
        {"the dialog at rest", [](const Built&) {}, true, true, false},
        {"drawn from the picture beneath", [](const Built&) {}, true, true, true},
        {"the dialog slides", [](const Built& x) { x.panel->localPosition.x += 60; }, false, true, false},
        {"slides on, from its picture", [](const Built& x) { x.panel->localPosition.x += 47.5f; }, false, false, false},
        {"the dialog closes", [](const Built& x) { x.veil->SetActive(false), x.panel->SetActive(false); }, true, true, false},
        {"a card carried", [](const Built& x) { x.card->localPosition.x += 140, x.card->localPosition.y -= 60; }, false, false, false},
        {"carried further", [](const Built& x) { x.card->localPosition.x += 90, x.card->localPosition.y -= 45; }, false, false, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(a);
        step.change(b);
        ASSERT_TRUE(one.renderer->Draw(one.canvas, step.force));
        ASSERT_TRUE(many.renderer->Draw(many.canvas, step.force));
        EXPECT_EQ(one.renderer->Stats().threads, 1);
        if (step.together) {
            EXPECT_GT(many.renderer->Stats().threads, 1);
        } else {
            EXPECT_EQ(many.renderer->Stats().threads, 1);
        }
        EXPECT_EQ(many.renderer->Stats().drawn, one.renderer->Stats().drawn);
        EXPECT_EQ(many.renderer->Stats().beneath, one.renderer->Stats().beneath);
        EXPECT_EQ(one.renderer->Stats().beneath > 0, step.beneath);
        one.renderer->ReadPixels(one.pixels);
        many.renderer->ReadPixels(many.pixels);
        ASSERT_EQ(one.pixels.rgba.size(), many.pixels.rgba.size());
        EXPECT_EQ(PixelsDiffering(one.pixels, many.pixels), 0);
    }
}
