#pragma once
// Resumable routines as C++20 coroutines, stepped by the world once per frame.
//
//   co_await engine::NextFrame{};       resume in the next frame (routine step)
//   co_await engine::EndOfFrame{};      resume at the end of this frame
//   co_await engine::WaitUntil{pred};   test pred once per frame, from the next frame
//   co_await handle;                    wait for a routine started with StartCoroutine
//   co_await SubRoutine();              run a sub-routine inline, as part of this one
//
// Name lambdas and aggregates before awaiting them (see the README's notes on g++ 12).
#include "engine/core/Handle.h"

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

struct RoutineState;

class Routine {
  public:
    struct promise_type {
        RoutineState* state = nullptr;  // the started routine this frame belongs to
        std::coroutine_handle<> parent; // the routine awaiting this one inline, if any
        bool runningInline = false;     // being stepped from the parent's await

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        // A step that throws ends its routine; the error leaves the frame (see World::Step).
        void unhandled_exception() { throw; }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    explicit operator bool() const { return bool(h_); }
    Handle Release() { return std::exchange(h_, {}); }

    // Awaiting a routine object runs it inline as a sub-routine.
    struct InlineAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        bool await_suspend(Handle parent);
        void await_resume() const noexcept {}
    };
    InlineAwaiter operator co_await() && { return InlineAwaiter{h_}; }

  private:
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

// A started routine; stopping or awaiting a finished one is harmless.
struct RoutineHandle {
    SlotId id;
    explicit operator bool() const { return id.gen != 0; }
    bool operator==(const RoutineHandle&) const = default;

    struct Awaiter {
        SlotId target;
        bool await_ready() const noexcept { return false; }
        // False (go on at once) when the target has already ended.
        bool await_suspend(Routine::Handle h);
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const { return Awaiter{id}; }
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> pred;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

} // namespace engine
