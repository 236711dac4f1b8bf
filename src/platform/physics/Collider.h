#pragma once
// Colliders: the shapes that the physics world simulates and that queries hit.
//
// A collider takes part while it is enabled and its object is active in the scene. Its shape is
// its own settings (the centre and the sizes, in the object's local axes and scaled by the
// object's scale) placed by the object's transform; its layer and tag are its object's. A collider
// belongs to the nearest rigid body on its own object or one of its parents (several colliders of
// one body form one compound shape); without one it is static.
//
// Changes of the shape's settings and of the transform reach the simulation at the next physics
// step (or at Physics::SyncTransforms()); enabling, disabling and destroying take effect for queries
// at once. The settings are written through their setters, which tell the physics world, so that a
// step looks only at the colliders whose settings were written instead of reading every collider.
// Degenerate sizes (zero, negative or not finite) are logged once and the collider takes no part
// until they are fixed; nothing degenerate is ever handed to the physics library.
//
// Trigger colliders (isTrigger()) do not push anything; they report trigger enter, stay and exit to
// the components on both objects (see Collision.h for the rules and the order).
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/Bounds.h"

namespace br {

class Rigidbody;
class PhysicsWorld;

enum class ColliderShape : std::uint8_t { Box, Sphere, Capsule };

class Collider : public Component {
public:
    // Centre of the shape in the object's local axes.
    Vector3 center() const { return center_; }
    void SetCenter(Vector3 c);
    // A trigger volume reports overlaps instead of colliding.
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);

    ColliderShape shape() const { return shape_; }
    // The world-space box around the shape as its settings and transform give it now (also while the
    // collider is disabled).
    Bounds bounds() const;
    // The rigid body this collider belongs to (on its object or a parent), or null when static.
    Rigidbody* attachedRigidbody() const;
    // Whether a world point lies inside (or on) the shape.
    bool ContainsPoint(Vector3 worldPoint) const;

    void OnCreate() final;
    void OnEnabled() final;
    void OnDisabled() final;
    void OnDestroyed() final;

protected:
    explicit Collider(ColliderShape s) : shape_(s) {}
    // A copy (template objects) is a new, unregistered collider with the same settings.
    Collider(const Collider& o)
        : Component(o), center_(o.center_), isTrigger_(o.isTrigger_), shape_(o.shape_) {}
    // Tells the physics world that a setting was written (nothing before the collider registers:
    // its registration reads them all).
    void SettingsWritten();

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorldImpl;
    Vector3 center_{};
    bool isTrigger_ = false;
    ColliderShape shape_;
    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;
};

class BoxCollider final : public Collider {
public:
    BoxCollider() : Collider(ColliderShape::Box) {}
    explicit BoxCollider(Vector3 boxSize, Vector3 boxCenter = {}) : BoxCollider() {
        size_ = boxSize;
        SetCenter(boxCenter);
    }
    BoxCollider(const BoxCollider&) = default;
    // Full size along the local axes.
    Vector3 size() const { return size_; }
    void SetSize(Vector3 s) {
        size_ = s;
        SettingsWritten();
    }

private:
    Vector3 size_ = Vector3::one();
};

class SphereCollider final : public Collider {
public:
    SphereCollider() : Collider(ColliderShape::Sphere) {}
    explicit SphereCollider(float r, Vector3 c = {}) : SphereCollider() {
        radius_ = r;
        SetCenter(c);
    }
    SphereCollider(const SphereCollider&) = default;
    float radius() const { return radius_; }
    void SetRadius(float r) {
        radius_ = r;
        SettingsWritten();
    }

private:
    float radius_ = 0.5f;
};

// A capsule along one local axis (`direction` 0 = x, 1 = y, 2 = z): `height` is the full length
// tip to tip; a height below twice the radius makes it a sphere.
class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() : Collider(ColliderShape::Capsule) {}
    CapsuleCollider(float r, float h, int axis = 1, Vector3 c = {}) : CapsuleCollider() {
        radius_ = r;
        height_ = h;
        direction_ = axis;
        SetCenter(c);
    }
    CapsuleCollider(const CapsuleCollider&) = default;
    float radius() const { return radius_; }
    void SetRadius(float r) {
        radius_ = r;
        SettingsWritten();
    }
    float height() const { return height_; }
    void SetHeight(float h) {
        height_ = h;
        SettingsWritten();
    }
    int direction() const { return direction_; }
    void SetDirection(int axis) {
        direction_ = axis;
        SettingsWritten();
    }

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace br
