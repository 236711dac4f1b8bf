#include "platform/core/Scheduler.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Time.h"

namespace br {
namespace {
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
    std::uint64_t id = nextId_++;
    h.resume();
    if (h.done()) {
        DestroyHandle(h);
        return id;
    }
    routines_.push_back({id, &owner, Ref<Component>(&owner), h});
    return id;
}

void Scheduler::Stop(std::uint64_t id) {
    for (auto& r : routines_) {
        if (r.id == id && r.handle) {
            DestroyHandle(r.handle);
            r.handle = {};
        }
    }
    if (!running_) Compact();
}

void Scheduler::StopAll(const Component& owner) {
    for (auto& r : routines_) {
        if (r.ownerKey == &owner && r.handle) {
            DestroyHandle(r.handle);
            r.handle = {};
        }
    }
    if (!running_) Compact();
}

bool Scheduler::IsRunning(std::uint64_t id) const {
    for (auto& r : routines_)
        if (r.id == id && r.handle) return true;
    return false;
}

void Scheduler::Schedule(Component& owner, std::string name, double due, float repeatRate) {
    calls_.push_back({nextId_++, &owner, Ref<Component>(&owner), std::move(name), due, repeatRate});
}

void Scheduler::Cancel(const Component& owner, const std::string& name) {
    for (auto& c : calls_)
        if (c.ownerKey == &owner && c.name == name) c.cancelled = true;
    if (!running_) Compact();
}

void Scheduler::CancelAll(const Component& owner) {
    for (auto& c : calls_)
        if (c.ownerKey == &owner) c.cancelled = true;
    if (!running_) Compact();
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
    running_ = true;
    // Routines, in the order they were started. Entries may be added while we go.
    for (size_t i = 0; i < routines_.size(); ++i) {
        Routine::Handle h = routines_[i].handle;
        if (!h) continue;
        if (!routines_[i].owner) {
            DestroyHandle(h);
            routines_[i].handle = {};
            continue;
        }
        if (Routine::Advance(h)) {
            // The routine may have been stopped from inside; only destroy what is still ours.
            if (routines_[i].handle == h) {
                DestroyHandle(h);
                routines_[i].handle = {};
            }
        }
    }
    // Delayed calls that are due, earliest first. A repeating call runs at most once per frame
    // beyond what it owes, so a tiny rate cannot stall a frame.
    for (int pass = 0; pass < 64; ++pass) {
        size_t best = calls_.size();
        for (size_t i = 0; i < calls_.size(); ++i) {
            const CallEntry& c = calls_[i];
            if (c.cancelled || c.due > time.time) continue;
            if (best == calls_.size() || c.due < calls_[best].due ||
                (c.due == calls_[best].due && c.id < calls_[best].id))
                best = i;
        }
        if (best == calls_.size()) break;
        CallEntry& c = calls_[best];
        Component* owner = c.owner.get();
        std::string name = c.name;
        if (c.rate > 0) c.due += c.rate;
        else c.cancelled = true;
        if (!owner) {
            c.cancelled = true;
            continue;
        }
        owner->CallOperation(name);  // may add or cancel calls: `c` is not used after this
    }
    running_ = false;
    Compact();
}

void Scheduler::Compact() {
    std::erase_if(routines_, [](const RoutineEntry& r) { return !r.handle; });
    std::erase_if(calls_, [](const CallEntry& c) { return c.cancelled; });
}

}  // namespace br
