// Sprites painted ahead of need: a few background threads of the lowest
// priority paint pictures asked for in advance (a screen's panels, buttons and
// thumbnails at the sizes it will draw them), and the frame thread takes a
// finished one instead of painting it. A picture not finished when it is
// needed is painted by the frame thread as it always was: the artwork is a
// pure function of its name and size, so the pixels are the same whoever
// painted them. The workers start with the first request; nothing else runs
// on them, and they sleep while nothing is asked.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene/SpriteSource.h"

namespace scene_render {

class WarmSprites : public engine::SpriteSource {
public:
    // `source` must be safe to paint from several threads at once for the
    // names asked for ahead (our artwork is: it keeps no state).
    WarmSprites(const engine::SpriteSource& source, int threads);
    // Stops the workers; one busy painting finishes that picture first.
    ~WarmSprites() override;
    WarmSprites(const WarmSprites&) = delete;
    WarmSprites& operator=(const WarmSprites&) = delete;

    bool Has(const std::string& name) const override { return source_.Has(name); }
    engine::SpriteFit Fit(const std::string& name) const override { return source_.Fit(name); }
    bool IsOpaque(const std::string& name) const override { return source_.IsOpaque(name); }
    bool SqueezedOnlyInMotion(const std::string& name, int& width, int& height) const override {
        return source_.SqueezedOnlyInMotion(name, width, height);
    }
    // A picture painted ahead is handed over (and forgotten here); any other is painted now.
    bool Render(const std::string& name, int width, int height, engine::Bitmap& out) const override;
    // The texels of a picture painted ahead, handed over with its opaque
    // block (found by the worker); false for any other. A large one comes in
    // a block made ahead (see KeepRoom), its pages past the texels still mapped.
    bool TakeTexels(const std::string& name, int width, int height, std::vector<std::uint32_t>& out,
                    engine::PixelBlock& opaque) const override;

    // A picture painted ahead, tinted while it is unpacked, which costs no
    // more than unpacking it; the picture stays for the next colour (a
    // button's states): an ordinary take still hands it over.
    bool TintedTexels(const std::string& name, int width, int height, const std::uint8_t mod[4], std::vector<std::uint32_t>& out,
                      engine::PixelBlock& opaque) const override;

    // One of the blocks made ahead (see KeepRoom), for a picture of at least a
    // quarter of its size.
    bool TakeStorage(size_t texels, std::vector<std::uint32_t>& out) const override;

    // The frame thread's coming large needs, in texels (about the screen's
    // size; 0: none). Once every picture asked for is painted, the workers
    // keep two blocks of storage that large made and touched, each made again
    // when taken: a dialog's first opening takes one for its panel, unpacked
    // into it (the pages it leaves unused given back by the taker), and one for
    // its picture (see TakeStorage).
    void KeepRoom(size_t texels);

    struct Picture {
        std::string name;
        int width = 0, height = 0;
    };
    // Queued after what is queued already; one asked for again is left out.
    // The blocks of storage made ahead (see KeepRoom) are made again after them.
    void Prepaint(const std::vector<Picture>& pictures);
    // Drops what is queued and the pictures painted and not taken (the
    // window took another size): the worker busy with one drops it when done.
    void Cancel();
    // Waits until nothing is queued or being painted, at most `limit`; true when so.
    bool WaitIdle(std::chrono::milliseconds limit) const;

    struct Counts {
        int painted = 0;  // by the workers
        int taken = 0;    // of those, handed to the frame thread
        int missed = 0;   // asked ahead but painted by the frame thread (not ready in time)
    };
    Counts GetCounts() const;
    // Bytes held by the pictures painted and not taken, and by the storage made ahead.
    size_t HeldBytes() const;

    // The bitmap's texels (as engine::ToArgb makes them) packed as runs: a
    // word whose top bit is set is followed by one texel repeated (low bits)
    // times, any other by that many texels as they are. Unpacking is a fill
    // and a copy, far cheaper than a painting. False (and `out` empty) when
    // that takes more than `maxWords` words.
    static bool Pack(const engine::Bitmap& bitmap, std::vector<std::uint32_t>& out, size_t maxWords = SIZE_MAX);
    // False when the packed words do not make exactly `count` texels. With
    // `mod`, every texel tinted by it (see SpriteSource::TintedTexels).
    static bool Unpack(const std::vector<std::uint32_t>& packed, size_t count, std::vector<std::uint32_t>& out,
                       const std::uint8_t* mod = nullptr);

private:
    enum class State { Queued, Painting, Ready };
    struct Slot {
        State state = State::Queued;
        bool dropped = false;  // under way but no longer wanted: forgotten when done
        bool ok = false;
        // As the renderer keeps them (converted on the worker too), packed:
        // most panels are long runs of one colour, and a warm-up keeps a
        // dozen screens' pictures until they are shown.
        std::vector<std::uint32_t> packed;
        bool raw = false;  // `packed` holds the texels as they are
        int width = 0, height = 0;
        engine::PixelBlock opaque;
    };
    // The texels of a slot taken, unpacked where they are packed.
    static bool Texels(Slot& ready, std::vector<std::uint32_t>& out);
    // The slot of that picture when it is painted and not taken; a slot of
    // it queued or under way is left to the frame thread (counted as missed).
    bool TakeReady(const std::string& key, Slot& out) const;
    static std::string KeyOf(const std::string& name, int width, int height);
    // A chore for an idle worker: a block of storage to make. Called locked.
    bool ChoreDue() const;
    void Chore(std::unique_lock<std::mutex>& lock);
    static constexpr size_t kRoomBlocks = 2;
    void Work();

    const engine::SpriteSource& source_;
    const int threads_;
    mutable std::mutex mutex_;
    mutable std::condition_variable wake_;  // work queued, or stopping
    mutable std::condition_variable done_;  // a picture finished
    std::deque<std::pair<std::string, Picture>> queue_;
    mutable std::map<std::string, Slot> slots_;
    int busy_ = 0;
    bool stop_ = false;
    size_t roomTexels_ = 0;
    mutable std::vector<std::vector<std::uint32_t>> room_;  // the blocks made ahead
    bool choring_ = false;
    mutable Counts counts_;
    std::vector<std::thread> workers_;
};

}  // namespace scene_render
