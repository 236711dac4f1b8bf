#pragma once
// Internal: the physics world's state over Bullet. Only sources of the physics package include
// this header; game code sees Collider, Rigidbody, Physics and the vehicle components.
//
// Colliders and bodies live in slot tables indexed by the components' slot numbers. A collider
// slot owns its Bullet shape; a static collider or a trigger attached to a body also owns a Bullet
// collision object, while the solid colliders of a body become that body's shape (directly, or as
// children of a compound). Every collision object carries in its user index the collider slot it
// stands for (-1 for a compound body, whose children resolve through the body's child list) and
// in its second user index the body slot (-1 for static objects).
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/core/TransformMarks.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/CapsuleOnBox.h"
#include "platform/physics/internal/ColliderGeometry.h"

namespace br {

class VehicleController;
struct VehicleRuntime;

namespace physics {

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform ToBt(Vector3 p, Quaternion q) {
    return btTransform(ToBt(q), ToBt(p));
}

// Broadphase groups: which kinds of objects may form pairs at all.
enum Group : int {
    kStaticSolid = 1 << 0,
    kStaticTrigger = 1 << 1,
    kDynamic = 1 << 2,
    kKinematic = 1 << 3,
    kBodyTrigger = 1 << 4,  // a trigger collider attached to a body (dynamic or kinematic)
};
int MaskOf(int group);

// A collider as it stands in one step's events: slot index and the slot's epoch, which changes
// whenever the collider leaves the simulation.
using Handle = std::uint32_t;
constexpr int kHandleIndexBits = 20;
inline Handle MakeHandle(int index, std::uint32_t epoch) {
    return static_cast<Handle>(index) | (epoch << kHandleIndexBits);
}
inline int HandleIndex(Handle h) {
    return static_cast<int>(h & ((1u << kHandleIndexBits) - 1));
}

// Aligned to a cache line, so that what the per-step check reads lies within one.
struct alignas(64) ColliderSlot {
    // What the per-step check reads comes first, within one cache line.
    Collider* collider = nullptr;          // null when the slot is free
    const Transform* transform = nullptr;  // the collider's
    std::uint64_t stamp = ~0ull;           // its transform's change stamp at the last refresh
    RawShape raw;                          // its settings at the last refresh
    bool live = false;                     // enabled and its object active
    bool refresh = true;                   // needs its geometry and membership worked out again
    int mark = -1;                         // its transform's mark in the world's transform marks
    bool valid = false;                    // its settings and transform were usable at the last refresh
    bool inSim = false;   // part of the simulation (own object in the world, or a child of a body in it)
    bool warned = false;  // the current bad settings have been logged
    bool queued = false;  // in the dirty list
    bool objectInWorld = false;
    std::uint32_t epoch = 1;
    int body = -1;        // body slot it belongs to, or -1 when static
    int childIndex = -1;  // index in its body's compound shape, -1 otherwise
    ShapeDims dims;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;       // static colliders and body triggers
    WorldShape world;                                // last resolved world shape
    Vector3 scale{1, 1, 1};                          // its transform's scale then
    btTransform local = btTransform::getIdentity();  // pose relative to its body (body members)
    bool trigger() const { return raw.trigger; }
};

struct KinematicMotion final : btMotionState {
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& t) const override { t = pose; }
    void setWorldTransform(const btTransform&) override {}
};

struct BodyParams {
    float mass = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    bool operator==(const BodyParams&) const = default;
};

struct BodySlot {
    Rigidbody* rb = nullptr;  // null when free
    Transform* transform = nullptr;
    bool live = false;
    bool inWorld = false;
    bool queued = false;
    bool rebuild = true;  // shape or settings must be built again
    bool warnedMass = false;
    bool warnedPose = false;
    BodyParams params;      // as applied
    float appliedMass = 1;  // last good mass
    std::uint64_t stamp = ~0ull;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<KinematicMotion> motion;  // heap: Bullet keeps its address
    std::vector<int> members;                 // every collider slot that belongs to this body
    std::vector<int> children;                // collider slot of each compound child, in child order
    bool hasMove = false, hasTurn = false;    // MovePosition / MoveRotation pending
    Vector3 movePosition{};
    Quaternion moveRotation{};
    int vehicle = -1;
};

struct VehicleSlot {
    VehicleController* controller = nullptr;  // null when free
    std::unique_ptr<VehicleRuntime> runtime;
};

// One trigger or contact pair seen in a step.
struct PairRecord {
    std::uint64_t key = 0;      // (lower handle << 32) | higher handle
    Handle a = 0, b = 0;        // a is the lower handle
    Vector3 point{}, normal{};  // normal points from b towards a
    float separation = 0;
    float impulse = 0;
    int count = 0;
};

class PairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

}  // namespace physics

