/*
 * Records what a routine waits for in its promise and resumes it once that wait is over. Each
 * co_await stores a wait kind with its deadline, frame, condition or child, then suspends; Advance
 * later tests that record. A parent advances its own child, so only the outermost handle needs
 * driving.
 */
#include "platform/core/Routine.h"

#include <exception>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace br {

void Routine::promise_type::unhandled_exception() {
    // A routine that throws ends there; the frame goes on.
    try {
        // A child's exception stops here too, so its parent goes on as if the child had finished
        // normally.
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine ended by an unknown exception");
    }
}

std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    kind = WaitKind::GameTime;
    due = Engine::Get().time().time + static_cast<double>(w.seconds);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitForSecondsUnscaled w) {
    kind = WaitKind::UnscaledTime;
    due = Engine::Get().time().unscaledTime + static_cast<double>(w.seconds);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitNextFrame) {
    kind = WaitKind::NextFrame;
    frame = Engine::Get().time().frameCount;
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    kind = WaitKind::Condition;
    condition = std::move(w.condition);
    return {};
}

std::suspend_always Routine::promise_type::await_transform(Routine&& c) {
    kind = WaitKind::Child;
    child = c.release();
    if (child) child.resume();  // the child runs at once up to its first wait
    return {};
}

bool Routine::Advance(Handle h) {
    if (!h || h.done()) return true;
    promise_type& p = h.promise();
    const TimeState& t = Engine::Get().time();
    bool due = false;
    switch (p.kind) {
        case WaitKind::None:
            due = true;
            break;
        case WaitKind::GameTime:
            due = t.time + kDueTolerance >= p.due;
            break;
        case WaitKind::UnscaledTime:
            due = t.unscaledTime + kDueTolerance >= p.due;
            break;
        case WaitKind::NextFrame:
            // A wait begun in frame 7 is not due again in frame 7, however often it is advanced,
            // but from frame 8 on.
            due = t.frameCount > p.frame;
            break;
        case WaitKind::Condition:
            due = !p.condition || p.condition();
            break;
        case WaitKind::Child:
            // A child that finished within its first run is seen as done here, on the parent's
            // next advance.
            if (Advance(p.child)) {
                p.child.destroy();
                p.child = {};
                due = true;
            }
            break;
    }
    if (!due) return false;
    // Cleared before resuming, because the routine records its next wait while it runs; clearing
    // afterwards would wipe that wait out.
    p.kind = WaitKind::None;
    p.condition = nullptr;
    h.resume();
    return h.done();
}

void Routine::Destroy() {
    if (!h_) return;
    if (h_.promise().child) h_.promise().child.destroy();
    h_.destroy();
    h_ = {};
}

}  // namespace br
