#pragma once
// What physics callbacks receive, and when.
//
// After each physics simulation step the world compares the overlaps and contacts of this step
// with those of the step before and calls, on the active and enabled (and started) components of
// both objects involved (the collider's own object and, when different, the object of the rigid
// body it belongs to):
//   1. OnTriggerEnter(other) for every trigger pair that began to overlap in this step,
//   2. OnTriggerStay(other) for every trigger pair that overlapped in the step before as well,
//   3. OnTriggerExit(other) for every trigger pair that stopped overlapping,
//   4. OnContact(collision) for every pair of solid colliders that touch in this step.
// A trigger pair needs a rigid body (dynamic or kinematic) on at least one side, so static
// colliders never trigger each other; a contact needs a dynamic body. A collider that leaves the
// simulation (disabled, its object deactivated or destroyed) ends its pairs without an exit; when
// it comes back, a body that is inside it enters anew.
//
// In a callback a component may read and change any object, enable and disable colliders, run
// queries, create objects and ask for destructions (carried out at the end of the physics step);
// a pair whose collider was disabled or destroyed by an earlier callback gets no further calls.
#include "platform/core/Math.h"

namespace br {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

struct Collision {
    Collider* collider = nullptr;      // the other collider
    Collider* thisCollider = nullptr;  // the collider of the receiving side
    Vector3 point{};                   // deepest contact point, world space
    Vector3 normal{};                  // contact normal, pointing from the other collider towards this one
    float separation = 0;              // negative when penetrating
    float impulse = 0;                 // total impulse the solver applied in this step
    int contactCount = 0;
    Vector3 relativeVelocity{};  // velocity of the other body minus that of this one

    GameObject& gameObject() const;  // the other collider's object
    Transform& transform() const;
    Rigidbody* rigidbody() const;  // the other collider's body, or null
};

}  // namespace br
