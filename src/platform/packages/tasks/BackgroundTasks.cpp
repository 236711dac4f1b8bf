/*
 * Runs coroutine tasks alternately on worker threads and at the main thread's end of frame. Start
 * puts a task in work_; a worker resumes it for one step and hands it back through inbox_.
 * OnFrameEnd takes the inbox into parked_, then ends, keeps, resumes or sends back each parked
 * task. Coroutine frames are destroyed in End, which the workers do not call, and TaskState
 * carries the outcome to the handles.
 */
#include "platform/packages/tasks/BackgroundTasks.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace br {

namespace detail {
// Shared by a task's Entry and its handles, so a handle can still be asked after the coroutine is
// destroyed. The fields are atomic because workers read cancelRequested while the main thread may
// set it.
struct TaskState {
    std::atomic<bool> done{false};
    std::atomic<bool> completed{false};
    std::atomic<bool> cancelRequested{false};
};
}  // namespace detail

void BackgroundTask::promise_type::unhandled_exception() {
    // Read once the coroutine is done, so that a failed task ends with completed() false.
    failed = true;
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error(std::string("Background task ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Background task ended by an unknown exception");
    }
}

bool TaskHandle::done() const {
    return !state_ || state_->done.load();
}
// An empty handle reads as done but not completed.
bool TaskHandle::completed() const {
    return state_ && state_->completed.load();
}
void TaskHandle::Cancel() {
    // Only sets a flag: done() stays false until the main thread has ended the task at a frame
    // end.
    if (state_) state_->cancelRequested.store(true);
}

