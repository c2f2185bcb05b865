// spider-icons OUTDIR: the application icon drawn from the game's own
// artwork at the sizes a desktop looks for, as OUTDIR/NxN/apps/spider-solitaire.png.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/common/SceneRenderer.h"
#include "engine/platform/sdl/SdlRenderer.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: spider-icons OUTDIR\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    for (int n : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string size = std::to_string(n) + "x" + std::to_string(n);
        const std::filesystem::path file = out / size / "apps" / "spider-solitaire.png";
        engine::Bitmap icon;
        std::string error;
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        if (!scene_render::PaintAppIcon(n, icon) || !engine::sdl::SavePng(icon, file.string(), &error)) {
            std::fprintf(stderr, "spider-icons: %s: %s\n", file.string().c_str(), error.c_str());
            return 1;
        }
    }
    return 0;
}
