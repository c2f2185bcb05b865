// The module itself: the SDL offscreen renderer behind cli_draw::Offscreen.
#include "app/cli/DrawingModule.h"

namespace {

// A thin wrapper that gives the renderer a virtual interface; it keeps no state of its own besides
// the pointer.
class SdlOffscreen final : public cli_draw::Offscreen {
public:
    // Takes ownership. The pointer must not be null, as the methods use it unchecked;
    // CreateOffscreen sees to that.
    explicit SdlOffscreen(std::unique_ptr<engine::sdl::SdlRenderer> r) : r_(std::move(r)) {}
    void SetSprites(const engine::SpriteSource* sprites) override { r_->SetSprites(sprites); }
    void SetFontPicker(engine::sdl::SdlRenderer::FontPicker picker) override { r_->SetFontPicker(std::move(picker)); }
    bool Resize(int width, int height) override { return r_->ResizeOffscreen(width, height); }
    bool Draw(const engine::Canvas& canvas, bool force) override { return r_->Draw(canvas, force); }
    bool SavePng(const std::string& path, std::string* error) override { return r_->SavePng(path, error); }
    const std::vector<engine::sdl::SdlRenderer::TextPlacement>& TextPlacements() const override { return r_->TextPlacements(); }

private:
    std::unique_ptr<engine::sdl::SdlRenderer> r_;
};

std::unique_ptr<cli_draw::Offscreen> CreateOffscreen(int width, int height, std::string* error) {
    auto r = engine::sdl::SdlRenderer::CreateOffscreen(width, height, error);
    // Null travels back to Screenshot, which answers with an error.
    if (!r) return nullptr;
    return std::make_unique<SdlOffscreen>(std::move(r));
}

bool LoadPng(const std::string& path, engine::Bitmap& out, std::string* error) { return engine::sdl::LoadPng(path, out, error); }

}  // namespace

// C linkage keeps the name unmangled so that it matches kEntryName, and default visibility exports
// it.
extern "C" __attribute__((visibility("default"))) const cli_draw::Module* spider_cli_draw_module() {
    // Static because the loader keeps the pointer. The values follow the order of Module's fields.
    static const cli_draw::Module module{cli_draw::Module::kVersion, CreateOffscreen, LoadPng};
    return &module;
}
