// spider-promo-art OUTDIR: the pictures of the demo content of the services
// server, drawn from the game's own artwork: a campaign for a sibling game
// (portrait and landscape pictures and an icon) and house advertisements
// (an interstitial animation of three frames and a banner).
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/common/SceneRenderer.h"
#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Image.h"
#include "engine/scene/Text.h"

namespace {

// One picture under construction: a canvas whose reference resolution equals its pixel size, so
// positions and sizes are given in pixels. Positions count from the centre, with y upwards.
struct Picture {
    engine::Canvas canvas;
    Picture(int w, int h) {
        canvas.SetScreenSize(w, h);
        canvas.SetReferenceResolution(w, h);
    }
    engine::Image* Sprite(engine::Node* parent, const std::string& sprite, float x, float y, float w, float h,
                          float degrees = 0, engine::Color color = {1, 1, 1, 1}) {
        return scene_render::AddSprite(parent, sprite, x, y, w, h, degrees, color);
    }
    void Label(const std::string& text, float y, float size, float width, engine::Color color = {1, 1, 1, 1}, bool bold = false) {
        auto* t = canvas.CreateChild<engine::Text>("Label", text);
        t->fontSize = size;
        // The box is 1.6 times the font size high, which leaves room above and below the letters:
        // size 30 gives 48.
        t->size = {width, size * 1.6f};
        t->localPosition = {0, y, 0};
        t->color = color;
        t->bold = bold;
    }
    // A card face of a suit colour (1-4) and rank (1-13).
    void Card(float x, float y, float w, float degrees, int colour, int rank) {
        // Odd colours are inked nearly black and even ones red, so 1 and 3 are dark, 2 and 4 red.
        const engine::Color ink = colour % 2 ? engine::Color{0.08f, 0.08f, 0.1f, 1} : engine::Color{0.78f, 0.1f, 0.12f, 1};
        // The face keeps a 90 to 130 shape: a width of 120 gives a height of about 173. Rank and
        // suit are children of the face, placed in fractions of w, so they move, turn and scale
        // with it.
        engine::Node* face = Sprite(&canvas, "card_front", x, y, w, w * 130 / 90, degrees);
        const std::string s = std::to_string(colour);
        Sprite(face, "card_num_s1_" + std::to_string(rank), -w * 0.3f, w * 0.5f, w * 0.3f, w * 0.34f, 0, ink);
        Sprite(face, "card_color_s1_" + s + "_big", 0, -w * 0.1f, w * 0.56f, w * 0.56f, 0, ink);
    }
    bool Save(const std::filesystem::path& file) {
        std::string error;
        auto r = scene_render::CreateOffscreen(canvas.ScreenWidth(), canvas.ScreenHeight(), &error);
        engine::Bitmap b;
        // The comma runs Draw first and then tests ReadPixels, so the pixels are read after the
        // scene is drawn. A failure at any step ends in the same error line.
        if (!r || !(r->Draw(canvas, true), r->ReadPixels(b)) || !engine::sdl::SavePng(b, file.string(), &error)) {
            std::fprintf(stderr, "spider-promo-art: %s: %s\n", file.string().c_str(), error.c_str());
            return false;
        }
        return true;
    }
};

const engine::Color kGold{0.98f, 0.82f, 0.35f, 1};

bool CampaignPicture(const std::filesystem::path& file, int w, int h) {
    Picture p(w, h);
    p.Sprite(&p.canvas, "table_bg_2", 0, 0, static_cast<float>(w), static_cast<float>(h));
    // The layout is scaled by the shorter side: 600 x 800 and 800 x 600 both give u = 1, and only
    // the card rows differ through wide.
    const float u = static_cast<float>(std::min(w, h)) / 600.f;
    const bool wide = w > h;
    p.Label("FreeCell Garden", h / 2.f - 90 * u, 56 * u, w - 40.f, kGold, true);
    p.Label("Four free cells. Every deal can be won.", h / 2.f - 160 * u, 24 * u, w - 60.f);
    // Four foundation cards in a row, a fan of cards beneath.
    for (int i = 0; i < 4; ++i) p.Card((-1.5f + i) * 120 * u, (wide ? 20 : 60) * u, 90 * u, 0, i + 1, 1);
    // For i from 0 to 4 the cards stand at x = -140 to 140 (times u), tilt from -18 to 18 degrees
    // and run from King down to 9, with the suit colour starting over at 1 on the fifth.
    for (int i = 0; i < 5; ++i) p.Card((-2 + i) * 70 * u, (wide ? -150 : -170) * u, 90 * u, (i - 2) * 9.f, (i % 4) + 1, 13 - i);
    p.Label("Free - from the makers of Spider Solitaire", -h / 2.f + 50 * u, 22 * u, w - 40.f, {0.85f, 0.92f, 0.88f, 1});
    return p.Save(file);
}

bool CampaignIcon(const std::filesystem::path& file, int n) {
    Picture p(n, n);
    // Lengths are in hundredths of the side: at n = 192, u is 1.92 and a card of 40 u is about 77
    // pixels wide.
    const float u = n / 100.f;
    // A full square: the picture has no transparent corners, the gift icon rounds it itself.
    p.Sprite(&p.canvas, "", 0, 0, 100 * u, 100 * u, 0, {0.17f, 0.42f, 0.66f, 1});
    p.Card(-14 * u, 0, 40 * u, -10, 2, 1);
    p.Card(14 * u, 0, 40 * u, 10, 3, 1);
    return p.Save(file);
}

// One frame of the house interstitial: a King that slides across the felt onto its place.
bool HouseFrame(const std::filesystem::path& file, int frame) {
    const int w = 600, h = 800;
    Picture p(w, h);
    p.Sprite(&p.canvas, "table_bg_1", 0, 0, w, h);
    p.Label("Spider Solitaire", 300, 54, w - 40.f, kGold, true);
    p.Label(frame < 2 ? "Today's daily deal is waiting" : "Win it for a crown!", 230, 28, w - 60.f);
    p.Sprite(&p.canvas, "stack_placeholder", 120, -60, 120, 173);
    // Frames 0, 1 and 2 put the King at x = -160, -20 and 120 with tilts of 16, 8 and 0 degrees,
    // so the last frame lands it upright on the placeholder. Moving the placeholder means changing
    // these numbers as well.
    const float x = -160 + 140.f * frame;
    p.Card(x, -60, 120, (2 - frame) * 8.f, 1, 13);
    // The crown stays faint, at 0.35 opacity, until the last frame turns it gold.
    p.Sprite(&p.canvas, "icon_crown", 0, -250, 120, 120, 0, frame == 2 ? kGold : engine::Color{1, 1, 1, 0.35f});
    return p.Save(file);
}

bool HouseBanner(const std::filesystem::path& file) {
    Picture p(720, 100);
    p.Sprite(&p.canvas, "ui_rect_round", 0, 0, 720, 100, 0, {0.12f, 0.22f, 0.36f, 1});
    // The card spans x = -336 to -284 before its tilt, just left of the label's box, which starts
    // at -280.
    p.Card(-310, 0, 52, -8, 2, 1);
    p.Label("Play today's daily deal", 20, 30, 560, kGold, true);
    return p.Save(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: spider-promo-art OUTDIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::error_code ec;
    // The error code is not looked at here; a folder that could not be made shows up when the
    // first picture is saved.
    std::filesystem::create_directories(out, ec);
    scene_render::RegisterArt();
    bool ok = CampaignPicture(out / "freecell-portrait.png", 600, 800) &&
              CampaignPicture(out / "freecell-landscape.png", 800, 600) && CampaignIcon(out / "freecell-icon.png", 192) &&
              HouseBanner(out / "house-banner.png");
    // The frames are drawn only while everything before them succeeded, and the file names count
    // from 1: frame 0 becomes house-frame-1.png.
    for (int f = 0; ok && f < 3; ++f) ok = HouseFrame(out / ("house-frame-" + std::to_string(f + 1) + ".png"), f);
    return ok ? 0 : 1;
}