namespace {

constexpr int kWorkers = 2;

// The handle is a plain pointer-like value: dropping an Entry does not free the coroutine, so each
// one has to reach End. Moving an Entry copies the handle but empties state, so a moved-from Entry
// must not be passed to End.
struct Entry {
    BackgroundTask::Handle handle;
    std::shared_ptr<detail::TaskState> state;
    Ref<Object> owner;
    bool hasOwner = false;
    std::int64_t parkedFrame = 0;
};

// Queues between the main thread and the workers. Only the main thread resumes a task for a
// main-thread step, only a worker for a worker step; a task is in exactly one queue at a time, and
// every hand-over passes through the mutex, so the task's own data needs no lock.
class TaskRunner : public EngineSystem {
public:
    ~TaskRunner() override {
        {
            // The lock is released before the joins, because a worker still inside a step needs
            // the mutex to put its task into inbox_. Only after the joins can no worker be
            // resuming a coroutine that is destroyed below.
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        workCv_.notify_all();
        for (auto& t : threads_) t.join();
        // Nothing runs any more: end every task without running more of it.
        for (auto& e : work_) End(e, false);
        for (auto& e : inbox_) End(e, false);
        for (auto& e : parked_) End(e, false);
    }

    TaskHandle Start(BackgroundTask task, Object* owner) {
        Entry e;
        e.handle = task.release();
        if (!e.handle) {
            Log::Error(
                "BackgroundTasks::Start: the task is empty (already started or moved from); nothing was "
                "started");
            return {};
        }
        e.state = std::make_shared<detail::TaskState>();
        // Kept apart from the reference itself, so that a task started without an owner is not
        // taken for one whose owner is gone.
        e.hasOwner = owner != nullptr;
        e.owner = owner;
        TaskHandle handle(e.state);
        ++active_;
        if (threads_.empty())
            for (int i = 0; i < kWorkers; ++i) threads_.emplace_back([this] { WorkerLoop(); });
        PushWork(std::move(e));
        return handle;
    }

    bool WaitForWorkers(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        // True means each worker step has been handed back to inbox_, not that the tasks have
        // ended; their main-thread part still needs OnFrameEnd.
        return idleCv_.wait_for(lock, timeout, [this] { return onWorker_ == 0; });
    }

    std::size_t activeCount() const { return active_; }

    void OnFrameEnd(float) override {
        std::vector<Entry> incoming;
        {
            std::lock_guard lock(mutex_);
            incoming.swap(inbox_);
        }
        const std::int64_t frame = Engine::Get().time().frameCount;
        // Arrivals are parked first and so take part in the pass below: a task that hopped to the
        // main thread goes on in this same frame end.
        for (auto& e : incoming) Receive(std::move(e), frame);

        // Tasks that park again while we go wait for a later frame: they join parked_ after the
        // snapshot.
        std::vector<Entry> now;
        now.swap(parked_);
        for (auto& e : now) {
            // Tested at each task's turn, so a step run earlier in this loop can still cancel a
            // later task or destroy its owner. It also comes before Ready, so an abandoned task's
            // condition is not called again.
            if (Abandoned(e)) {
                End(e, false);
                continue;
            }
            if (!Ready(e, frame)) {
                parked_.push_back(std::move(e));
                continue;
            }
            auto& p = e.handle.promise();
            const bool toWorker = p.wait != BackgroundTask::Wait::None && p.waitedOnWorker;
            // Cleared before the task goes on, since RunMainStep and Ready read it to learn how
            // the task suspended next. A stale wait would make a later hop to a worker look like a
            // wait.
            p.wait = BackgroundTask::Wait::None;
            p.condition = nullptr;
            if (toWorker)
                PushWork(std::move(e));
            else
                RunMainStep(std::move(e), frame);
        }
    }

private:
    static bool Abandoned(const Entry& e) {
        return e.state->cancelRequested.load() || (e.hasOwner && e.owner.missing());
    }

    static bool Ready(Entry& e, std::int64_t frame) {
        auto& p = e.handle.promise();
        switch (p.wait) {
            case BackgroundTask::Wait::None:
                return true;
            case BackgroundTask::Wait::NextFrame:
                // A task parked in frame 10 goes on in frame 11, even if it arrived from a worker
                // in frame 10.
                return frame > e.parkedFrame;
            case BackgroundTask::Wait::Condition:
                return !p.condition || p.condition();
        }
        return true;
    }

    // A task has arrived from a worker: it ended, hopped to the main thread or waits.
    void Receive(Entry e, std::int64_t frame) {
        // A task that finished its last step on a worker is ended here. One whose worker step was
        // skipped by Cancel is not done; it gets parked, and OnFrameEnd then ends it as abandoned.
        if (e.handle.done()) {
            End(e, !e.handle.promise().failed);
            return;
        }
        e.parkedFrame = frame;
        parked_.push_back(std::move(e));
    }

    void RunMainStep(Entry e, std::int64_t frame) {
        auto& p = e.handle.promise();
        p.onMain = true;
        p.next = BackgroundTask::Next::None;
        e.handle.resume();
        if (e.handle.done()) {
            End(e, !p.failed);
        } else if (p.next == BackgroundTask::Next::Worker && p.wait == BackgroundTask::Wait::None) {
            // A hop to a worker is queued at once, without waiting for another frame.
            PushWork(std::move(e));
        } else {
            e.parkedFrame = frame;
            parked_.push_back(std::move(e));
        }
    }

    void End(Entry& e, bool completed) {
        if (!e.handle) return;
        e.handle.destroy();
        // Makes a second End on the same entry do nothing.
        e.handle = {};
        e.state->completed.store(completed);
        // Set last, so a reader that sees done() also sees the final completed().
        e.state->done.store(true);
        if (active_ > 0) --active_;
    }

    void PushWork(Entry e) {
        {
            std::lock_guard lock(mutex_);
            work_.push_back(std::move(e));
            // Raised under the same lock as the push, so WaitForWorkers cannot see queued work
            // with a count of zero.
            ++onWorker_;
        }
        workCv_.notify_one();
    }

    void WorkerLoop() {
        for (;;) {
            Entry e;
            {
                std::unique_lock lock(mutex_);
                workCv_.wait(lock, [this] { return stop_ || !work_.empty(); });
                // Stopping wins over queued work; the destructor ends what is left in work_.
                if (stop_) return;
                e = std::move(work_.front());
                work_.pop_front();
            }
            // A cancelled task is not resumed but still travels through inbox_, because only the
            // main thread may end it and lower active_.
            if (!e.state->cancelRequested.load()) {
                auto& p = e.handle.promise();
                p.onMain = false;
                p.next = BackgroundTask::Next::None;
                e.handle.resume();
            }
            {
                std::lock_guard lock(mutex_);
                // From here the main thread may resume or destroy the coroutine, so the worker
                // must not touch it again.
                inbox_.push_back(std::move(e));
                --onWorker_;
            }
            idleCv_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable workCv_, idleCv_;
    std::deque<Entry> work_;     // guarded by mutex_
    std::vector<Entry> inbox_;   // guarded by mutex_
    int onWorker_ = 0;           // guarded by mutex_: queued or running on a worker
    bool stop_ = false;          // guarded by mutex_
    std::vector<Entry> parked_;  // main thread only
    std::size_t active_ = 0;     // main thread only
    std::vector<std::thread> threads_;
};

TaskRunner& Runner() {
    return Engine::Get().System<TaskRunner>();
}

}  // namespace

TaskHandle BackgroundTasks::Start(BackgroundTask task, Object* owner) {
    return Runner().Start(std::move(task), owner);
}

bool BackgroundTasks::WaitForWorkers(std::chrono::milliseconds timeout) {
    return Runner().WaitForWorkers(timeout);
}

std::size_t BackgroundTasks::activeCount() {
    return Runner().activeCount();
}

int BackgroundTasks::workerThreadCount() {
    return kWorkers;
}

}  // namespace br
