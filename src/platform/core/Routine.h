#pragma once
// Routines: C++20 coroutines that wait on game time. A component starts one with
// StartRoutine(); it runs at once up to its first co_await and is resumed by the engine in the
// waits phase of the frame when its wait has come due.
//
//   Routine LevelManager::wait() {
//       co_await WaitForSeconds(1.0f);   // game time: frozen at time scale 0
//       ...
//   }
#include <coroutine>
#include <functional>
#include <utility>

namespace br {

struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
};
struct WaitForSecondsUnscaled {
    float seconds;
    explicit WaitForSecondsUnscaled(float s) : seconds(s) {}
};
// Resumes in the next frame's waits phase.
struct WaitNextFrame {};
// Resumes in the first waits phase in which the condition holds.
// GCC 12 destroys the captures of a lambda written inside the co_await expression once too often
// when the routine is stopped while it waits (a shared_ptr capture then frees what another owner
// still holds). Capture `this`, plain values or raw pointers there, or keep owners elsewhere.
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
};

class Routine {
public:
    enum class WaitKind { None, GameTime, UnscaledTime, NextFrame, Condition, Child };

    struct promise_type {
        WaitKind kind = WaitKind::None;
        double due = 0;
        long long frame = 0;
        std::function<bool()> condition;
        std::coroutine_handle<promise_type> child;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(WaitForSeconds w);
        std::suspend_always await_transform(WaitForSecondsUnscaled w);
        std::suspend_always await_transform(WaitNextFrame);
        std::suspend_always await_transform(WaitUntil w);
        // Runs another routine to its end before going on.
        std::suspend_always await_transform(Routine&& child);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    Handle release() { return std::exchange(h_, {}); }

    // Advances a routine: resumes it if its wait is over (children first). Returns true when
    // the routine has finished. Used by the engine's scheduler.
    static bool Advance(Handle h);

private:
    void Destroy();
    Handle h_;
};

}  // namespace br
