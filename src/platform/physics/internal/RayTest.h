#pragma once
// Internal: the world's ray test with boxes answered in closed form. Bullet casts a ray at a
// convex shape by an iterative convex cast; against a box (the ground, walls, buildings) a slab
// test gives the same hit exactly and costs a fraction. Every other shape goes through Bullet's
// own single-object test, and the callback's filter and closest-hit rules apply as in
// btCollisionWorld::rayTest.
#include <btBulletDynamicsCommon.h>

namespace br::physics {

void RayTest(btCollisionWorld& world, const btVector3& from, const btVector3& to,
             btCollisionWorld::RayResultCallback& result);

// The entry fraction (0 to 1) of the segment from `from` to `to` into the box of half extents
// `half` centred at the origin of `pose`, and the outward normal there in world axes; false when
// the segment misses it. A segment that starts inside hits at 0, facing back along the segment.
bool RayBox(const btVector3& from, const btVector3& to, const btTransform& pose, const btVector3& half,
            btScalar& fraction, btVector3& normal);

}  // namespace br::physics
