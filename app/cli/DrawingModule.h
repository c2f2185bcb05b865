// The driver's drawing: SDL with its image, font and display libraries is a
// large share of a start-up, and most sessions never draw. So the offscreen
// renderer lives in a module of its own (spider-cli-draw.so), loaded by the
// first command that needs pixels. This is what the module offers; it takes
// the engine's functions from the driver that loads it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/sdl/SdlRenderer.h"

namespace cli_draw {

// An offscreen SDL renderer seen through virtual calls only, so that the
// driver needs no link to the module.
class Offscreen {
public:
    virtual ~Offscreen() = default;
    virtual void SetSprites(const engine::SpriteSource* sprites) = 0;
    virtual void SetFontPicker(engine::sdl::SdlRenderer::FontPicker picker) = 0;
    virtual bool Resize(int width, int height) = 0;
    virtual bool Draw(const engine::Canvas& canvas, bool force) = 0;
    virtual bool SavePng(const std::string& path, std::string* error) = 0;
    virtual const std::vector<engine::sdl::SdlRenderer::TextPlacement>& TextPlacements() const = 0;
};

struct Module {
    // Raised when the table below changes shape; a module of another version is refused.
    static constexpr int kVersion = 1;
    int version = kVersion;
    std::unique_ptr<Offscreen> (*createOffscreen)(int width, int height, std::string* error) = nullptr;
    bool (*loadPng)(const std::string& path, engine::Bitmap& out, std::string* error) = nullptr;
};

// The module's one exported function, looked up by this name.
inline constexpr const char* kEntryName = "spider_cli_draw_module";
inline constexpr const char* kFileName = "spider-cli-draw.so";
using Entry = const Module* (*)();

// The module, loaded on first use (engine/platform/Module.h); null, with the
// reason, when it does not load. Loaded once; a failure is kept, as it would
// fail again.
const Module* Load(std::string* error);

}  // namespace cli_draw
