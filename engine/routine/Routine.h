// Timed routines: C++20 coroutines resumed by the Scheduler on the frame clock.
//
//   Routine Deal(Game* g) { ...; co_await WaitSeconds{0.2}; ...; co_await NextFrame{}; }
//   scheduler.Start(Deal(this), owner);
//
// Routines are started suspended and the Scheduler runs their first step at
// once, inside Start. Pass arguments by value: a reference parameter would
// dangle once the caller's frame is gone.
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

#include "engine/core/Micros.h"

namespace engine {

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        Micros waitFor = 0;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    Micros micros;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = kind;
        h.promise().waitFor = micros;
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resume on the first frame at least `seconds` after now (never the current frame).
struct WaitSeconds {
    double seconds;
    detail::WaitAwaiter operator co_await() const { return {WaitKind::Seconds, SecondsToMicros(seconds)}; }
};
// Resume on the next frame.
struct NextFrame {
    detail::WaitAwaiter operator co_await() const { return {WaitKind::NextFrame, 0}; }
};
// Resume after everything else of the current frame (or of the next one when
// the routine is already in its end-of-frame step).
struct EndOfFrame {
    detail::WaitAwaiter operator co_await() const { return {WaitKind::EndOfFrame, 0}; }
};

}  // namespace engine
