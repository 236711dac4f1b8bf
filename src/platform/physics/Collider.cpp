/*
 * Resolves a collider's settings and transform into a world-space shape, and answers bounds and
 * point queries from that same result. ResolveWorldShape is the gate: it rejects unusable settings
 * with a reason, and ShapeBounds and ShapeContains rely on the dimensions it has checked. The
 * lifecycle methods tie the collider to a slot in the physics world, from OnCreate until
 * OnDestroyed. Outside that span a setter just stores its value.
 */
#include "platform/physics/Collider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/ColliderGeometry.h"
#include "platform/physics/internal/PhysicsWorldImpl.h"

namespace br {
namespace physics {
namespace {
// Sizes below this are treated as zero; positions and sizes beyond the limit as broken, so that
// nothing the physics library cannot bound reaches it.
constexpr float kMinSize = 1e-4f;
constexpr float kMaxCoordinate = 1e6f;

Vector3 Abs(Vector3 v) {
    return {std::abs(v.x), std::abs(v.y), std::abs(v.z)};
}
float MaxOf(Vector3 v) {
    return std::max(v.x, std::max(v.y, v.z));
}
bool Bounded(Vector3 v) {
    return v.isFinite() && std::abs(v.x) < kMaxCoordinate && std::abs(v.y) < kMaxCoordinate &&
           std::abs(v.z) < kMaxCoordinate;
}
}  // namespace

// Copies the settings unscaled and unchecked. The meaning of `dims` depends on the type: a box's
// full size, a sphere's radius in x, or a capsule's radius in x and height in y.
RawShape ReadRaw(const Collider& c) {
    RawShape r;
    r.type = c.shape();
    r.trigger = c.isTrigger();
    r.center = c.center();
    switch (c.shape()) {
        case ColliderShape::Box:
            r.dims = static_cast<const BoxCollider&>(c).size();
            break;
        case ColliderShape::Sphere:
            r.dims = {static_cast<const SphereCollider&>(c).radius(), 0, 0};
            break;
        case ColliderShape::Capsule: {
            auto& cap = static_cast<const CapsuleCollider&>(c);
            r.dims = {cap.radius(), cap.height(), 0};
            r.axis = cap.direction();
            break;
        }
    }
    return r;
}

// A cheap check for a collider that only moved: with the same scale its dimensions still hold, so
// just the rotation and the placed centre need testing. `scale` is compared with the signed lossy
// scale, not the absolute one used by ResolveWorldShape.
bool PlacedAsBefore(const Collider& c, Vector3 scale) {
    const Transform& t = c.transform();
    return t.lossyScale() == scale && t.rotation().isFinite() && Bounded(t.TransformPoint(c.center()));
}

// Every false return sets `why`, which must not be null, and may leave `out` partly written, so
// use `out` only after true.
bool ResolveWorldShape(const Collider& c, WorldShape& out, const char** why) {
    const Transform& t = c.transform();
    // The shapes are symmetric about their centre, so a mirrored object gets the same sizes as an
    // unmirrored one.
    const Vector3 scale = Abs(t.lossyScale());
    const Quaternion rot = t.rotation();
    if (!Bounded(c.center()) || !rot.isFinite() || !scale.isFinite()) {
        *why = "a position, rotation or scale that is not finite";
        return false;
    }
    const Vector3 centre = t.TransformPoint(c.center());
    if (!Bounded(centre)) {
        *why = "a position that is not finite";
        return false;
    }
    out.center = centre;
    out.rotation = rot;
    ShapeDims& d = out.dims;
    d = ShapeDims{};
    d.type = c.shape();
    switch (c.shape()) {
        case ColliderShape::Box: {
            Vector3 size = static_cast<const BoxCollider&>(c).size();
            if (!Bounded(size) || size.x <= 0 || size.y <= 0 || size.z <= 0) {
                *why = "a size that is zero, negative or not finite";
                return false;
            }
            d.half = Vector3::Scale(size, scale) * 0.5f;
            // Checked again after scaling: a size of 0.001 at scale 0.1 passes the first test but
            // gives a half size of 0.00005, below kMinSize.
            if (d.half.x < kMinSize || d.half.y < kMinSize || d.half.z < kMinSize || !Bounded(d.half)) {
                *why = "a size that its scale makes zero or too large";
                return false;
            }
            break;
        }
        case ColliderShape::Sphere: {
            float r = static_cast<const SphereCollider&>(c).radius();
            if (!std::isfinite(r) || r <= 0) {
                *why = "a radius that is zero, negative or not finite";
                return false;
            }
            // A sphere stays a sphere under uneven scale by following the largest axis: radius 0.5
            // at scale (1, 3, 2) becomes 1.5.
            d.radius = r * MaxOf(scale);
            if (d.radius < kMinSize || d.radius > kMaxCoordinate) {
                *why = "a radius that its scale makes zero or too large";
                return false;
            }
            break;
        }
        case ColliderShape::Capsule: {
            auto& cap = static_cast<const CapsuleCollider&>(c);
            const float radius = cap.radius(), height = cap.height();
            const int direction = cap.direction();
            if (direction < 0 || direction > 2) {
                *why = "a direction other than 0, 1 or 2";
                return false;
            }
            // A height of zero is accepted, unlike a radius of zero, because the clamp below turns
            // it into a sphere.
            if (!std::isfinite(radius) || radius <= 0 || !std::isfinite(height) || height < 0) {
                *why = "a radius or height that is zero, negative or not finite";
                return false;
            }
            d.axis = direction;
            const float along = d.axis == 0 ? scale.x : d.axis == 1 ? scale.y : scale.z;
            const float across = d.axis == 0   ? std::max(scale.y, scale.z)
                                 : d.axis == 1 ? std::max(scale.x, scale.z)
                                               : std::max(scale.x, scale.y);
            d.radius = radius * across;
            // The height includes both caps. Radius 0.5 and height 2 at scale 1 leave a half
            // segment of 0.5; doubling only the scale across makes the radius 1 and the half
            // segment 0.
            d.halfSegment = std::max(0.0f, height * along * 0.5f - d.radius);
            if (d.radius < kMinSize || d.radius > kMaxCoordinate || d.halfSegment > kMaxCoordinate) {
                *why = "a radius that its scale makes zero or too large";
                return false;
            }
            break;
        }
    }
    return true;
}

Bounds ShapeBounds(const WorldShape& s) {
    const ShapeDims& d = s.dims;
    Vector3 ext;
    switch (d.type) {
        case ColliderShape::Box: {
            Vector3 ax = Abs(s.rotation * Vector3::right()), ay = Abs(s.rotation * Vector3::up()),
                    az = Abs(s.rotation * Vector3::forward());
            // Sums how far each rotated half axis reaches along the world axes. A unit cube turned
            // 45 degrees about y reaches about 0.707 in x and z, and still 0.5 in y.
            ext = ax * d.half.x + ay * d.half.y + az * d.half.z;
            break;
        }
        case ColliderShape::Sphere:
            ext = {d.radius, d.radius, d.radius};
            break;
        case ColliderShape::Capsule:
            ext =
                Abs(s.rotation * AxisVector(d.axis)) * d.halfSegment + Vector3{d.radius, d.radius, d.radius};
            break;
    }
    // Bounds takes a full size and halves it, hence the doubling.
    return Bounds(s.center, ext * 2.0f);
}

bool ShapeContains(const WorldShape& s, Vector3 p) {
    // Undoing the rotation lets the tests compare against plain local dimensions; scale is already
    // in them.
    const Vector3 local = s.rotation.inverse() * (p - s.center);
    const ShapeDims& d = s.dims;
    switch (d.type) {
        case ColliderShape::Box:
            return std::abs(local.x) <= d.half.x && std::abs(local.y) <= d.half.y &&
                   std::abs(local.z) <= d.half.z;
        case ColliderShape::Sphere:
            return local.sqrMagnitude() <= d.radius * d.radius;
        case ColliderShape::Capsule: {
            Vector3 axis = AxisVector(d.axis);
            // Clamping gives the segment point nearest to `local`. With a half segment of 0 that
            // is the centre, and the test becomes the sphere's.
            float along = std::clamp(Vector3::Dot(local, axis), -d.halfSegment, d.halfSegment);
            return (local - axis * along).sqrMagnitude() <= d.radius * d.radius;
        }
    }
    return false;
}

}  // namespace physics

// A shape that cannot be resolved gives a box of zero size at the object's position, or at the
// origin when that position is not finite.
Bounds Collider::bounds() const {
    physics::WorldShape s;
    const char* why = nullptr;
    if (!physics::ResolveWorldShape(*this, s, &why)) {
        Vector3 p = transform().position();
        return Bounds(p.isFinite() ? p : Vector3{}, Vector3{});
    }
    return physics::ShapeBounds(s);
}

bool Collider::ContainsPoint(Vector3 worldPoint) const {
    physics::WorldShape s;
    const char* why = nullptr;
    // A collider with unusable settings contains no point.
    return physics::ResolveWorldShape(*this, s, &why) && physics::ShapeContains(s, worldPoint);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (world_ && slot_ >= 0) {
        const auto& slot = world_->impl().colliders[static_cast<size_t>(slot_)];
        // The slot's body index is used only while no refresh is pending. Otherwise, and for a
        // collider with no body in its slot, the parents are searched.
        if (slot.body >= 0 && !slot.refresh) return world_->impl().bodies[static_cast<size_t>(slot.body)].rb;
    }
    return gameObject().GetComponentInParent<Rigidbody>();
}

void Collider::SetCenter(Vector3 c) {
    center_ = c;
    SettingsWritten();
}

void Collider::SetTrigger(bool trigger) {
    isTrigger_ = trigger;
    SettingsWritten();
}

void Collider::SettingsWritten() {
    if (world_ && slot_ >= 0) world_->impl().NoteSettingsWritten(slot_);
}

void Collider::OnCreate() {
    // The world is remembered so that later calls reach the one that issued the slot.
    world_ = &PhysicsWorld::Get();
    slot_ = world_->impl().RegisterCollider(*this);
}

void Collider::OnEnabled() {
    if (world_ && slot_ >= 0) world_->impl().SetColliderLive(slot_, true);
}

void Collider::OnDisabled() {
    if (world_ && slot_ >= 0) world_->impl().SetColliderLive(slot_, false);
}

void Collider::OnDestroyed() {
    if (world_ && slot_ >= 0) world_->impl().UnregisterCollider(slot_);
    // Clearing both fields turns later setter notices into no-ops and sends attachedRigidbody to
    // the parent search instead of a slot this collider no longer owns.
    slot_ = -1;
    world_ = nullptr;
}

}  // namespace br
