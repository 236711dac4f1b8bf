#pragma once
// Physics queries and world settings.
//
// Every query takes a layer mask (bit n selects layer n of the colliders' objects) and says
// whether trigger volumes count (UseGlobal: Physics::queriesHitTriggers(), true by default).
// Disabled colliders and colliders of inactive objects are never hit. Directions need not be
// unit length; a zero-length or non-finite direction, a non-finite origin, a negative radius or a
// NaN distance is logged and the query reports nothing. Distances above maxQueryDistance (and the
// default of Infinity) are limited to it; a negative distance counts as 0 (a ray then hits
// nothing, a cast reports only what overlaps its start).
//
// The caller's own collider:
//   - Raycast does not report colliders that contain the ray's origin, so a ray from inside the
//     caller's own body starts clean.
//   - The casts report every collider that the swept shape touches, in order of distance; a
//     collider that already overlaps the shape where the cast starts (such as the caller's own
//     capsule) is reported with distance 0, point = the start centre and normal = -direction.
//     Pass `ignore` to leave one collider out (or give it a layer outside the mask).
//   - A full result buffer keeps the nearest `capacity` hits and drops the rest.
// Queries see collider placements as of the last physics step or SyncTransforms(); colliders
// created, enabled, disabled or destroyed since count (or not) at once.
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/Collider.h"

namespace br {

class GameObject;
class Transform;
class Rigidbody;

enum class QueryTriggerInteraction : std::uint8_t { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Ref<Collider> collider;  // missing when there was no hit or the collider is gone since
    Vector3 point{};
    Vector3 normal{};
    float distance = 0;

    GameObject* gameObject() const;
    Transform* transform() const;
    Rigidbody* rigidbody() const;
    void Clear() { *this = RaycastHit{}; }
};

// One of several rays cast from one origin by Physics::RaycastFan: what to cast, and its answer.
struct FanRay {
    Vector3 direction{};
    float maxDistance = std::numeric_limits<float>::infinity();
    bool hasHit = false;  // set by the cast
    RaycastHit hit;       // set by the cast when it hits
};

class Physics {
public:
    static constexpr std::uint32_t AllLayers = 0xFFFFFFFFu;
    static constexpr std::uint32_t DefaultRaycastLayers = AllLayers;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float maxQueryDistance = 100000.0f;

    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool on);
    static Vector3 gravity();
    // A non-finite gravity is logged and ignored.
    static void SetGravity(Vector3 g);

    // First hit along the ray within maxDistance.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Infinity,
                        std::uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                        const Collider* ignore = nullptr);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                        std::uint32_t layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Several rays from one origin, each answered as Raycast(origin, ray.direction, ray.hit,
    // ray.maxDistance, layerMask, triggers, ignore) answers it alone (a bad ray is logged and
    // misses); the broadphase is walked once for all of them that are short.
    static void RaycastFan(Vector3 origin, FanRay* rays, int count,
                           std::uint32_t layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                           const Collider* ignore = nullptr);

    // Nearest collider that a sphere moving from `origin` along `direction` touches (an overlap at
    // the start counts, at distance 0).
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit,
                           float maxDistance = Infinity, std::uint32_t layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                           const Collider* ignore = nullptr);
    // Every collider that the moving sphere touches, nearest first, into results[0..capacity);
    // returns the number written.
    static int SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction, RaycastHit* results,
                                  int capacity, float maxDistance = Infinity,
                                  std::uint32_t layerMask = DefaultRaycastLayers,
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                                  const Collider* ignore = nullptr);
    // The same for a capsule whose end-cap centres are point1 and point2.
    static int CapsuleCastNonAlloc(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                   RaycastHit* results, int capacity, float maxDistance = Infinity,
                                   std::uint32_t layerMask = DefaultRaycastLayers,
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                                   const Collider* ignore = nullptr);

    // Colliders overlapping the sphere, each once, in the order the world finds them. The pointers
    // are valid until colliders are destroyed; keep a Ref<Collider> across frames.
    static std::vector<Collider*> OverlapSphere(
        Vector3 center, float radius, std::uint32_t layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The same into a caller's buffer; a full buffer drops further colliders.
    static int OverlapSphereNonAlloc(Vector3 center, float radius, Collider** results, int capacity,
                                     std::uint32_t layerMask = AllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Brings every changed collider and body placement into the simulation now.
    static void SyncTransforms();
};

}  // namespace br
