/*
 * Runs coroutines on the frame clock. Start and the two run passes go through Step, which resumes
 * a routine until it suspends and records its next wait in entries_. BeginFrame sets the frame and
 * time those waits are measured against, so it comes before RunDue and RunEndOfFrame. The
 * scheduler owns each handle from Start until Destroy.
 */
#include "engine/routine/Scheduler.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

Scheduler::~Scheduler() { StopAll(); }

RoutineId Scheduler::Start(Routine routine, const void* owner) {
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    RoutineId id = nextId_++;
    entries_[id] = Entry{h, owner};
    Step(id);
    // A routine that ended or failed within its first step has no entry left, so the caller gets
    // 0.
    return IsRunning(id) ? id : 0;
}

void Scheduler::Step(RoutineId id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    Routine::Handle h = it->second.handle;
    it->second.running = true;
    h.promise().wait = WaitKind::None;
    h.resume();
    // The resumed code may have started or stopped routines, so the old iterator is not reused.
    it = entries_.find(id);
    if (it == entries_.end()) return;
    it->second.running = false;
    if (h.promise().error) {
        try {
            std::rethrow_exception(h.promise().error);
        } catch (const std::exception& e) {
            Log::Error("routine failed: ", e.what());
        } catch (...) {
            Log::Error("routine failed");
        }
        Destroy(id);
        return;
    }
    if (it->second.stopped || h.done()) {
        Destroy(id);
        return;
    }
    Entry& e = it->second;
    e.wait = h.promise().wait;
    e.wakeAt = now_ + (e.wait == WaitKind::Seconds ? h.promise().waitFor : 0);
    // Keeps RunDue from resuming it again in this frame, even after a wait of zero seconds.
    e.notBefore = frame_ + 1;
}

void Scheduler::Destroy(RoutineId id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    Routine::Handle h = it->second.handle;
    // The entry goes first: destructors in the coroutine's frame may call back into the scheduler
    // and must not find a handle already being destroyed.
    entries_.erase(it);
    h.destroy();
}

void Scheduler::Stop(RoutineId id) {
    auto it = entries_.find(id);
    if (it == entries_.end()) return;
    // A routine still executing (itself, or one that started the caller) cannot
    // lose its frame now; it is destroyed when it next suspends.
    if (it->second.running) {
        it->second.stopped = true;
        return;
    }
    Destroy(id);
}

void Scheduler::StopOwner(const void* owner) {
    if (!owner) return;
    // Stop changes entries_, so the ids are gathered before any is stopped.
    std::vector<RoutineId> ids;
    for (auto& [id, e] : entries_)
        if (e.owner == owner) ids.push_back(id);
    for (RoutineId id : ids) Stop(id);
}

void Scheduler::StopAll() {
    // A frame being destroyed may start another routine; that one goes too.
    for (;;) {
        std::vector<RoutineId> ids;
        for (auto& [id, e] : entries_)
            if (!e.stopped) ids.push_back(id);
        if (ids.empty()) return;
        for (RoutineId id : ids) Stop(id);
    }
}

size_t Scheduler::CountOwner(const void* owner) const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [&](auto& kv) { return kv.second.owner == owner; }));
}

std::optional<Micros> Scheduler::NextWake() const {
    std::optional<Micros> next;
    for (const auto& [id, e] : entries_) {
        if (e.stopped) continue;
        // A wait other than Seconds counts as due now, so the caller does not sleep past the next
        // frame.
        Micros at = e.wait == WaitKind::Seconds ? e.wakeAt : now_;
        if (!next || at < *next) next = at;
    }
    return next;
}

void Scheduler::BeginFrame(std::int64_t frame, Micros now) {
    frame_ = frame;
    now_ = now;
}

void Scheduler::RunDue() {
    struct Due {
        Micros wakeAt;
        RoutineId id;
    };
    std::vector<Due> due;
    for (auto& [id, e] : entries_) {
        if (e.notBefore > frame_ || e.stopped) continue;
        // Key 0 puts NextFrame waits ahead of timed ones; equal times run in order of id.
        if (e.wait == WaitKind::NextFrame || (e.wait == WaitKind::Seconds && e.wakeAt <= now_))
            due.push_back({e.wait == WaitKind::NextFrame ? 0 : e.wakeAt, id});
    }
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
        return a.wakeAt != b.wakeAt ? a.wakeAt < b.wakeAt : a.id < b.id;
    });
    // An earlier routine in the list may have destroyed a later one; Step finds no entry for it
    // and returns.
    for (const Due& d : due) Step(d.id);
}

void Scheduler::RunEndOfFrame() {
    std::vector<RoutineId> due;
    // Step sets notBefore to frame_ + 1, so the extra 1 lets a wait made earlier in this frame run
    // now. One made during this pass is not in the list and is left for the next.
    for (auto& [id, e] : entries_)
        if (e.wait == WaitKind::EndOfFrame && e.notBefore <= frame_ + 1 && !e.stopped) due.push_back(id);
    for (RoutineId id : due) Step(id);
}

}  // namespace engine
