// The game's artwork, painted by code at the size it is drawn: card faces and
// backs, the table's felt backgrounds, pile and hint marks, and the pieces of
// the menus and dialogs. Every sprite is white or grey where the scene tints
// it, and in its own colours where it is not tinted.
#pragma once

#include <functional>
#include <unordered_map>
#include <string>
#include <vector>

#include "engine/scene/SpriteSource.h"
#include "ui/art/Raster.h"

namespace art {

class ArtSprites : public engine::SpriteSource {
public:
    ArtSprites();
    // Built once and never changed afterwards: nothing to reset.
    static const ArtSprites& Instance();

    bool Has(const std::string& name) const override;
    engine::SpriteFit Fit(const std::string& name) const override;
    bool IsOpaque(const std::string& name) const override;
    bool Render(const std::string& name, int width, int height, engine::Bitmap& out) const override;
    // A card's face, back and signs: only a card turning over squeezes them.
    bool SqueezedOnlyInMotion(const std::string& name, int& width, int& height) const override;

    std::vector<std::string> Names() const;
    // Enters every sprite in the resource registry under its sheet
    // ("Texture/Card", "Texture/UI", "Texture/Theme",
    // "Texture/theme_thumbnail"), with its design size.
    void RegisterSheets() const;

private:
    struct Entry {
        std::string sheet;
        int designW = 0, designH = 0;
        engine::SpriteFit fit = engine::SpriteFit::Stretch;
        bool opaque = false;
        std::function<void(Raster&)> paint;            // vector art
        std::function<void(engine::Bitmap&)> direct;   // large fills written straight to pixels
    };
    void Add(const std::string& name, Entry e);
    // Hashed: the renderer asks after each drawn item's sprite several times a frame.
    std::unordered_map<std::string, Entry> entries_;
};

// The thumbnail of a theme (sheet "Texture/theme_thumbnail"): felt n, card
// back n and face style 1 or 2, as "theme_thumb_2_4_1".
std::string ThumbnailName(int felt, int back, int style);

}  // namespace art
