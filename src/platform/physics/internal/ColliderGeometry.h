#pragma once
// Internal: a collider's shape in world space, worked out from its settings and its transform.
// Shared by the physics world, the bounds and the navigation mesh builder.
#include "platform/core/Math.h"
#include "platform/physics/Collider.h"

namespace br::physics {

// The settings of a collider as game code wrote them (compared, after a write, to notice changes).
struct RawShape {
    ColliderShape type = ColliderShape::Box;
    bool trigger = false;
    int axis = 1;
    Vector3 center{};
    Vector3 dims{};  // box: size; sphere: (radius, 0, 0); capsule: (radius, height, 0)
    bool operator==(const RawShape&) const = default;
};

// Scaled dimensions of a shape, independent of where it is.
struct ShapeDims {
    ColliderShape type = ColliderShape::Box;
    int axis = 1;
    Vector3 half{};         // box half extents
    float radius = 0;       // sphere and capsule
    float halfSegment = 0;  // capsule: half the distance between the end-cap centres
    bool operator==(const ShapeDims&) const = default;
};

struct WorldShape {
    ShapeDims dims;
    Vector3 center{};       // world centre of the shape
    Quaternion rotation{};  // world rotation of the shape's local axes
};

RawShape ReadRaw(const Collider& c);
// Whether the collider's settings are still those of `r` (the check after a write, without a copy).
inline bool SameRaw(const Collider& c, const RawShape& r) {
    if (c.isTrigger() != r.trigger || !(c.center() == r.center)) return false;
    switch (r.type) {
        case ColliderShape::Box:
            return static_cast<const BoxCollider&>(c).size() == r.dims;
        case ColliderShape::Sphere:
            return static_cast<const SphereCollider&>(c).radius() == r.dims.x;
        case ColliderShape::Capsule: {
            auto& cap = static_cast<const CapsuleCollider&>(c);
            return cap.radius() == r.dims.x && cap.height() == r.dims.y && cap.direction() == r.axis;
        }
    }
    return false;
}
// Whether the collider's transform still has `scale` and a placement the world can take: what a
// solid on its body's own object needs for its place on the body to stay as it was.
bool PlacedAsBefore(const Collider& c, Vector3 scale);
// Works out the world shape; false (with a reason) when the settings or the transform are degenerate.
bool ResolveWorldShape(const Collider& c, WorldShape& out, const char** why);
Bounds ShapeBounds(const WorldShape& s);
bool ShapeContains(const WorldShape& s, Vector3 p);
// Unit vector of a local axis index.
inline Vector3 AxisVector(int axis) {
    return axis == 0 ? Vector3::right() : axis == 2 ? Vector3::forward() : Vector3::up();
}

}  // namespace br::physics
