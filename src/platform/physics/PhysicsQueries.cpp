// Ray casts, shape casts and overlaps, and the Physics facade over them.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/PhysicsWorldImpl.h"
#include "platform/physics/internal/RayTest.h"

namespace br {

using namespace physics;

// Answers rays, shape casts and overlaps against a Bullet collision world. The Physics functions
// check and normalise the input, settle the trigger setting and build a Bullet shape where one is
// needed, then hand over to PhysicsWorldImpl. There, broadphase entries are narrowed by Filter,
// and a callback maps what Bullet reports back to a collider slot, filters it again and records
// it. Ray hits go straight to the result, while sweeps and overlaps pass through scratch lists of
// slots first. Those lists and the one query probe are shared by the queries of a world, so one
// query must finish before another starts.
GameObject* RaycastHit::gameObject() const {
    Collider* c = collider.get();
    return c ? &c->gameObject() : nullptr;
}
Transform* RaycastHit::transform() const {
    Collider* c = collider.get();
    return c ? &c->transform() : nullptr;
}
Rigidbody* RaycastHit::rigidbody() const {
    Collider* c = collider.get();
    return c ? c->attachedRigidbody() : nullptr;
}

// --- filters ---------------------------------------------------------------------------------------

bool PhysicsWorldImpl::Passes(int slot, std::uint32_t mask, bool triggers, const Collider* ignore) const {
    // ResolveCollider answers -1 for an object it cannot map to a collider, and that answer comes
    // here unchecked.
    if (slot < 0) return false;
    const ColliderSlot& s = colliders[static_cast<size_t>(slot)];
    if (!s.collider || !s.live || !s.inSim) return false;
    if (s.raw.trigger && !triggers) return false;
    // A null `ignore` leaves nothing out, because slots without a collider were turned away above.
    if (s.collider == ignore) return false;
    const int layer = s.collider->gameObject().layer();
    // Layer 3 with mask 0b1000 gives (8 >> 3) & 1 = 1 and passes; layer 2 gives 2 & 1 = 0 and does
    // not. The shift needs a layer from 0 to 31.
    return ((mask >> layer) & 1u) != 0;
}

// Tests a world point against one collider by moving the point into the collider's own space.
// RayCallback uses it to drop colliders around the ray's origin.
bool PhysicsWorldImpl::SlotContains(int slot, const btVector3& p) const {
    const ColliderSlot& s = colliders[static_cast<size_t>(slot)];
    // Bullet leaves a default btTransform unset, so a branch below must either fill it or return.
    btTransform pose;
    if (s.body >= 0) {
        // A collider on a body has no placement of its own here: `local` places it in the body,
        // and the body's transform takes that to the world.
        pose = bodies[static_cast<size_t>(s.body)].body->getCenterOfMassTransform() * s.local;
    } else if (s.object) {
        pose = s.object->getWorldTransform();
    } else {
        // With neither a body nor an object there is no placement to test, so the point counts as
        // outside.
        return false;
    }
    WorldShape local;
    local.dims = s.dims;
    // The inverse pose undoes rotation and position, so the shape needs just its dimensions.
    return ShapeContains(local, FromBt(pose.invXform(p)));
}

namespace {
// Rays up to this long are tested among the entries within their box.
constexpr float kShortRay = 5.0f;

// Object-level filter shared by every query: single-collider objects are judged here, compound
// bodies child by child when they report a hit.
struct Filter {
    const PhysicsWorldImpl* world;
    std::uint32_t mask;
    bool triggers;
    const Collider* ignore;

