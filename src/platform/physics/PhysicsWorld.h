#pragma once
// The physics system of the engine: owns the simulated world behind the colliders, rigid bodies
// and vehicles, steps it once per fixed physics step and dispatches the physics callbacks.
//
// Simulate(dt), after the components' physics steps:
//   1. brings created, changed, enabled and disabled colliders and bodies and moved transforms
//      into the simulation;
//   2. advances the simulation by exactly one step of dt;
//   3. writes the placements of moving dynamic bodies back into their transforms;
//   4. dispatches trigger enter, stay and exit and contact callbacks (see Collision.h).
// Once running it allocates nothing per step: its buffers keep their capacity. Only the engine's
// physics loop calls Simulate; a call from inside a step or a callback is refused.
//
// Game code does not need this class; it uses the components and the Physics queries. Tests and
// tools read its counters.
#include <cstdint>
#include <memory>

#include "platform/core/Engine.h"

namespace br {

struct PhysicsWorldImpl;

class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    ~PhysicsWorld() override;

    // The world of the current engine, made on first use.
    static PhysicsWorld& Get();
    // The world of the current engine if it has one.
    static PhysicsWorld* Current();

    void Simulate(float dt) override;

    // Colliders and bodies taking part in the simulation now.
    int activeColliderCount() const;
    int activeBodyCount() const;
    std::int64_t stepCount() const;

    PhysicsWorldImpl& impl() { return *impl_; }

private:
    std::unique_ptr<PhysicsWorldImpl> impl_;
};

}  // namespace br
