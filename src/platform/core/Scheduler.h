#pragma once
// Routines and delayed calls, run in the waits phase of each frame on game time. Every entry holds
// its owner's handle and ends quietly when the owner is gone.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace br {

class Component;
struct TimeState;

class Scheduler {
public:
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

    // Waits phase: resumes due routines, then calls due operations.
    void RunDue(const TimeState& time);
    // Drops everything that belongs to a component being destroyed.
    void Forget(const Component& owner);
    size_t routineCount() const { return routines_.size(); }
    size_t callCount() const { return calls_.size(); }

private:
    struct RoutineEntry {
        std::uint64_t id;
        const Component* ownerKey;
        Ref<Component> owner;
        Routine::Handle handle;
    };
    struct CallEntry {
        std::uint64_t id;
        const Component* ownerKey;
        Ref<Component> owner;
        std::string name;
        double due;
        float rate;  // < 0: once
        bool cancelled = false;
    };
    void Compact();

    std::vector<RoutineEntry> routines_;
    std::vector<CallEntry> calls_;
    std::uint64_t nextId_ = 1;
    bool running_ = false;
};

}  // namespace br