    // Judges a whole Bullet object before any exact test. A user index of 0 or more is a collider
    // slot; otherwise the second index names a compound body, and an object with neither is
    // skipped. For a compound a yes means that some child passes, so the callbacks must still
    // check the child that was hit.
    bool Object(const btBroadphaseProxy* proxy) const {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const int direct = o->getUserIndex();
        if (direct >= 0) return world->Passes(direct, mask, triggers, ignore);
        const int body = o->getUserIndex2();
        if (body < 0) return false;
        // A compound body is tested only when one of its parts could be reported: a query that
        // ignores the caller's own collider (a walker's ground check from inside its capsule)
        // then skips the caller's body instead of resolving a deep overlap with it.
        for (int child : world->bodies[static_cast<size_t>(body)].children)
            if (world->Passes(child, mask, triggers, ignore)) return true;
        return false;
    }
    // As a gathering filter: what the callbacks' needsCollision would say.
    physics::ProxyFilter AsProxyFilter() const { return {&Keeps, this}; }
    // A plain function with an untyped pointer, as ProxyFilter takes them. `self` is the Filter
    // that AsProxyFilter was called on, so that Filter must outlive the gathering.
    static bool Keeps(const void* self, const btBroadphaseProxy* proxy) {
        return static_cast<const Filter*>(self)->Object(proxy);
    }
};

// Keeps one hit, the nearest so far. `slot` stays -1 until a hit is accepted, which is how Answer
// recognises a miss.
struct RayCallback final : btCollisionWorld::RayResultCallback {
    RayCallback(const Filter& f, const btVector3& from) : filter(f), origin(from) {}
    Filter filter;
    btVector3 origin;
    int slot = -1;
    btVector3 normal{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Object(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound body the triangle index carries the child's number. Without shape info it
        // is -1, which ResolveCollider accepts just for objects that have a slot of their own.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const int s = filter.world->ResolveCollider(r.m_collisionObject, child);
        // Returning the fraction unchanged keeps the ray's full reach, so a collider behind the
        // rejected one can still be found.
        if (!filter.world->Passes(s, filter.mask, filter.triggers, filter.ignore))
            return m_closestHitFraction;
        // A ray that starts inside a collider does not hit it.
        if (filter.world->SlotContains(s, origin)) return m_closestHitFraction;
        // No comparison is made here: the hit replaces the one before it. That relies on the ray
        // test reporting just hits nearer than m_closestHitFraction, which is why it must be
        // lowered along with the slot.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        slot = s;
        // A local normal needs the object's rotation alone; applying the full transform would add
        // its position to a direction.
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// Gathers the colliders along a sweep, one entry for each slot. Sweep has already put the start
// overlaps into `hits` with fraction 0, and since a later hit must be strictly nearer to replace
// an entry, those stay as they are.
struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
    SweepCallback(const Filter& f, std::vector<PhysicsWorldImpl::SweepHit>& out) : filter(f), hits(out) {}
    Filter filter;
    std::vector<PhysicsWorldImpl::SweepHit>& hits;

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Object(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        const int s = filter.world->ResolveCollider(r.m_hitCollisionObject, child);
        if (!filter.world->Passes(s, filter.mask, filter.triggers, filter.ignore))
            return m_closestHitFraction;
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // One collider may be reported more than once. If slot 7 comes at 0.6, then 0.4, then 0.5,
        // its entry goes from 0.6 to 0.4 and stays there, with the point and normal of the 0.4
        // hit.
        for (auto& h : hits) {
            if (h.slot != s) continue;
            if (r.m_hitFraction < h.fraction) {
                h.fraction = r.m_hitFraction;
                h.point = FromBt(r.m_hitPointLocal);
                h.normal = FromBt(n);
            }
            return m_closestHitFraction;
        }
        hits.push_back({s, r.m_hitFraction, FromBt(r.m_hitPointLocal), FromBt(n)});
        // Keep the fraction at 1: every hit along the way is wanted, not only the nearest.
        return m_closestHitFraction;
    }
};

// Gathers the slots that touch the probe, in the order they are found. Points and depths are not
// kept.
struct OverlapCallback final : btCollisionWorld::ContactResultCallback {
    OverlapCallback(const Filter& f, const btCollisionObject* p, std::vector<int>& out)
        : filter(f), probe(p), slots(out) {}
    Filter filter;
    const btCollisionObject* probe;
    std::vector<int>& slots;

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter.Object(proxy); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
        // Bullet can report points that are close but still apart. A distance of 0.01 is left out,
        // while 0 and -0.2 count as overlap.
        if (cp.getDistance() > 0) return 0;
        // The probe may come as either object of the pair, so the other object and its child index
        // must be taken from the same side.
        const bool firstIsProbe = w0->getCollisionObject() == probe;
        const btCollisionObject* o = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
        const int s = filter.world->ResolveCollider(o, firstIsProbe ? i1 : i0);
        if (!filter.world->Passes(s, filter.mask, filter.triggers, filter.ignore)) return 0;
        // Two shapes can meet in several points, and a compound child can come up again; the
        // search keeps each slot once.
        if (std::find(slots.begin(), slots.end(), s) == slots.end()) slots.push_back(s);
        return 0;
    }
};

// Nearest first, in the order std::sort leaves them. A sweep meets a handful of colliders, and up
// to sort's own threshold (16) it only sorts by insertion: this does the same without its set-up.
void SortByFraction(std::vector<PhysicsWorldImpl::SweepHit>& hits) {
    constexpr size_t kInsertion = 16;
    // Strictly nearer, so in the insertion sort below equal fractions keep their order. Up to 16
    // hits, several start overlaps at 0 thus stay in the order they were found.
    const auto nearer = [](const PhysicsWorldImpl::SweepHit& a, const PhysicsWorldImpl::SweepHit& b) {
        return a.fraction < b.fraction;
    };
    if (hits.size() > kInsertion) {
        std::sort(hits.begin(), hits.end(), nearer);
        return;
    }
    // Step for step the insertion sort std::sort finishes with (one nearer than the first goes
    // straight to the front).
    for (size_t i = 1; i < hits.size(); ++i) {
        // A copy, since the shifting below overwrites hits[i].
        const PhysicsWorldImpl::SweepHit h = hits[i];
        size_t j = i;
        if (nearer(h, hits[0])) {
            for (; j > 0; --j) hits[j] = hits[j - 1];
        } else {
            // Needs no test for j > 0: h is not nearer than hits[0], so the loop stops at j = 1 at
            // the latest. With 0.2, 0.5, 0.3 the 0.5 moves right and 0.3 lands at index 1.
            for (; nearer(h, hits[j - 1]); --j) hits[j] = hits[j - 1];
        }
        hits[j] = h;
    }
}

void Fill(RaycastHit& out, Collider* c, Vector3 point, Vector3 normal, float distance) {
    out.collider = Ref<Collider>(c);
    out.point = point;
    out.normal = normal;
    out.distance = distance;
}

}  // namespace

// --- queries ---------------------------------------------------------------------------------------

namespace {
// The box of a ray's segment.
void SegmentBox(const btVector3& from, const btVector3& to, btVector3& lo, btVector3& hi) {
    // Starts as a single point and grows to take in the other end, so a ray may run in any
    // direction. From (0, 5, 0) to (0, 2, 1) gives lo (0, 2, 0) and hi (0, 5, 1).
    lo = from;
    hi = from;
    SetMin(lo, to);
    SetMax(hi, to);
}

// The ray's answer from its callback.
bool Answer(const PhysicsWorldImpl& w, const RayCallback& cb, Vector3 origin, Vector3 dir, float maxDistance,
            RaycastHit* hit) {
    // A miss leaves `hit` untouched, so callers must go by the returned bool.
    if (cb.slot < 0) return false;
    if (hit) {
        // A zero normal cannot be normalised, so the hit then faces back along the ray. `dir` must
        // be a unit vector and `maxDistance` the length that was cast: a fraction of 0.25 over 8
        // units puts the point 2 units from the origin.
        const btVector3 n = cb.normal.length2() > 0 ? cb.normal.normalized() : -ToBt(dir);
        Fill(*hit, w.colliders[static_cast<size_t>(cb.slot)].collider,
             origin + dir * (maxDistance * cb.m_closestHitFraction), FromBt(n),
             maxDistance * cb.m_closestHitFraction);
    }
    return true;
}
}  // namespace

bool PhysicsWorldImpl::Raycast(Vector3 origin, Vector3 dir, float maxDistance, std::uint32_t mask,
                               bool triggers, const Collider* ignore, RaycastHit* hit) {
    // Written as a negation so that NaN is turned away along with zero and negative lengths.
    if (!(maxDistance > 0)) return false;
    Flush();
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * maxDistance);
    RayCallback cb(Filter{this, mask, triggers, ignore}, from);
    // A short ray (a walker's probes) has few entries in its box: walking the broadphase for
    // those is cheaper than its ray walk, and the ray among them finds the same.
    if (maxDistance <= kShortRay) {
        btVector3 lo, hi;
        SegmentBox(from, to, lo, hi);
        // The proxy filter points at the callback's own copy of the Filter, which lives until the
        // ray is answered.
        ProxiesWithin(*world, lo, hi, proxyScratch, cb.filter.AsProxyFilter());
        RayTestAmong(proxyScratch, from, to, cb, true);
    } else {
        RayTest(*world, from, to, cb);
    }
    return Answer(*this, cb, origin, dir, maxDistance, hit);
}

// `casts` holds the checked input and `rays` takes the answers; both have `count` entries and
// match by index.
void PhysicsWorldImpl::RaycastFan(Vector3 origin, FanCast* casts, FanRay* rays, int count, std::uint32_t mask,
                                  bool triggers, const Collider* ignore) {
    // The loops below share this test because `to`, `lo` and `hi` of a cast are filled in just for
    // rays that pass it.
    const auto castable = [&](int i) { return casts[i].usable && casts[i].distance > 0; };
    bool any = false;
    for (int i = 0; i < count; ++i) {
        // Cleared before the early return, so rays that are not cast read as misses too. `hit` is
        // not cleared and may still hold an earlier answer.
        rays[i].hasHit = false;
        any = any || castable(i);
    }
    if (!any) return;
    Flush();
    const Filter filter{this, mask, triggers, ignore};
    const btVector3 from = ToBt(origin);
    // One walk over the box of all the short rays; each ray then takes the entries in its own
    // box, which are the ones its own walk would have found, in the same order.
    btVector3 lo = from, hi = from;
    bool gather = false;
    for (int i = 0; i < count; ++i) {
        if (!castable(i)) continue;
        FanCast& c = casts[i];
        c.to = ToBt(origin + c.dir * c.distance);
        // Long rays get their end point but do not widen the shared box. With lengths 2, 5 and 40,
        // the first two share one gathering and the third walks the broadphase by itself.
        if (c.distance > kShortRay) continue;
        SegmentBox(from, c.to, c.lo, c.hi);
        SetMin(lo, c.lo);
        SetMax(hi, c.hi);
        gather = true;
    }
    if (gather) ProxiesWithin(*world, lo, hi, proxyScratch, filter.AsProxyFilter());
    for (int i = 0; i < count; ++i) {
        if (!castable(i)) continue;
        const FanCast& c = casts[i];
        // A new callback for each ray, since the closest fraction and slot of one ray would cut
        // short or answer the next.
        RayCallback cb(filter, from);
        if (c.distance <= kShortRay) {
            const btDbvtVolume own = btDbvtVolume::FromMM(c.lo, c.hi);
            // The scratch list covers the box of all short rays together; passing the ray's own
            // box leaves out entries that only its neighbours could reach.
            RayTestAmong(proxyScratch, from, c.to, cb, true, &own);
        } else {
            RayTest(*world, from, c.to, cb);
        }
        rays[i].hasHit = Answer(*this, cb, origin, c.dir, c.distance, &rays[i].hit);
    }
}

// Moves a shape with fixed rotation from `origin` along the unit vector `dir`. It first lists what
// overlaps at the start, then adds what is met on the way, sorts by fraction and copies out as
// many as fit. `capacity` must be above 0, which the facade checks.
int PhysicsWorldImpl::Sweep(const btConvexShape& shape, Vector3 origin, Quaternion rotation, Vector3 dir,
                            float maxDistance, RaycastHit* results, int capacity, std::uint32_t mask,
                            bool triggers, const Collider* ignore) {
    Flush();
    sweepScratch.clear();
    overlapScratch.clear();
    const Filter filter{this, mask, triggers, ignore};
    const btTransform from(ToBt(rotation), ToBt(origin));

    // What the shape already overlaps where it starts counts at distance 0.
    btCollisionObject& probe = queryProbe;
    // The probe keeps this pointer after the return, when the caller's shape is gone, so each
    // query that uses the probe sets the shape first. The cast is there because Bullet's setter
    // takes a non-const shape.
    probe.setCollisionShape(const_cast<btConvexShape*>(&shape));
    probe.setWorldTransform(from);
    OverlapCallback overlaps(filter, &probe, overlapScratch);
    // A reach of 0 or less makes the end equal to the start, and the sweep below is then skipped.
    const btTransform to(from.getBasis(), ToBt(origin + dir * std::max(maxDistance, 0.0f)));
    // The probe's box where it starts, from the gathering, serves the overlap test too.
    btDbvtVolume start;
    if (maxDistance > 0) {
        // Gathers once for both tests: the entries along the whole path, with the box at the start
        // handed back in `start` for the overlap test.
        ProxiesSwept(*world, shape, from, to, proxyScratch, filter.AsProxyFilter(), &start);
    } else {
        btVector3 lo, hi;
        shape.getAabb(from, lo, hi);
        start = btDbvtVolume::FromMM(lo, hi);
        ProxiesWithin(*world, lo, hi, proxyScratch, filter.AsProxyFilter());
    }
    // Must run before the sweep, whose callback relies on the start overlaps being in sweepScratch
    // already.
    ContactTestAmong(proxyScratch, *world, probe, overlaps, true, &start);
    for (int s : overlapScratch) sweepScratch.push_back({s, 0.0f, origin, -dir});
    if (maxDistance > 0) {
        SweepCallback sweep(filter, sweepScratch);
        // What the shape overlaps where it starts is in the list already, at distance 0.
        SweepTestAmong(proxyScratch, shape, from, to, sweep, true, true);
    }
    SortByFraction(sweepScratch);
    // Cut after sorting, so with 5 hits and room for 3 the two farthest are dropped.
    const int n = std::min(capacity, static_cast<int>(sweepScratch.size()));
    for (int i = 0; i < n; ++i) {
        const SweepHit& h = sweepScratch[static_cast<size_t>(i)];
        Vector3 normal = h.normal.sqrMagnitude() > 0 ? h.normal.normalized() : -dir;
        // Fractions are parts of the whole reach: 0.35 of 10 units is a distance of 3.5, and a
        // start overlap stays at 0.
        Fill(results[i], colliders[static_cast<size_t>(h.slot)].collider, h.point, normal,
             h.fraction * maxDistance);
    }
    return n;
}

// Fills one of two outputs. When `all` is given, it takes every collider found and `results` and
// `capacity` are not used; otherwise up to `capacity` pointers go into `results`.
int PhysicsWorldImpl::Overlap(const btConvexShape& shape, Vector3 center, Quaternion rotation,
                              std::uint32_t mask, bool triggers, Collider** results, int capacity,
                              std::vector<Collider*>* all) {
    Flush();
    overlapScratch.clear();
    btCollisionObject& probe = queryProbe;
    probe.setCollisionShape(const_cast<btConvexShape*>(&shape));
    probe.setWorldTransform(btTransform(ToBt(rotation), ToBt(center)));
    OverlapCallback cb(Filter{this, mask, triggers, nullptr}, &probe, overlapScratch);
    // The entries within the shape's box, as the world's contact test walks them, less those the
    // filter turns away.
    btVector3 lo, hi;
    shape.getAabb(probe.getWorldTransform(), lo, hi);
    ProxiesWithin(*world, lo, hi, proxyScratch, cb.filter.AsProxyFilter());
    const btDbvtVolume box = btDbvtVolume::FromMM(lo, hi);
    ContactTestAmong(proxyScratch, *world, probe, cb, true, &box);
    if (all) {
        all->reserve(overlapScratch.size());
        for (int s : overlapScratch) all->push_back(colliders[static_cast<size_t>(s)].collider);
        return static_cast<int>(overlapScratch.size());
    }
    // The list is not sorted by distance, so a short buffer keeps the colliders found first, not
    // the nearest.
    const int n = std::min(capacity, static_cast<int>(overlapScratch.size()));
    for (int i = 0; i < n; ++i)
        results[i] = colliders[static_cast<size_t>(overlapScratch[static_cast<size_t>(i)])].collider;
    return n;
}

// --- the facade ------------------------------------------------------------------------------------

namespace {

PhysicsWorldImpl& World() {
    return PhysicsWorld::Get().impl();
}

// An explicit Ignore or Collide overrides the global setting, which is read anew at each query.
bool UseTriggers(QueryTriggerInteraction q) {
    if (q == QueryTriggerInteraction::UseGlobal) return World().queriesHitTriggers;
    return q == QueryTriggerInteraction::Collide;
}

// Checks a query's inputs; logs and returns false when they cannot be used. On success `dir` is
// the unit direction and `distance` the usable reach.
bool CheckCast(const char* what, Vector3 origin, Vector3& dir, float& distance) {
    if (!origin.isFinite()) {
        Log::Warning(std::string("Physics.") + what + ": the origin is not finite; nothing was cast");
        return false;
    }
    // The finite test is needed beside the comparison, because a NaN length is not less than 1e-6
    // and would pass.
    const float len = dir.magnitude();
    if (!std::isfinite(len) || len < 1e-6f) {
        Log::Warning(std::string("Physics.") + what +
                     ": the direction is zero or not finite; nothing was cast");
        return false;
    }
    // std::clamp hands NaN back unchanged, so it has to be caught before the clamp.
    if (std::isnan(distance)) {
        Log::Warning(std::string("Physics.") + what + ": the distance is not a number; nothing was cast");
        return false;
    }
    // Written once all checks have passed, so a refused query leaves both values as given.
    // Dividing by the length makes the distance count in world units: direction (0, 0, 5) with
    // distance 2 reaches 2 units, not 10.
    dir = dir / len;
    // Infinity becomes 100000 and -3 becomes 0.
    distance = std::clamp(distance, 0.0f, Physics::maxQueryDistance);
    return true;
}

bool CheckRadius(const char* what, float radius) {
    // Both bounds are exclusive: 0 is refused, and so is a radius equal to maxQueryDistance.
    if (std::isfinite(radius) && radius > 0 && radius < Physics::maxQueryDistance) return true;
    Log::Warning(std::string("Physics.") + what + ": the radius " + std::to_string(radius) +
                 " is not above 0 or not finite; nothing was cast");
    return false;
}

// A capacity of 0 or less is a quiet no; a null buffer is logged as an error when entries were
// asked for. RaycastFan uses it for its array of rays as well.
bool CheckBuffer(const char* what, const void* results, int capacity) {
    if (capacity <= 0) return false;
    if (results) return true;
    Log::Error(std::string("Physics.") + what +
               ": no result buffer was given; pass an array of `capacity` entries");
    return false;
}

}  // namespace

bool Physics::queriesHitTriggers() {
    return World().queriesHitTriggers;
}
void Physics::SetQueriesHitTriggers(bool on) {
    World().queriesHitTriggers = on;
}
Vector3 Physics::gravity() {
    return World().gravity;
}

void Physics::SetGravity(Vector3 g) {
    if (!g.isFinite()) {
        Log::Warning("Physics.SetGravity: the gravity is not finite; it stays as it was");
        return;
    }
    PhysicsWorldImpl& w = World();
    // The value is held twice: gravity() reads this copy, while Bullet works with its own, so both
    // are set together.
    w.gravity = g;
    w.world->setGravity(ToBt(g));
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask, QueryTriggerInteraction triggers, const Collider* ignore) {
    // `direction` and `maxDistance` are this function's own copies, so CheckCast can change them
    // in place without touching the caller's values.
    if (!CheckCast("Raycast", origin, direction, maxDistance)) return false;
    return World().Raycast(origin, direction, maxDistance, layerMask, UseTriggers(triggers), ignore, &hit);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    if (!CheckCast("Raycast", origin, direction, maxDistance)) return false;
    // Without a hit record, Answer skips the point and normal and returns just whether something
    // was hit.
    return World().Raycast(origin, direction, maxDistance, layerMask, UseTriggers(triggers), nullptr,
                           nullptr);
}

void Physics::RaycastFan(Vector3 origin, FanRay* rays, int count, std::uint32_t layerMask,
                         QueryTriggerInteraction triggers, const Collider* ignore) {
    if (!CheckBuffer("RaycastFan", rays, count)) return;
    PhysicsWorldImpl& w = World();
    // Each ray checked as Raycast checks it, in order (so a bad one is logged where it would be).
    w.fanScratch.clear();
    for (int i = 0; i < count; ++i) {
        // The direction and distance are copied, so the caller's rays keep the values they came
        // with while CheckCast normalises the copy.
        PhysicsWorldImpl::FanCast c{rays[i].direction, rays[i].maxDistance, false, {}, {}, {}};
        c.usable = CheckCast("Raycast", origin, c.dir, c.distance);
        w.fanScratch.push_back(c);
    }
    // Called even when no ray is usable, because that is where hasHit is cleared.
    w.RaycastFan(origin, w.fanScratch.data(), rays, count, layerMask, UseTriggers(triggers), ignore);
}

bool Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hit, float maxDistance,
                         std::uint32_t layerMask, QueryTriggerInteraction triggers, const Collider* ignore) {
    // One entry is enough for the nearest hit because Sweep sorts before it cuts. Warnings from
    // the checks carry the name SphereCastNonAlloc, and `hit` keeps its old content on a miss.
    return SphereCastNonAlloc(origin, radius, direction, &hit, 1, maxDistance, layerMask, triggers, ignore) >
           0;
}

