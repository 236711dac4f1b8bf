#pragma once
// A rigid body: makes its object (with the colliders on it and on its children) move under forces,
// gravity and contacts, or, when kinematic, follow its transform and push dynamic bodies aside.
//
// Dynamic bodies write their placement back into the transform after every physics step; setting
// the transform of a body teleports it at the next step (its velocity is kept). A kinematic body
// follows its transform (or MovePosition / MoveRotation) at every step. The body takes part while
// its object is active and the component enabled; while it is out, so are its colliders, and its
// velocity is kept for when it comes back. The centre of mass is the object's origin.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace br {

class PhysicsWorld;

enum class ForceMode : std::uint8_t {
    Force,           // continuous, mass-dependent (newtons), over the next step
    Acceleration,    // continuous, mass-independent, over the next step
    Impulse,         // instant, mass-dependent (newton-seconds)
    VelocityChange,  // instant, mass-independent
};

enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) ==
           static_cast<std::uint32_t>(flag);
}

class Rigidbody final : public Component {
public:
    Rigidbody() = default;
    // A copy (template objects) is a new body with the same settings, at rest.
    Rigidbody(const Rigidbody& o);

    // Settings; changes apply at the next physics step. A mass that is not above 0 (or not finite)
    // is logged and the last good one kept.
    float mass = 1.0f;
    float drag = 0.0f;          // linear damping per second
    float angularDrag = 0.05f;  // angular damping per second
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    // Linear velocity in world units per second, angular velocity in radians per second.
    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(Vector3 w);

    // Forces act on the centre of mass (the object's origin). Continuous modes accumulate until
    // the next step; instant modes change the velocity at once. Not finite values are logged and
    // ignored; kinematic bodies ignore forces.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    // Moves the body at the next step: a kinematic body travels there during the step (pushing
    // what is in its way), a dynamic one is placed there.
    void MovePosition(Vector3 worldPosition);
    void MoveRotation(Quaternion worldRotation);
    // Where the simulation holds the body now (the transform's placement until it first ran).
    Vector3 position() const;
    Quaternion rotation() const;

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    void OnCreate() final;
    void OnEnabled() final;
    void OnDisabled() final;
    void OnDestroyed() final;

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorldImpl;
    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;
    // State kept while the body is not in the simulation.
    Vector3 velocity_{};
    Vector3 angularVelocity_{};
};

}  // namespace br
