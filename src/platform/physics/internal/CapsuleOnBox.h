#pragma once
// Internal: a capsule touching the top of a static box (a walker on the ground or on a roof),
// answered in closed form as a capsule on a plane. Bullet's general convex pair test runs an
// iterative search every step for this pair; when both end spheres of the capsule lie over the
// box's top face, away from its edges, the closest feature can only be that face, and the contact
// is the end spheres' distance to its plane. A capsule wholly inside a trigger box is simply
// inside it. Every other placement goes to the general test.
#include <btBulletDynamicsCommon.h>

#include <memory>

namespace br::physics {

class CapsuleOnBoxCreateFunc final : public btCollisionAlgorithmCreateFunc {
public:
    // `general` makes the algorithm used when the closed form does not apply.
    CapsuleOnBoxCreateFunc(btCollisionAlgorithmCreateFunc* general, bool boxFirst)
        : general_(general), boxFirst_(boxFirst) {}
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;

private:
    btCollisionAlgorithmCreateFunc* general_;
    bool boxFirst_;
};

// The contact of a capsule (radius `radius`, end sphere centres `ends`, in the box's axes) with the
// top face of a box of half extents `half`: false when the closed form does not apply. Otherwise
// `distance[i]` is end i's signed distance from the face (negative: overlapping).
bool CapsuleOverTopFace(const btVector3 ends[2], btScalar radius, const btVector3& half,
                        btScalar distance[2]);

}  // namespace br::physics
