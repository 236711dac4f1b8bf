#pragma once
// Background-task package: the runner of BackgroundTask routines (see BackgroundTask.h for what a
// task may do and where each of its steps runs).
//
// Contract:
// - One runner per engine, made on first use; its worker threads start with the first task.
// - Start() queues the task's first step on a worker and returns a handle at once.
// - A task with an owner ends quietly (no further step) at the first main-thread moment after the
//   owner is gone: scene changes do not leave tasks behind that touch destroyed objects. Cancel()
//   has the same effect for one task.
// - Main-thread steps run in the engine's end of frame, in the order in which tasks arrived there.
// - Engine shutdown waits for running worker steps, then ends every task without running more of it.
// Start, Cancel and the queries are for the main thread.
#include <chrono>
#include <cstddef>
#include <memory>

#include "platform/core/Ref.h"
#include "platform/packages/tasks/BackgroundTask.h"

namespace br {

namespace detail {
struct TaskState;
}

// Weak view of one started task.
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<detail::TaskState> state) : state_(std::move(state)) {}

    bool valid() const { return state_ != nullptr; }
    // The task has ended: it ran to its end, failed, was cancelled or lost its owner. A handle that
    // was never started counts as done.
    bool done() const;
    // It ran to its end without an exception.
    bool completed() const;
    // Ends the task at its next main-thread moment (its current worker step, if any, runs to its end).
    void Cancel();

private:
    std::shared_ptr<detail::TaskState> state_;
};

class BackgroundTasks {
public:
    // Starts a task; with an owner (a component or object) it ends when the owner is gone.
    static TaskHandle Start(BackgroundTask task, Object* owner = nullptr);
    // Blocks until no task step is queued or running on a worker, or the timeout has passed; returns
    // whether the workers are idle. For tests and blind runs that need a fixed order of events.
    static bool WaitForWorkers(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Tasks started and not yet ended.
    static std::size_t activeCount();
    static int workerThreadCount();
};

}  // namespace br
