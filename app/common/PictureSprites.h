// The sprites the game draws: our artwork, and picture files named
// "file:PATH" (advertisements and campaigns downloaded by the services).
// A picture keeps its shape: it is fitted inside the rectangle it is drawn
// in and centred, the rest left clear. A file that cannot be read draws nothing.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/scene/SpriteSource.h"

namespace scene_render {

class PictureSprites : public engine::SpriteSource {
public:
    // Reads a picture file into straight RGBA; false (with a reason) when it cannot.
    using PngReader = bool (*)(const std::string& path, engine::Bitmap& out, std::string* error);
    PictureSprites(const engine::SpriteSource& art, PngReader readPng) : art_(art), readPng_(readPng) {}

    bool Has(const std::string& name) const override;
    engine::SpriteFit Fit(const std::string& name) const override;
    bool IsOpaque(const std::string& name) const override;
    bool Render(const std::string& name, int width, int height, engine::Bitmap& out) const override;
    bool SqueezedOnlyInMotion(const std::string& name, int& width, int& height) const override {
        return !IsFile(name) && art_.SqueezedOnlyInMotion(name, width, height);
    }

    static bool IsFile(const std::string& name) { return name.rfind("file:", 0) == 0; }
    // `source` scaled (bilinear) to fit inside width x height, centred, on clear pixels.
    static void FitInto(const engine::Bitmap& source, int width, int height, engine::Bitmap& out);

private:
    const engine::Bitmap* Load(const std::string& path) const;
    const engine::SpriteSource& art_;
    PngReader readPng_;
    // Decoded pictures by path (a failed read is kept as empty, so it is tried once).
    mutable std::map<std::string, std::shared_ptr<engine::Bitmap>> pictures_;
};

}  // namespace scene_render