struct PhysicsWorldImpl {
    using ColliderSlot = physics::ColliderSlot;
    using BodySlot = physics::BodySlot;
    using VehicleSlot = physics::VehicleSlot;
    using PairRecord = physics::PairRecord;
    using Handle = physics::Handle;

    PhysicsWorldImpl();
    PhysicsWorldImpl(const PhysicsWorldImpl&) = delete;
    PhysicsWorldImpl& operator=(const PhysicsWorldImpl&) = delete;
    ~PhysicsWorldImpl();

    // --- registry (components call these) -----------------------------------------------------
    int RegisterCollider(Collider& c);
    void UnregisterCollider(int slot);
    void SetColliderLive(int slot, bool live);
    int RegisterBody(Rigidbody& rb);
    void UnregisterBody(int slot);
    void SetBodyLive(int slot, bool live);
    int RegisterVehicle(VehicleController& v);
    void UnregisterVehicle(int slot);

    // --- the step ------------------------------------------------------------------------------
    // Applies queued structural changes (new, enabled, disabled colliders and bodies).
    void Flush();
    // Flush, then every changed field and moved transform.
    void SyncAll();
    void Simulate(float dt);
    void PullBodies();
    void CollectPairs();
    void DispatchEvents();

    // --- helpers ------------------------------------------------------------------------------
    // A collider's setter was called: the next step compares its settings with the last ones seen.
    void NoteSettingsWritten(int slot) {
        std::uint8_t& written = settingsWritten[static_cast<size_t>(slot)];
        if (!written) writtenSlots.push_back(slot);
        written = 1;
    }
    void QueueCollider(int slot);
    void QueueBody(int slot);
    void RefreshCollider(int slot);
    void RebuildBody(int slot);
    void MoveBody(BodySlot& b);
    void DetachBodyShape(BodySlot& b);
    void MarkBodyRebuild(int slot);
    bool SlotContains(int slot, const btVector3& p) const;
    Vector3 SlotVelocity(int slot) const;
    void RemoveBodyFromWorld(BodySlot& b);
    void RemoveObject(ColliderSlot& s);
    void PlaceBodyTriggers(BodySlot& b, const btTransform& bodyPose);
    void NoteBodyStamps(BodySlot& b);
    void WakeAround(const btVector3& lo, const btVector3& hi);
    int ResolveCollider(const btCollisionObject* o, int childIndex) const;
    bool Current(Handle h) const;
    Handle HandleOf(int slot) const {
        return physics::MakeHandle(slot, colliders[static_cast<size_t>(slot)].epoch);
    }
    int FindBodyFor(const Collider& c) const;
    // A solid on its body's own object whose place on the body a move of that object leaves as it was.
    bool RidesOwnBody(const ColliderSlot& s) const;
    btRigidBody* BulletBody(const Rigidbody& rb) const;
    static int SlotOf(const Rigidbody& rb) { return rb.slot_; }
    // The Bullet body of a component while it is in the simulation, else null.
    static btRigidBody* SimBody(const Rigidbody& rb) {
        return rb.world_ && rb.slot_ >= 0 ? rb.world_->impl().BulletBody(rb) : nullptr;
    }
    float StepLength() const { return lastDt; }

