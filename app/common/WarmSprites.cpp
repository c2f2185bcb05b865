#include "app/common/WarmSprites.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace scene_render {

WarmSprites::WarmSprites(const engine::SpriteSource& source, int threads) : source_(source), threads_(std::max(1, threads)) {}

WarmSprites::~WarmSprites() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

std::string WarmSprites::KeyOf(const std::string& name, int width, int height) {
    return name + '#' + std::to_string(width) + 'x' + std::to_string(height);
}

namespace {
constexpr std::uint32_t kRepeat = 0x80000000u;
// Shorter runs cost more as a run than as they are, once the literal words around them are counted.
constexpr size_t kShortestRun = 4;
}  // namespace

bool WarmSprites::Pack(const engine::Bitmap& bitmap, std::vector<std::uint32_t>& out, size_t maxWords) {
    const size_t n = static_cast<size_t>(bitmap.width) * bitmap.height;
    const std::uint8_t* rgba = bitmap.rgba.data();
    auto texel = [rgba](size_t k) {
        std::uint32_t v;
        std::memcpy(&v, rgba + k * 4, 4);
        return (v & 0xFF00FF00u) | (v >> 16 & 0xFFu) | (v & 0xFFu) << 16;  // as engine::ToArgb
    };
    // Twice over the texels: first the words needed, then the words, so
    // that no more than the packed size is ever allocated.
    auto walk = [&](auto&& literals, auto&& run) {
        size_t literalsFrom = 0;
        auto flush = [&](size_t to) {
            for (; literalsFrom < to;) {
                const size_t count = std::min<size_t>(to - literalsFrom, kRepeat - 1);
                literals(literalsFrom, count);
                literalsFrom += count;
            }
        };
        for (size_t i = 0; i < n;) {
            const std::uint32_t v = texel(i);
            size_t j = i + 1;
            while (j < n && texel(j) == v && j - i < kRepeat - 1) ++j;
            if (j - i >= kShortestRun) {
                flush(i);
                run(j - i, v);
                literalsFrom = j;
            }
            i = j;
        }
        flush(n);
    };
    size_t words = 0;
    walk([&](size_t, size_t count) { words += 1 + count; }, [&](size_t, std::uint32_t) { words += 2; });
    out.clear();
    if (words > maxWords) return false;
    out.shrink_to_fit();
    out.reserve(words);
    walk(
        [&](size_t from, size_t count) {
            out.push_back(static_cast<std::uint32_t>(count));
            for (size_t k = from; k < from + count; ++k) out.push_back(texel(k));
        },
        [&](size_t count, std::uint32_t v) {
            out.push_back(kRepeat | static_cast<std::uint32_t>(count));
            out.push_back(v);
        });
    return true;
}

bool WarmSprites::Unpack(const std::vector<std::uint32_t>& packed, size_t count, std::vector<std::uint32_t>& out) {
    out.clear();
    out.reserve(count);
    for (size_t k = 0; k < packed.size();) {
        const std::uint32_t word = packed[k++];
        const size_t length = word & ~kRepeat;
        if (out.size() + length > count) return false;
        if (word & kRepeat) {
            if (k == packed.size()) return false;
            out.insert(out.end(), length, packed[k++]);
        } else {
            if (packed.size() - k < length) return false;
            out.insert(out.end(), packed.begin() + static_cast<std::ptrdiff_t>(k), packed.begin() + static_cast<std::ptrdiff_t>(k + length));
            k += length;
        }
    }
    return out.size() == count;
}

bool WarmSprites::TakeReady(const std::string& key, Slot& out) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = slots_.find(key);
    if (it == slots_.end()) return false;
    if (it->second.state == State::Ready) {
        out = std::move(it->second);
        slots_.erase(it);
        ++counts_.taken;
        return true;
    }
    // Not begun (its queued entry is then passed over) or under way: painted
    // by the frame thread, never waiting on a thread of the lowest priority.
    ++counts_.missed;
    if (it->second.state == State::Queued) slots_.erase(it);
    else it->second.dropped = true;
    return false;
}

bool WarmSprites::Texels(Slot& ready, std::vector<std::uint32_t>& out) {
    if (!ready.ok) return false;
    if (ready.raw) {
        out = std::move(ready.packed);
        return true;
    }
    return Unpack(ready.packed, static_cast<size_t>(ready.width) * ready.height, out);
}

bool WarmSprites::Render(const std::string& name, int width, int height, engine::Bitmap& out) const {
    Slot ready;
    if (!TakeReady(KeyOf(name, width, height), ready)) return source_.Render(name, width, height, out);
    if (!ready.ok) return false;
    std::vector<std::uint32_t> texels;
    if (!Texels(ready, texels)) return source_.Render(name, width, height, out);
    engine::FromArgb(texels, ready.width, ready.height, out);
    return true;
}

