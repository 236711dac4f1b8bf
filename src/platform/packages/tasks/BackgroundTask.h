#pragma once
// Background-task package: a routine that starts on a worker thread and moves between a worker and
// the engine's main thread by awaiting two markers.
//
//   BackgroundTask Downloader::Fetch() {
//       co_await ToMainThread{};                          // main thread, at the end of a frame
//       auto request = StartRequest();
//       co_await WaitUntil([&request] { return request->done(); });  // tested once per frame
//       UseResult(*request);
//       co_await ToWorkerThread{};                        // back to a worker
//   }
//
// Contract (see BackgroundTasks.h for starting, cancelling and waiting):
// - The task's first step runs on a worker thread; Start() never runs any of it.
// - After `co_await ToMainThread{}` the task goes on on the main thread at the end of the first frame
//   that ends after the hop; never inside Start(), never between frames, never in parallel with the
//   frame's steps. Everything it does there is as safe as in a component's frame step.
// - On the main thread the task may also await WaitNextFrame{} (goes on at the end of the next frame)
//   and WaitUntil{condition} (the condition is tested at each frame end). Awaited on a worker, these
//   waits are tested on the main thread too and the task then goes on on a worker.
// - `co_await ToWorkerThread{}` goes back to a worker. Awaiting the marker of the thread the task is
//   already on does nothing.
// - Worker steps run in parallel with the frame: they must not touch scene objects, components, the
//   engine or other main-thread state, and each must end in bounded time (engine shutdown waits for
//   running worker steps and drops queued ones).
// - An exception that leaves the task is written to the log as an error and ends the task.
// - Any other co_await is refused at compile time.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/core/Routine.h"

namespace br {

// The two markers.
struct ToMainThread {};
struct ToWorkerThread {};

class BackgroundTask {
public:
    // Where the task asked to go on when it last suspended.
    enum class Next { None, Main, Worker };
    enum class Wait { None, NextFrame, Condition };

    struct promise_type {
        bool onMain = false;  // the thread the task runs on now (set by the runner before each step)
        Next next = Next::None;
        Wait wait = Wait::None;
        bool waitedOnWorker = false;  // the wait was awaited on a worker: go on there afterwards
        std::function<bool()> condition;
        bool failed = false;

        BackgroundTask get_return_object() {
            return BackgroundTask(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        struct Hop {
            promise_type* p;
            bool toMain;
            bool await_ready() const noexcept { return p->onMain == toMain; }
            void await_suspend(std::coroutine_handle<>) const noexcept {
                p->next = toMain ? Next::Main : Next::Worker;
            }
            void await_resume() const noexcept {}
        };
        Hop await_transform(ToMainThread) { return {this, true}; }
        Hop await_transform(ToWorkerThread) { return {this, false}; }
        std::suspend_always await_transform(WaitNextFrame) {
            Park(Wait::NextFrame);
            return {};
        }
        std::suspend_always await_transform(WaitUntil w) {
            Park(Wait::Condition);
            condition = std::move(w.condition);
            return {};
        }

    private:
        void Park(Wait w) {
            wait = w;
            waitedOnWorker = !onMain;
            next = onMain ? Next::Main : Next::Worker;
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    BackgroundTask() = default;
    explicit BackgroundTask(Handle h) : h_(h) {}
    BackgroundTask(BackgroundTask&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    BackgroundTask& operator=(BackgroundTask&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;
    ~BackgroundTask() {
        if (h_) h_.destroy();
    }

    bool valid() const { return static_cast<bool>(h_); }
    // Hands the coroutine over to the runner.
    Handle release() { return std::exchange(h_, {}); }

private:
    Handle h_;
};

}  // namespace br