int Physics::SphereCastNonAlloc(Vector3 origin, float radius, Vector3 direction, RaycastHit* results,
                                int capacity, float maxDistance, std::uint32_t layerMask,
                                QueryTriggerInteraction triggers, const Collider* ignore) {
    if (!CheckBuffer("SphereCastNonAlloc", results, capacity)) return 0;
    if (!CheckCast("SphereCastNonAlloc", origin, direction, maxDistance)) return 0;
    if (!CheckRadius("SphereCastNonAlloc", radius)) return 0;
    const btSphereShape sphere(radius);
    return World().Sweep(sphere, origin, Quaternion::identity(), direction, maxDistance, results, capacity,
                         layerMask, UseTriggers(triggers), ignore);
}

int Physics::CapsuleCastNonAlloc(Vector3 point1, Vector3 point2, float radius, Vector3 direction,
                                 RaycastHit* results, int capacity, float maxDistance,
                                 std::uint32_t layerMask, QueryTriggerInteraction triggers,
                                 const Collider* ignore) {
    if (!CheckBuffer("CapsuleCastNonAlloc", results, capacity)) return 0;
    // CheckCast sees just point1 as the origin, so the other end needs a test of its own.
    if (!point2.isFinite()) {
        Log::Warning("Physics.CapsuleCastNonAlloc: an end point is not finite; nothing was cast");
        return 0;
    }
    if (!CheckCast("CapsuleCastNonAlloc", point1, direction, maxDistance)) return 0;
    if (!CheckRadius("CapsuleCastNonAlloc", radius)) return 0;
    const Vector3 axis = point2 - point1;
    const float length = axis.magnitude();
    const Vector3 middle = (point1 + point2) * 0.5f;
    // With the end points this close there is no usable axis to divide by the length, and the
    // capsule is practically a sphere.
    if (length < 1e-5f) {
        const btSphereShape sphere(radius);
        return World().Sweep(sphere, middle, Quaternion::identity(), direction, maxDistance, results,
                             capacity, layerMask, UseTriggers(triggers), ignore);
    }
    // Bullet's capsule height is the distance between the cap centres, without the caps. End
    // points (0, 0.5, 0) and (0, 1.5, 0) with radius 0.5 give height 1 around (0, 1, 0), 2 units
    // from tip to tip.
    const btCapsuleShape capsule(radius, length);
    // btCapsuleShape stands along Y, so it is turned from Y onto the axis. shortestArcQuat expects
    // unit vectors, hence the division.
    const Quaternion turn = FromBt(shortestArcQuat(btVector3(0, 1, 0), ToBt(axis / length)));
    return World().Sweep(capsule, middle, turn, direction, maxDistance, results, capacity, layerMask,
                         UseTriggers(triggers), ignore);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, std::uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    if (!center.isFinite()) {
        Log::Warning("Physics.OverlapSphere: the centre is not finite; nothing was tested");
        return out;
    }
    if (!CheckRadius("OverlapSphere", radius)) return out;
    const btSphereShape sphere(radius);
    // The null buffer and zero capacity are not looked at, since the vector is given.
    World().Overlap(sphere, center, Quaternion::identity(), layerMask, UseTriggers(triggers), nullptr, 0,
                    &out);
    return out;
}

int Physics::OverlapSphereNonAlloc(Vector3 center, float radius, Collider** results, int capacity,
                                   std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    // Checked first, so an empty buffer returns 0 without a warning even when the centre or radius
    // is unusable.
    if (!CheckBuffer("OverlapSphereNonAlloc", results, capacity)) return 0;
    if (!center.isFinite()) {
        Log::Warning("Physics.OverlapSphereNonAlloc: the centre is not finite; nothing was tested");
        return 0;
    }
    if (!CheckRadius("OverlapSphereNonAlloc", radius)) return 0;
    const btSphereShape sphere(radius);
    return World().Overlap(sphere, center, Quaternion::identity(), layerMask, UseTriggers(triggers), results,
                           capacity, nullptr);
}

void Physics::SyncTransforms() {
    World().SyncAll();
}

}  // namespace br
