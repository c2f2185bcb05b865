// spider-icons OUTDIR: the application icon drawn from the game's own
// artwork (a card back and an ace of spades on the felt) at the sizes a
// desktop looks for, as OUTDIR/NxN/apps/spider-solitaire.png.
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/platform/sdl/SdlRenderer.h"
#include "engine/scene/Widgets.h"
#include "ui/art/ArtSprites.h"

namespace {

engine::Image* Add(engine::Node* parent, const std::string& sprite, float x, float y, float w, float h, float degrees,
                   engine::Color color = {1, 1, 1, 1}) {
    const char* sheet = sprite.rfind("ui_", 0) == 0 ? "Texture/UI/" : "Texture/Card/";
    auto* i = parent->CreateChild<engine::Image>(sprite, sheet + sprite);
    i->size = {w, h};
    i->localPosition = {x, y, 0};
    i->localRotation = degrees;
    i->color = color;
    return i;
}

bool Draw(int n, const std::filesystem::path& file) {
    engine::Canvas canvas;
    canvas.SetScreenSize(n, n);
    canvas.SetReferenceResolution(100, 100);
    Add(&canvas, "ui_rect_round", 0, 0, 96, 96, 0, {0.13f, 0.45f, 0.27f, 1});
    Add(&canvas, "card_back_1", -13, 2, 46, 66, 12);
    engine::Node* face = Add(&canvas, "card_front", 13, -1, 46, 66, -10);
    const engine::Color ink{0.08f, 0.08f, 0.1f, 1};
    Add(face, "card_color_s1_1_big", 0, -4, 30, 30, 0, ink);
    Add(face, "card_num_s1_1", -12, 22, 14, 16, 0, ink);
    auto renderer = engine::sdl::SdlRenderer::CreateOffscreen(n, n);
    if (!renderer) return false;
    renderer->SetSprites(&art::ArtSprites::Instance());
    renderer->Draw(canvas, true);
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::string error;
    if (!renderer->SavePng(file.string(), &error)) {
        std::fprintf(stderr, "spider-icons: %s: %s\n", file.string().c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: spider-icons OUTDIR\n");
        return 2;
    }
    art::ArtSprites::Instance().RegisterSheets();
    const std::filesystem::path out = argv[1];
    for (int n : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string size = std::to_string(n) + "x" + std::to_string(n);
        if (!Draw(n, out / size / "apps" / "spider-solitaire.png")) return 1;
    }
    return 0;
}
