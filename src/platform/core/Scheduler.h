#pragma once
// Routines and delayed calls, run in the waits phase of each frame on game time. Every entry holds
// its owner's handle and ends quietly when the owner is gone.
//
// What a routine or a delayed call may do: anything a step may do, including stopping itself,
// starting routines, scheduling and cancelling calls, and destroying or deactivating its own
// object. A routine stopped while it runs goes on to its next wait and ends there; routines and
// calls added during the waits phase first run in a later frame's waits phase (a routine's part
// up to its first wait runs at once).
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace br {

class Component;
struct TimeState;

class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    std::uint64_t Start(Component& owner, Routine routine);
    void Stop(std::uint64_t id);
    void StopAll(const Component& owner);
    bool IsRunning(std::uint64_t id) const;

    void Schedule(Component& owner, std::string name, double due, float repeatRate);
    void Cancel(const Component& owner, const std::string& name);
    void CancelAll(const Component& owner);
    bool IsScheduled(const Component& owner, const std::string& name) const;
    bool IsScheduled(const Component& owner) const;

    // Waits phase: resumes due routines, then calls due operations in the order of their due
    // times (a repeating call owes one call per `rate` of game time and catches up, at most
    // kMaxCatchUpCalls calls per frame; beyond that it skips ahead).
    void RunDue(const TimeState& time);
    // Drops everything that belongs to a component being destroyed.
    void Forget(const Component& owner);
    size_t routineCount() const;
    size_t callCount() const;

    static constexpr int kMaxCatchUpCalls = 100;

private:
    struct RoutineEntry {
        std::uint64_t id;
        const Component* ownerKey;
        Ref<Component> owner;
        Routine::Handle handle;
        bool running = false;  // being resumed right now (further up the call stack)
        bool stopped = false;  // stop asked for while running: destroyed when it next waits
    };
    struct CallEntry {
        std::uint64_t id;
        const Component* ownerKey;
        Ref<Component> owner;
        std::string name;
        double due;
        float rate;  // < 0: once
        bool cancelled = false;
        int callsThisFrame = 0;
    };
    void StopEntry(RoutineEntry& r);
    // The delayed-call part of the waits phase, over the calls that existed when it began.
    void RunDueCalls(const TimeState& time, size_t callCountAtStart);
    void Compact();

    std::vector<RoutineEntry> routines_;
    std::vector<CallEntry> calls_;
    std::vector<size_t> dueScratch_;
    // No call that is not cancelled is due before this (a lower bound): the waits phase looks
    // at the calls only once it is reached.
    double nextDue_ = std::numeric_limits<double>::infinity();
    // An entry has ended since the last compaction.
    bool compactDue_ = false;
    std::uint64_t nextId_ = 1;
    int running_ = 0;  // depth of resumes and calls in progress: no compaction meanwhile
};

}  // namespace br