    // --- queries ------------------------------------------------------------------------------
    // Whether the query filter lets this collider slot through.
    bool Passes(int slot, std::uint32_t mask, bool triggers, const Collider* ignore) const;
    bool Raycast(Vector3 origin, Vector3 dir, float maxDistance, std::uint32_t mask, bool triggers,
                 const Collider* ignore, RaycastHit* hit);
    // A fan's ray as checked: its unit direction and usable reach, or not usable at all.
    struct FanCast {
        Vector3 dir;
        float distance;
        bool usable;
        btVector3 to, lo, hi;  // the ray's end and its box, worked out by the cast
    };
    // Raycast for each usable ray of a fan (`casts` and `rays` run in step), the short ones among
    // the entries of one broadphase walk.
    void RaycastFan(Vector3 origin, FanCast* casts, FanRay* rays, int count, std::uint32_t mask,
                    bool triggers, const Collider* ignore);
    int Sweep(const btConvexShape& shape, Vector3 origin, Quaternion rotation, Vector3 dir, float maxDistance,
              RaycastHit* results, int capacity, std::uint32_t mask, bool triggers, const Collider* ignore);
    int Overlap(const btConvexShape& shape, Vector3 center, Quaternion rotation, std::uint32_t mask,
                bool triggers, Collider** results, int capacity, std::vector<Collider*>* all);

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btEmptyShape> emptyShape;
    physics::PairFilter filter;
    std::unique_ptr<physics::CapsuleOnBoxCreateFunc> capsuleOnBox, boxUnderCapsule;

    std::vector<ColliderSlot> colliders;
    std::vector<int> freeColliders;
    // The slots that the per-step check reads (a collider, live), made again when a collider
    // comes, goes, or goes live or not; by their transform's mark: those of mark m are
    // polledByMark[polledMarkStart[m] .. polledMarkStart[m + 1]). Slots whose transform another set
    // of marks watches are in polledAlways. isPolled is by collider slot.
    bool polledStale = true;
    std::vector<int> polledByMark, polledMarkStart, polledAlways;
    std::vector<std::uint8_t> isPolled;
    // The slots a step's check looks at (scratch).
    std::vector<int> pollNow;
    // By collider slot: a setter was called since the settings were last compared. Kept apart
    // from the slots, so that the check reads a slot only for a collider with something to look at.
    // writtenSlots lists the slots set (some may have been cleared since, some twice).
    std::vector<std::uint8_t> settingsWritten;
    std::vector<int> writtenSlots;
    void RebuildPolled();
    void CheckColliders();
    // Set by the colliders' transforms when they may have moved: the per-step check reads only
    // the transforms whose mark it takes.
    TransformMarks transformMarks;
    std::vector<BodySlot> bodies;
    std::vector<int> freeBodies;
    std::vector<VehicleSlot> vehicles;
    std::vector<int> freeVehicles;
    std::vector<int> dirtyColliders, dirtyBodies;
    std::vector<int> dirtyScratch;
    bool structureDirty = false;
    bool stepping = false;
    float lastDt = 0.02f;
    std::int64_t steps = 0;
    int activeColliders = 0;
    int activeBodies = 0;

    Vector3 gravity{0, -9.81f, 0};
    bool queriesHitTriggers = true;

    // Trigger pairs of this step and the step before as sorted keys (lower handle << 32 | higher
    // handle), and this step's contacts.
    std::vector<std::uint64_t> triggersNow, triggersBefore;
    std::vector<PairRecord> contactsNow;
    // Counts the changes that can end a pair (a collider or body leaving the simulation), so that
    // dispatch only looks pairs up again after one.
    std::uint64_t leaves = 0;
    struct SweepHit {
        int slot;
        float fraction;
        Vector3 point, normal;
    };
    std::vector<SweepHit> sweepScratch;
    std::vector<FanCast> fanScratch;
    std::vector<int> overlapScratch;
    std::vector<const btBroadphaseProxy*> proxyScratch;
    // The object that stands for a cast's or an overlap's shape in Bullet's pair tests; set up
    // again by each query (it is never in the world).
    btCollisionObject queryProbe;
};

}  // namespace br
