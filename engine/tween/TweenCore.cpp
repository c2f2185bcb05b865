#include "engine/tween/TweenCore.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

void TweenCore::Start() {
    if (started) return;
    started = true;
    if (onStart) onStart(relative);
}

Micros TweenCore::Span() const { return loops > 1 ? duration * loops : duration; }

void TweenCore::Rewind() {
    position = 0;
    for (auto& s : steps) {
        s.done = false;
        if (s.tween) {
            s.tween->loopIndex = 0;
            s.tween->Rewind();
        }
    }
}

bool TweenCore::SeekAsStep(Micros local) {
    std::int64_t count = loops > 1 ? loops : 1;
    Micros span = duration * count;
    local = std::min(local, span);
    std::int64_t index = duration > 0 ? std::min<std::int64_t>(local / duration, count - 1) : count - 1;
    while (loopIndex < index) {
        // Finish the loop being left so that nested steps are not skipped.
        Seek(duration);
        if (killed) return false;
        ++loopIndex;
        if (isSequence) Rewind();
    }
    Seek(local - index * duration);
    return local >= span;
}

void TweenCore::SeekSteps(Micros time) {
    // By index: a callback may append to this very sequence.
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].done || time < steps[i].at) continue;
        if (steps[i].callback) {
            steps[i].done = true;
            auto callback = steps[i].callback;
            callback();
            if (killed) return;
            continue;
        }
        std::shared_ptr<TweenCore> child = steps[i].tween;
        if (!child->killed) {
            child->Start();
            bool ended = child->SeekAsStep(time - steps[i].at);
            if (killed) return;
            if (ended && !child->killed) {
                steps[i].done = true;
                child->finished = true;
                if (auto done = child->onComplete) done();
                if (killed) return;
            }
        }
        if (child->killed) steps[i].done = true;
    }
}

void TweenCore::Seek(Micros time) {
    if (isSequence) {
        // Cross the step boundaries passed since the last position in time
        // order, so a long frame fires callbacks and takes start values in the
        // order that short frames would.
        std::vector<Micros> marks;
        for (auto& s : steps) {
            if (s.done) continue;
            for (Micros m : {s.at, s.at + (s.tween ? s.tween->Span() : 0)})
                if (m > position && m < time) marks.push_back(m);
        }
        std::sort(marks.begin(), marks.end());
        marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
        for (Micros m : marks) {
            SeekSteps(m);
            if (killed) return;
        }
        SeekSteps(time);
        position = time;
        return;
    }
    double t = duration > 0 ? static_cast<double>(time) / static_cast<double>(duration) : 1.0;
    if (yoyo && loopIndex % 2 == 1) t = 1 - t;  // every other loop plays backwards
    if (apply) apply(Evaluate(ease, static_cast<float>(t)));
}

bool TweenCore::Advance(Micros dt) {
    if (killed || finished) return true;
    if (delay > 0) {
        Micros used = std::min(delay, dt);
        delay -= used;
        dt -= used;
        if (delay > 0) return false;
    }
    Start();
    if (killed) return true;
    elapsed += dt;
    while (true) {
        if (!isSequence && duration > 0 && elapsed > duration) {
            // Whole loops inside one long frame leave nothing behind but the
            // loop count; skip them instead of applying each.
            std::int64_t passed = (elapsed - 1) / duration;
            if (loops != -1) passed = std::max<std::int64_t>(0, std::min<std::int64_t>(passed, loops - 1 - loopIndex));
            loopIndex += passed;
            elapsed -= passed * duration;
        }
        Seek(std::min(elapsed, duration));
        if (killed) return true;
        if (elapsed < duration) return false;
        if (loops == -1 || loopIndex + 1 < loops) {
            if (duration <= 0 && loops == -1) return false;  // a zero-length endless loop would spin
            if (duration <= 0 && !isSequence) {
                loopIndex = loops - 1;
                continue;
            }
            elapsed -= duration;
            ++loopIndex;
            // Every loop replays from the start values taken when the tween started.
            if (isSequence) Rewind();
            continue;
        }
        finished = true;
        if (auto done = onComplete) done();  // a copy: the callback may replace it
        return true;
    }
}

}  // namespace engine
