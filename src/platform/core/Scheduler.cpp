#include "platform/core/Scheduler.h"

#include <algorithm>
#include <limits>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace br {
namespace {
constexpr double kNever = std::numeric_limits<double>::infinity();

void DestroyHandle(Routine::Handle h) {
    if (!h) return;
    if (h.promise().child) DestroyHandle(h.promise().child);
    h.destroy();
}
}  // namespace

Scheduler::~Scheduler() {
    for (auto& r : routines_) DestroyHandle(r.handle);
}

std::uint64_t Scheduler::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return 0;
    const std::uint64_t id = nextId_++;
    // Registered before it runs, so that it can be stopped from its own first part. No
    // compaction happens while it runs, so its index stays valid.
    const size_t index = routines_.size();
    routines_.push_back({id, &owner, Ref<Component>(&owner), h, true, false});
    ++running_;
    h.resume();
    --running_;
    RoutineEntry& r = routines_[index];
    r.running = false;
    // Done already, stopped from inside, or its object deactivated or destroyed meanwhile.
    Component* live = r.owner.get();
    if (h.done() || r.stopped || !live || !live->gameObject().activeInHierarchy()) {
        DestroyHandle(h);
        r.handle = {};
        compactDue_ = true;
    }
    if (running_ == 0) Compact();
    return id;
}

void Scheduler::StopEntry(RoutineEntry& r) {
    if (!r.handle) return;
    if (r.running) {
        r.stopped = true;  // destroying a running coroutine frame would pull it from under itself
        return;
    }
    DestroyHandle(r.handle);
    r.handle = {};
    compactDue_ = true;
}

void Scheduler::Stop(std::uint64_t id) {
    for (auto& r : routines_)
        if (r.id == id) StopEntry(r);
    if (running_ == 0) Compact();
}

void Scheduler::StopAll(const Component& owner) {
    for (auto& r : routines_)
        if (r.ownerKey == &owner) StopEntry(r);
    if (running_ == 0) Compact();
}

bool Scheduler::IsRunning(std::uint64_t id) const {
    for (auto& r : routines_)
        if (r.id == id && r.handle && !r.stopped) return true;
    return false;
}

size_t Scheduler::routineCount() const {
    size_t n = 0;
    for (auto& r : routines_) n += r.handle && !r.stopped;
    return n;
}

size_t Scheduler::callCount() const {
    size_t n = 0;
    for (auto& c : calls_) n += !c.cancelled;
    return n;
}

void Scheduler::Schedule(Component& owner, std::string name, double due, float repeatRate) {
    if (calls_.empty()) nextDue_ = kNever;
    if (due < nextDue_) nextDue_ = due;
    calls_.push_back({nextId_++, &owner, Ref<Component>(&owner), std::move(name), due, repeatRate});
}

void Scheduler::Cancel(const Component& owner, const std::string& name) {
    for (auto& c : calls_)
        if (c.ownerKey == &owner && c.name == name) {
            c.cancelled = true;
            compactDue_ = true;
        }
    if (running_ == 0) Compact();
}

void Scheduler::CancelAll(const Component& owner) {
    for (auto& c : calls_)
        if (c.ownerKey == &owner) {
            c.cancelled = true;
            compactDue_ = true;
        }
    if (running_ == 0) Compact();
}

bool Scheduler::IsScheduled(const Component& owner, const std::string& name) const {
    for (auto& c : calls_)
        if (!c.cancelled && c.ownerKey == &owner && c.name == name && c.owner) return true;
    return false;
}

bool Scheduler::IsScheduled(const Component& owner) const {
    for (auto& c : calls_)
        if (!c.cancelled && c.ownerKey == &owner && c.owner) return true;
    return false;
}

void Scheduler::Forget(const Component& owner) {
    StopAll(owner);
    CancelAll(owner);
}

void Scheduler::RunDue(const TimeState& time) {
    ++running_;
    // Routines, in the order they were started; those started meanwhile wait for the next frame.
    const size_t routineCountAtStart = routines_.size();
    for (size_t i = 0; i < routineCountAtStart; ++i) {
        RoutineEntry& r = routines_[i];
        Routine::Handle h = r.handle;
        if (!h || r.stopped || r.running) continue;
        if (!r.owner) {
            DestroyHandle(h);
            r.handle = {};
            compactDue_ = true;
            continue;
        }
        r.running = true;
        const bool finished = Routine::Advance(h);
        RoutineEntry& after = routines_[i];  // the vector may have grown meanwhile
        after.running = false;
        if (finished || after.stopped) {
            DestroyHandle(h);
            after.handle = {};
            compactDue_ = true;
        }
    }

    // Delayed calls that are due, earliest first (ties in the order they were asked for). A call
    // scheduled during this phase first runs in a later frame.
    const size_t callCountAtStart = calls_.size();
    const double now = time.time + kDueTolerance;
    if (callCountAtStart > 0 && nextDue_ <= now) RunDueCalls(time, callCountAtStart);
    --running_;
    if (running_ == 0) Compact();
}

void Scheduler::RunDueCalls(const TimeState& time, size_t callCountAtStart) {
    const double now = time.time + kDueTolerance;
    for (size_t i = 0; i < callCountAtStart; ++i) calls_[i].callsThisFrame = 0;
    for (;;) {
        dueScratch_.clear();
        for (size_t i = 0; i < callCountAtStart; ++i) {
            const CallEntry& c = calls_[i];
            if (!c.cancelled && c.due <= now && c.callsThisFrame < kMaxCatchUpCalls) dueScratch_.push_back(i);
        }
        if (dueScratch_.empty()) break;
        std::sort(dueScratch_.begin(), dueScratch_.end(), [&](size_t a, size_t b) {
            const CallEntry &ca = calls_[a], &cb = calls_[b];
            return ca.due != cb.due ? ca.due < cb.due : ca.id < cb.id;
        });
        for (size_t index : dueScratch_) {
            CallEntry& c = calls_[index];
            // An earlier call of this round may have cancelled this one.
            if (c.cancelled || c.due > now) continue;
            Component* owner = c.owner.get();
            if (!owner) {
                c.cancelled = true;
                compactDue_ = true;
                continue;
            }
            if (c.rate > 0) {
                c.due += c.rate;
                if (++c.callsThisFrame >= kMaxCatchUpCalls && c.due <= now) c.due = time.time + c.rate;
            } else {
                c.cancelled = true;
                compactDue_ = true;
            }
            // The entry may move while the operation runs (it can schedule calls): call by a copy.
            const std::string name = c.name;
            owner->CallOperation(name);
        }
    }
    // The calls that ran have moved on or ended: the bound is the earliest of those left.
    nextDue_ = kNever;
    for (const CallEntry& c : calls_)
        if (!c.cancelled && c.due < nextDue_) nextDue_ = c.due;
}

void Scheduler::Compact() {
    if (!compactDue_) return;
    compactDue_ = false;
    std::erase_if(routines_, [](const RoutineEntry& r) { return !r.handle && !r.running; });
    std::erase_if(calls_, [](const CallEntry& c) { return c.cancelled; });
}

}  // namespace br
