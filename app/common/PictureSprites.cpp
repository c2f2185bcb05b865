/*
 * Serves sprites from two sources: names with the file prefix are read through the supplied reader
 * and kept decoded, all others go to the artwork. Render takes a picture from Load and has FitInto
 * scale it. The const methods change the cache without a lock, so calls must not overlap between
 * threads.
 */
#include "app/common/PictureSprites.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace scene_render {

namespace {
// Limits the memory that decoded pictures hold; failed reads count towards it too.
constexpr std::size_t kMaxPictures = 32;
}

bool PictureSprites::Has(const std::string& name) const { return IsFile(name) || art_.Has(name); }

engine::SpriteFit PictureSprites::Fit(const std::string& name) const {
    // Render fills the whole rectangle itself, clear margins included.
    return IsFile(name) ? engine::SpriteFit::Stretch : art_.Fit(name);
}

// A fitted picture may leave clear margins, so it is never reported as opaque.
bool PictureSprites::IsOpaque(const std::string& name) const { return !IsFile(name) && art_.IsOpaque(name); }

const engine::Bitmap* PictureSprites::Load(const std::string& path) const {
    auto it = pictures_.find(path);
    if (it == pictures_.end()) {
        // The 33rd path empties the whole cache, and pictures still in use are read again. A
        // pointer from an earlier Load dies here, so use it before the next call, as Render does.
        if (pictures_.size() >= kMaxPictures) pictures_.clear();
        auto bitmap = std::make_shared<engine::Bitmap>();
        std::string error;
        if (!readPng_ || !readPng_(path, *bitmap, &error)) {
            engine::Log::Warning("[Picture] cannot read ", path, ": ", error);
            *bitmap = engine::Bitmap();
        }
        it = pictures_.emplace(path, std::move(bitmap)).first;
    }
    return it->second->width > 0 ? it->second.get() : nullptr;
}

void PictureSprites::FitInto(const engine::Bitmap& src, int width, int height, engine::Bitmap& out) {
    out.Resize(width, height);
    if (src.width <= 0 || src.height <= 0 || width <= 0 || height <= 0) return;
    // The smaller ratio makes both sides fit. A 200x100 picture in 100x100 gets scale 0.5, becomes
    // 100x50 and starts at y 25.
    const double scale = std::min(static_cast<double>(width) / src.width, static_cast<double>(height) / src.height);
    // A very thin picture could round to nothing: 1000x1 in 100x100 would have height 0, so one
    // pixel is kept.
    const int w = std::max(1, static_cast<int>(std::lround(src.width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(src.height * scale)));
    const int x0 = (width - w) / 2, y0 = (height - h) / 2;
    for (int y = 0; y < h; ++y) {
        // Maps pixel centre to pixel centre. At scale 0.5 row 0 lands on 0.5, halfway between
        // source rows 0 and 1. The clamp holds the edges when enlarging.
        const double sy = std::clamp((y + 0.5) / scale - 0.5, 0.0, src.height - 1.0);
        const int iy = static_cast<int>(sy);
        // On the last row both neighbours are the same row, so nothing is read past the end.
        const int iy1 = std::min(iy + 1, src.height - 1);
        const double fy = sy - iy;
        for (int x = 0; x < w; ++x) {
            const double sx = std::clamp((x + 0.5) / scale - 0.5, 0.0, src.width - 1.0);
            const int ix = static_cast<int>(sx);
            const int ix1 = std::min(ix + 1, src.width - 1);
            const double fx = sx - ix;
            const std::uint8_t* p00 = src.At(ix, iy);
            const std::uint8_t* p10 = src.At(ix1, iy);
            const std::uint8_t* p01 = src.At(ix, iy1);
            const std::uint8_t* p11 = src.At(ix1, iy1);
            std::uint8_t* d = &out.rgba[(static_cast<std::size_t>(y0 + y) * width + (x0 + x)) * 4];
            for (int c = 0; c < 4; ++c) {
                const double top = p00[c] + (p10[c] - p00[c]) * fx;
                const double bottom = p01[c] + (p11[c] - p01[c]) * fx;
                d[c] = static_cast<std::uint8_t>(std::lround(top + (bottom - top) * fy));
            }
        }
    }
}

bool PictureSprites::Render(const std::string& name, int width, int height, engine::Bitmap& out) const {
    if (!IsFile(name)) return art_.Render(name, width, height, out);
    // Skips the five characters of "file:".
    const engine::Bitmap* picture = Load(name.substr(5));
    if (!picture) {
        // An unreadable picture still succeeds, as a clear bitmap of at least 1x1.
        out.Resize(std::max(width, 1), std::max(height, 1));
        return true;
    }
    FitInto(*picture, width, height, out);
    return true;
}

}  // namespace scene_render
