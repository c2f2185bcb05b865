// Draws a canvas with SDL_Renderer: into a window, or headless into an RGBA
// surface through SDL's software renderer, by the same code, so a screenshot
// shows exactly what the window shows. SDL stays behind this interface.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/SpriteSource.h"
#include "engine/scene/Canvas.h"
#include "engine/scene/Text.h"

struct SDL_Window;

namespace engine::sdl {

struct RenderStats {
    int items = 0;      // drawable leaves in the canvas
    int drawn = 0;      // draw calls issued
    int hidden = 0;     // left out: off screen or under an opaque sprite
    int spriteTextures = 0;
    int textTextures = 0;
    int textsMade = 0;  // texts the frame did not find made
    int regions = 0;                 // rectangles repainted (1 for the whole picture)
    long long repaintedPixels = 0;   // their area
    int beneath = 0;                 // items beneath a dialog drawn from their kept picture
    int threads = 1;                 // threads that drew the frame's pixels (a picture's too)
};

// What draws a window's OpenGL here: a graphics card, the processor (a
// software rasteriser), or nothing SDL could start.
enum class OpenGlKind { None, Hardware, Software };

class SdlRenderer {
public:
    ~SdlRenderer();
    // Headless: a software renderer on an offscreen surface of that size.
    static std::unique_ptr<SdlRenderer> CreateOffscreen(int width, int height, std::string* error = nullptr);
    // On a window: accelerated when a graphics card draws, else SDL's
    // software renderer (an OpenGL that is itself a software rasteriser costs
    // far more processor time and memory for the same picture). The
    // environment's SDL_RENDER_DRIVER, when set, decides instead.
    // `softwareGlKnown`: an earlier run found OpenGL to be a software
    // rasteriser here, so it is not tried again (loading the GL driver to ask
    // takes a large share of a start). `foundSoftwareGl`, when given, is set
    // to whether this call found one.
    static std::unique_ptr<SdlRenderer> CreateForWindow(SDL_Window* window, std::string* error = nullptr,
                                                        bool softwareGlKnown = false, bool* foundSoftwareGl = nullptr);
    // Asks what CreateForWindow would find, on a hidden window of its own
    // (video started). The GL driver stays loaded in the process that asked,
    // some 60 MB with Mesa: the window asks in a short-lived process.
    static OpenGlKind AskOpenGl();

    void SetSprites(const SpriteSource* sprites);
    // The font for a text (the text and the language decide the script; `bold` the weight).
    struct FontChoice {
        std::string file;
        int index = 0;  // face inside a collection
    };
    using FontPicker = std::function<FontChoice(const std::string& text, bool bold)>;
    void SetFontPicker(FontPicker picker);

    // Draws the canvas into the back buffer. A frame equal to the last one
    // drawn is skipped (false) unless `force`. Where the target keeps its
    // picture between frames (offscreen, SDL's software renderer on a
    // window), only the rectangles where the frame differs from the last one
    // are repainted; `force` repaints everything.
    bool Draw(const Canvas& canvas, bool force = false);
    // Shows the back buffer: only the repainted rectangles where the target allows.
    void Present();
    // The next Draw repaints the whole picture (after an expose, a resize).
    void Invalidate() {
        lastDigest_ = 0;
        repaintAll_ = true;
    }
    // The target keeps its picture between frames, so repaints can be partial.
    bool KeepsPicture() const;

    // The back buffer as a PNG file.
    bool SavePng(const std::string& path, std::string* error = nullptr);
    // The back buffer's pixels.
    bool ReadPixels(Bitmap& out);
    int OutputWidth() const;
    int OutputHeight() const;
    // Headless only: a new offscreen surface of that size.
    bool ResizeOffscreen(int width, int height);
    // Drops every cached texture (sprites and texts).
    void ClearCaches();
    // Makes a text into the text cache as a frame drawing it at rest would
    // make it, without drawing anything: for a screen not open yet, whose
    // first frame then finds it made. Sizes in canvas pixels, as the draw list
    // of a canvas of `canvasWidth` x `canvasHeight` gives them (the output may
    // have another size). Such a text is kept until drawn or released; false
    // when it was made already or cannot be made.
    bool MakeTextAhead(const std::string& text, bool bold, TextAlign align, float fontPx, float width, float height,
                       int canvasWidth, int canvasHeight);
    // The texts made ahead and not drawn yet age out of the cache like any other.
    void ReleaseTextsAhead();
    // On SDL's software renderer the sprites are copied and blended into the
    // target's pixels by this class, several pixels at a time, giving the
    // same pixels as SDL's blitter, which works one at a time; off, SDL draws
    // them (for comparison). On by default.
    void SetOwnBlitting(bool on);
    // Threads that draw a large full repaint drawn here, each its own rows
    // (1: the frame thread alone; the pixels are the same either way). Up to
    // 4 by default, fewer on a machine with fewer processors.
    void SetBandThreads(int threads);
    const RenderStats& Stats() const { return stats_; }
    // Where the last frame drew each text, in output pixels from the top-left
    // corner: the text's own box and the pixels its fitted lines took.
    struct TextPlacement {
        const Text* text = nullptr;
        Rect box, drawn;
    };
    const std::vector<TextPlacement>& TextPlacements() const { return placements_; }
    // SDL's name of the renderer in use ("software", "opengl" ...), with ", vsync" when presenting waits for it.
    std::string BackendName() const;

    struct Impl;

private:
    SdlRenderer();
    std::unique_ptr<Impl> impl_;
    const SpriteSource* sprites_ = nullptr;
    std::uint64_t lastDigest_ = 0;
    bool repaintAll_ = true;
    int lastW_ = 0, lastH_ = 0;
    RenderStats stats_;
    std::vector<TextPlacement> placements_;
};

// Reads a PNG into straight RGBA.
bool LoadPng(const std::string& path, Bitmap& out, std::string* error = nullptr);
// Writes straight RGBA as a PNG.
bool SavePng(const Bitmap& bitmap, const std::string& path, std::string* error = nullptr);
// DejaVu for Latin, Greek and Cyrillic, Noto CJK for Chinese, Japanese and Korean.
SdlRenderer::FontChoice DefaultFont(const std::string& text, bool bold);
bool ContainsCjk(const std::string& text);

}  // namespace engine::sdl
