#include "app/common/WarmSprites.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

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

bool WarmSprites::Render(const std::string& name, int width, int height, engine::Bitmap& out) const {
    Slot ready;
    if (!TakeReady(KeyOf(name, width, height), ready)) return source_.Render(name, width, height, out);
    if (ready.ok) engine::FromArgb(ready.texels, ready.width, ready.height, out);
    return ready.ok;
}

bool WarmSprites::TakeTexels(const std::string& name, int width, int height, std::vector<std::uint32_t>& out) const {
    Slot ready;
    if (!TakeReady(KeyOf(name, width, height), ready) || !ready.ok) return false;
    out = std::move(ready.texels);
    return true;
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
    return done_.wait_for(lock, limit, [this] { return queue_.empty() && busy_ == 0; });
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
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) return;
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
        std::vector<std::uint32_t> texels;
        if (ok) engine::ToArgb(bitmap, texels);
        lock.lock();
        --busy_;
        it = slots_.find(key);
        if (it != slots_.end()) {
            if (!it->second.dropped) {
                it->second.state = State::Ready;
                it->second.ok = ok;
                it->second.texels = std::move(texels);
                it->second.width = bitmap.width;
                it->second.height = bitmap.height;
                ++counts_.painted;
            } else {
                slots_.erase(it);
            }
        }
        done_.notify_all();
    }
}

}  // namespace scene_render
