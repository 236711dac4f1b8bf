#pragma once
// Internal: the world's ray test (and sphere sweep) with boxes answered in closed form. Bullet casts a ray at
// a convex shape by an iterative convex cast; against a box (the ground, walls, buildings) a slab test gives
// the same hit exactly and costs a fraction. Every other shape goes through Bullet's own single-object test,
// and the callback's filter and closest-hit rules apply as in btCollisionWorld::rayTest.
#include <btBulletDynamicsCommon.h>

#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace br::physics {

// v.setMin(o) and v.setMax(o), the three axes at once: each lane keeps v's value unless o's is
// below (above) it, as Bullet's per-axis tests do, also for values that are not numbers.
inline void SetMin(btVector3& v, const btVector3& o) {
#if defined(__SSE2__)
    _mm_storeu_ps(v.m_floats, _mm_min_ps(_mm_loadu_ps(o.m_floats), _mm_loadu_ps(v.m_floats)));
#else
    v.setMin(o);
#endif
}
inline void SetMax(btVector3& v, const btVector3& o) {
#if defined(__SSE2__)
    _mm_storeu_ps(v.m_floats, _mm_max_ps(_mm_loadu_ps(o.m_floats), _mm_loadu_ps(v.m_floats)));
#else
    v.setMax(o);
#endif
}

void RayTest(btCollisionWorld& world, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& result);

// Which broadphase entries a query can report at all (a result callback's needsCollision), for
// the gathering below to leave the others out before any test; no test keeps every entry.
struct ProxyFilter {
    bool (*test)(const void* context, const btBroadphaseProxy* proxy) = nullptr;
    const void* context = nullptr;
};

// The broadphase entries whose boxes meet the box from `lo` to `hi`, in the order in which the
// broadphase's ray test meets them. Several short rays within one box (a vehicle's wheels) walk
// the broadphase once this way, and each ray is then tested against these alone.
void ProxiesWithin(btCollisionWorld& world, const btVector3& lo, const btVector3& hi,
                   std::vector<const btBroadphaseProxy*>& out, const ProxyFilter& keep = {});
// The entries a sweep of `shape` from `from` to `to`, or the overlap test at its start, can meet
// (those within the box it sweeps through), for one walk of the broadphase instead of two; the
// tests among them give the same results in the same order as ContactTest and SweepTest.
// `startBox`, when given, receives the shape's box where the sweep starts.
void ProxiesSwept(btCollisionWorld& world, const btConvexShape& shape, const btTransform& from,
                  const btTransform& to, std::vector<const btBroadphaseProxy*>& out,
                  const ProxyFilter& keep = {}, btDbvtVolume* startBox = nullptr);
// The tests among gathered entries; `filtered`: they were gathered with the result's own filter,
// which is then not asked again. `probeBox`, when given, is the probe's box where it is (from the
// gathering), not asked of its shape again.
void ContactTestAmong(const std::vector<const btBroadphaseProxy*>& candidates, btCollisionWorld& world,
                      btCollisionObject& probe, btCollisionWorld::ContactResultCallback& result,
                      bool filtered = false, const btDbvtVolume* probeBox = nullptr);
void SweepTestAmong(const std::vector<const btBroadphaseProxy*>& candidates, const btConvexShape& shape,
                    const btTransform& from, const btTransform& to,
                    btCollisionWorld::ConvexResultCallback& result, bool skipStartOverlaps,
                    bool filtered = false);
// RayTest for a ray that lies within the box `candidates` were gathered for: the same hits.
// `own`, when given, is the ray's own box within a larger one the entries were gathered for
// (several rays from one point): only the entries whose boxes meet it are tested, those that
// gathering for the ray alone would have found, in the same order.
void RayTestAmong(const std::vector<const btBroadphaseProxy*>& candidates, const btVector3& from,
                  const btVector3& to, btCollisionWorld::RayResultCallback& result, bool filtered = false,
                  const btDbvtVolume* own = nullptr);

// The entry fraction (0 to 1) of the segment from `from` to `to` into the box of half extents
// `half` centred at the origin of `pose`, and the outward normal there in world axes; false when
// the segment misses it. A segment that starts inside hits at 0, facing back along the segment.
bool RayBox(const btVector3& from, const btVector3& to, const btTransform& pose, const btVector3& half,
            btScalar& fraction, btVector3& normal);

// The world's convex sweep, with a sphere's first touch of a box's face answered in closed form,
// also for the boxes of a body made of boxes (edges, corners and other shapes go to Bullet's own
// cast). With `skipStartOverlaps`, a box that the sphere already overlaps by more than a
// millimetre where it starts is not swept at all: the caller finds those with an overlap test.
void SweepTest(btCollisionWorld& world, const btConvexShape& shape, const btTransform& from,
               const btTransform& to, btCollisionWorld::ConvexResultCallback& result, bool skipStartOverlaps);

// The world's contact test of `probe` (an object outside the world), with a sphere against boxes,
// also the boxes of a body made of boxes, answered in closed form: a box the sphere reaches gets
// one point at the sphere's distance from it. Other pairs go to Bullet's pair test.
void ContactTest(btCollisionWorld& world, btCollisionObject& probe,
                 btCollisionWorld::ContactResultCallback& result);

enum class SphereBoxHit { Miss, Face, StartsInside, Undecided };
// A sphere of `radius` swept from `from` to `to` against the box of half extents `half` at `pose`:
// on a face hit, the fraction of the sweep at the touch, the touching point on the face and the
// face's outward normal, in world axes. StartsInside: it overlaps the box by more than a
// millimetre at the start. Undecided: the first touch may be on an edge or a corner.
SphereBoxHit SphereBoxFace(const btVector3& from, const btVector3& to, btScalar radius,
                           const btTransform& pose, const btVector3& half, btScalar& fraction,
                           btVector3& point, btVector3& normal);

}  // namespace br::physics
