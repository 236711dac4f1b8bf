/*
 * Lets game code read and drive one rigid body, whether or not Bullet is simulating it yet. Almost
 * every method first asks PhysicsWorldImpl::SimBody for the Bullet body: if there is one, it is
 * read or changed directly; if not, velocities fall back to the fields stored here and placements
 * to the transform. The link to the simulation is world_ and slot_, set in OnCreate and cleared in
 * OnDestroyed, so SimBody gives null outside that span. Moves of a simulated body are left in its
 * slot and queued, while velocity changes reach Bullet at once.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace br {

using namespace physics;

namespace {
// Rejecting the value before anything is stored matters because one NaN would spread through every
// later velocity sum.
bool Finite(Vector3 v, const Rigidbody& rb, const char* what) {
    if (v.isFinite()) return true;
    Log::Warning(std::string("Rigidbody.") + what + ": a value that is not finite was given for '" +
                 rb.gameObject().path() + "'; ignored");
    return false;
}
}  // namespace

// The velocities, world_ and slot_ are left at their defaults; copying slot_ would make two
// components claim the same body slot.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      mass(o.mass),
      drag(o.drag),
      angularDrag(o.angularDrag),
      useGravity(o.useGravity),
      isKinematic(o.isKinematic),
      constraints(o.constraints) {}

Vector3 Rigidbody::velocity() const {
    if (const btRigidBody* b = PhysicsWorldImpl::SimBody(*this)) return FromBt(b->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(Vector3 v) {
    if (!Finite(v, *this, "SetVelocity")) return;
    // Stored before the kinematic test, so a kinematic body records the value although Bullet's
    // velocity stays as it was.
    velocity_ = v;
    if (btRigidBody* b = PhysicsWorldImpl::SimBody(*this)) {
        if (isKinematic) return;
        // Bullet's setter does not apply the linear factor itself: with a factor of (1, 0, 1), (3,
        // 2, 1) becomes (3, 0, 1).
        b->setLinearVelocity(ToBt(v) * b->getLinearFactor());
        // A zero velocity does not wake a sleeping body.
        if (v.sqrMagnitude() > 0) b->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    if (const btRigidBody* b = PhysicsWorldImpl::SimBody(*this)) return FromBt(b->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (!Finite(w, *this, "SetAngularVelocity")) return;
    angularVelocity_ = w;
    if (btRigidBody* b = PhysicsWorldImpl::SimBody(*this)) {
        if (isKinematic) return;
        b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
        if (w.sqrMagnitude() > 0) b->activate(true);
    }
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (!Finite(force, *this, "AddForce") || isKinematic) return;
    btRigidBody* b = PhysicsWorldImpl::SimBody(*this);
    if (!b) {
        // Not simulated yet: instant changes are kept for when it is.
        const float m = mass > 0 ? mass : 1.0f;
        // An impulse of 10 on a mass of 2 adds 5; a mass not above 0 counts as 1, which avoids
        // dividing by zero.
        if (mode == ForceMode::Impulse) velocity_ += force / m;
        if (mode == ForceMode::VelocityChange) velocity_ += force;
        return;
    }
    if (force.sqrMagnitude() == 0) return;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Multiplies by the mass Bullet holds, which cancels out in the step: at inverse mass
            // 0.5, an acceleration of 3 becomes a force of 6.
            b->applyCentralForce(f / b->getInvMass());
            break;
        case ForceMode::Impulse:
            b->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            b->setLinearVelocity(b->getLinearVelocity() + f * b->getLinearFactor());
            break;
    }
    b->activate(true);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (!Finite(torque, *this, "AddTorque") || isKinematic) return;
    btRigidBody* b = PhysicsWorldImpl::SimBody(*this);
    if (!b) {
        if (mode == ForceMode::VelocityChange) angularVelocity_ += torque;
        return;
    }
    if (torque.sqrMagnitude() == 0) return;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            b->applyTorque(t);
            break;
        case ForceMode::Acceleration: {
            const btVector3 inv = b->getInvInertiaDiagLocal();
            const btMatrix3x3& basis = b->getWorldTransform().getBasis();
            // Inertia is diagonal only in the body's own axes, so the torque is turned into them
            // (the transpose inverts a rotation), scaled there and turned back.
            btVector3 local = basis.transpose() * t;
            // An axis with inverse inertia 0 cannot turn and gets 0 instead of a division by zero:
            // (1, 1, 1) with inverse inertia (0.5, 0, 2) gives (2, 0, 0.5).
            for (int i = 0; i < 3; ++i) local[i] = inv[i] > 0 ? local[i] / inv[i] : 0;
            b->applyTorque(basis * local);
            break;
        }
        case ForceMode::Impulse:
            b->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor());
            break;
    }
    b->activate(true);
}

void Rigidbody::MovePosition(Vector3 p) {
    if (!Finite(p, *this, "MovePosition")) return;
    if (!world_ || slot_ < 0 || !PhysicsWorldImpl::SimBody(*this)) {
        transform().SetPosition(p);
        return;
    }
    BodySlot& b = world_->impl().bodies[static_cast<size_t>(slot_)];
    // Position and rotation have separate flags, so both can be pending together; a second call
    // before the step replaces the first target.
    b.hasMove = true;
    b.movePosition = p;
    world_->impl().QueueBody(slot_);
}

void Rigidbody::MoveRotation(Quaternion q) {
    if (!q.isFinite()) {
        Log::Warning("Rigidbody.MoveRotation: a rotation that is not finite was given for '" +
                     gameObject().path() + "'; ignored");
        return;
    }
    if (!world_ || slot_ < 0 || !PhysicsWorldImpl::SimBody(*this)) {
        transform().SetRotation(q);
        return;
    }
    BodySlot& b = world_->impl().bodies[static_cast<size_t>(slot_)];
    b.hasTurn = true;
    b.moveRotation = q;
    world_->impl().QueueBody(slot_);
}

Vector3 Rigidbody::position() const {
    if (const btRigidBody* b = PhysicsWorldImpl::SimBody(*this)) return FromBt(b->getCenterOfMassPosition());
    return transform().position();
}

Quaternion Rigidbody::rotation() const {
    if (const btRigidBody* b = PhysicsWorldImpl::SimBody(*this)) return FromBt(b->getOrientation());
    return transform().rotation();
}

bool Rigidbody::IsSleeping() const {
    const btRigidBody* b = PhysicsWorldImpl::SimBody(*this);
    // A body that is not simulated counts as awake.
    return b && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (btRigidBody* b = PhysicsWorldImpl::SimBody(*this)) b->activate(true);
}

void Rigidbody::Sleep() {
    btRigidBody* b = PhysicsWorldImpl::SimBody(*this);
    // Bullet refuses to change the state of a DISABLE_DEACTIVATION body, so without this return it
    // would lose its velocities and stay awake.
    if (!b || isKinematic || b->getActivationState() == DISABLE_DEACTIVATION) return;
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    b->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::OnCreate() {
    world_ = &PhysicsWorld::Get();
    // An index is kept, not an address, because the slots live in a vector that may move them as
    // it grows.
    slot_ = world_->impl().RegisterBody(*this);
}

void Rigidbody::OnEnabled() {
    if (world_ && slot_ >= 0) world_->impl().SetBodyLive(slot_, true);
}

void Rigidbody::OnDisabled() {
    if (world_ && slot_ >= 0) world_->impl().SetBodyLive(slot_, false);
}

void Rigidbody::OnDestroyed() {
    if (world_ && slot_ >= 0) world_->impl().UnregisterBody(slot_);
    // Cleared only after unregistering, which needs the slot; a repeated call then does nothing.
    slot_ = -1;
    world_ = nullptr;
}

}  // namespace br