bool WarmSprites::TakeTexels(const std::string& name, int width, int height, std::vector<std::uint32_t>& out,
                             engine::PixelBlock& opaque) const {
    Slot ready;
    if (!TakeReady(KeyOf(name, width, height), ready)) return false;
    opaque = ready.opaque;
    const size_t count = static_cast<size_t>(ready.width) * ready.height;
    // A large one is unpacked into a block made ahead: writing it is then
    // a fill and a copy, with no page of it mapped now.
    std::vector<std::uint32_t> block;
    if (ready.ok && !ready.raw && TakeStorage(count, block)) out.swap(block);
    return Texels(ready, out);
}

bool WarmSprites::TakeStorage(size_t texels, std::vector<std::uint32_t>& out) const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Not for a small picture: the block would stay with it, mostly unused.
    if (texels == 0 || room_.empty() || room_.back().size() < texels || texels * 4 < room_.back().size()) return false;
    out = std::move(room_.back());
    room_.pop_back();
    wake_.notify_one();  // made again for the next one
    return true;
}

void WarmSprites::KeepRoom(size_t texels) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stop_ || texels == roomTexels_) return;
        roomTexels_ = texels;
        room_.clear();
        if (workers_.empty() && ChoreDue()) workers_.emplace_back([this] { Work(); });
    }
    wake_.notify_all();
}

bool WarmSprites::ChoreDue() const {
    // Only once every picture is painted: the memory a painting takes for a
    // while is not held on top of the blocks.
    return !choring_ && !stop_ && roomTexels_ > 0 && room_.size() < kRoomBlocks && busy_ == 0 && queue_.empty();
}

void WarmSprites::Chore(std::unique_lock<std::mutex>& lock) {
    choring_ = true;
    ++busy_;
    const size_t texels = roomTexels_;
    lock.unlock();
    std::vector<std::uint32_t> block(texels);  // every page written, so mapped
    lock.lock();
    if (texels == roomTexels_ && room_.size() < kRoomBlocks) room_.push_back(std::move(block));
    --busy_;
    choring_ = false;
    done_.notify_all();
}

void WarmSprites::Prepaint(const std::vector<Picture>& pictures) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stop_) return;
        for (const Picture& p : pictures) {
            if (p.width <= 0 || p.height <= 0) continue;
            std::string key = KeyOf(p.name, p.width, p.height);
            auto [it, fresh] = slots_.emplace(key, Slot{});
            if (!fresh) {
                it->second.dropped = false;  // wanted again while under way
                continue;
            }
            queue_.emplace_back(std::move(key), p);
        }
        // The blocks wait until the new pictures are painted: a painting
        // holds its picture twice for a while, not on top of them.
        if (!queue_.empty()) room_.clear();
        while (static_cast<int>(workers_.size()) < threads_ && !queue_.empty()) workers_.emplace_back([this] { Work(); });
    }
    wake_.notify_all();
}

void WarmSprites::Cancel() {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
    for (auto it = slots_.begin(); it != slots_.end();) {
        if (it->second.state != State::Painting) {
            it = slots_.erase(it);
            continue;
        }
        it->second.dropped = true;
        ++it;
    }
}

bool WarmSprites::WaitIdle(std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return done_.wait_for(lock, limit, [this] { return queue_.empty() && busy_ == 0 && !ChoreDue(); });
}

size_t WarmSprites::HeldBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t bytes = 0;
    for (const auto& [key, slot] : slots_) bytes += slot.packed.capacity() * sizeof(std::uint32_t);
    for (const auto& block : room_) bytes += block.capacity() * sizeof(std::uint32_t);
    return bytes;
}

WarmSprites::Counts WarmSprites::GetCounts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return counts_;
}

void WarmSprites::Work() {
    // The lowest priority: the frame thread and everything else go first.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty() || ChoreDue(); });
        if (stop_) return;
        if (queue_.empty()) {
            Chore(lock);
            continue;
        }
        auto [key, picture] = std::move(queue_.front());
        queue_.pop_front();
        auto it = slots_.find(key);
        // Taken over by the frame thread, or cancelled, meanwhile.
        if (it == slots_.end() || it->second.state != State::Queued) continue;
        it->second.state = State::Painting;
        ++busy_;
        lock.unlock();
        engine::Bitmap bitmap;
        const bool ok = source_.Render(picture.name, picture.width, picture.height, bitmap);
        // Packed where that halves it at least; a picture of few runs (a
        // thumbnail, a photograph) is kept as it is, handed over without a
        // copy on the frame thread.
        std::vector<std::uint32_t> packed;
        bool raw = false;
        const engine::PixelBlock opaque = ok ? engine::OpaqueBlockOf(bitmap) : engine::PixelBlock{};
        if (ok && !Pack(bitmap, packed, static_cast<size_t>(bitmap.width) * bitmap.height / 2)) {
            engine::ToArgb(bitmap, packed);
            raw = true;
        }
        lock.lock();
        --busy_;
        it = slots_.find(key);
        if (it != slots_.end()) {
            if (!it->second.dropped) {
                it->second.state = State::Ready;
                it->second.ok = ok;
                it->second.packed = std::move(packed);
                it->second.raw = raw;
                it->second.width = bitmap.width;
                it->second.height = bitmap.height;
                it->second.opaque = opaque;
                ++counts_.painted;
            } else {
                slots_.erase(it);
            }
        }
        done_.notify_all();
    }
}

}  // namespace scene_render
