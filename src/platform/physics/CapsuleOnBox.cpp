/*
 * Gives Bullet a closed-form contact test for a capsule resting over the top face of a static box,
 * or lying wholly inside a static trigger box. The create function builds the general algorithm
 * first and wraps it. Each processCollision tries the closed form and hands the pair to the
 * general algorithm when it does not apply. The two paths keep separate manifolds, and the one
 * that answers has the other's points cleared first, so a contact is not reported twice.
 */
#include "platform/physics/internal/CapsuleOnBox.h"

#include <cmath>

namespace br::physics {

// Takes the capsule's segment ends in the box's own frame and yields the signed gap between each
// end's sphere and the face. With half.y 1 and radius 0.5, an end at y 1.4 gives -0.1, and one
// below 0.75 is refused. Both ends must qualify; after false, `distance` may be half written.
bool CapsuleOverTopFace(const btVector3 ends[2], btScalar radius, const btVector3& half,
                        btScalar distance[2]) {
    for (int i = 0; i < 2; ++i) {
        const btVector3& c = ends[i];
        // Over the face and at least a radius in from its edges, so no side or edge is nearer; at
        // most half a radius into the box, so the face is the way out.
        if (std::fabs(c.x()) > half.x() - radius || std::fabs(c.z()) > half.z() - radius) return false;
        // The second test matters for thin boxes: with half.y 0.1 and radius 0.5 the first bound
        // is -0.15, which would accept an end below the box's centre.
        if (c.y() < half.y() - radius * btScalar(0.5) || c.y() < 0) return false;
        distance[i] = c.y() - half.y() - radius;
    }
    return true;
}

namespace {

class CapsuleOnBoxAlgorithm final : public btCollisionAlgorithm {
public:
    CapsuleOnBoxAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, btCollisionAlgorithm* general,
                          bool boxFirst)
        : btCollisionAlgorithm(ci), general_(general), boxFirst_(boxFirst) {}
    ~CapsuleOnBoxAlgorithm() override {
        if (general_) {
            // The object was built in dispatcher memory, so it is destroyed by hand before that
            // memory goes back.
            general_->~btCollisionAlgorithm();
            m_dispatcher->freeCollisionAlgorithm(general_);
        }
        if (manifold_) m_dispatcher->releaseManifold(manifold_);
    }

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo& info, btManifoldResult* out) override {
        const btCollisionObjectWrapper* boxW = boxFirst_ ? w0 : w1;
        const btCollisionObjectWrapper* capW = boxFirst_ ? w1 : w0;
        if (Closed(w0, w1, boxW, capW, out)) return;
        if (manifold_) manifold_->clearManifold();
        if (!general_) return;
        generalUsed_ = true;
        general_->processCollision(w0, w1, info, out);
    }

    btScalar calculateTimeOfImpact(btCollisionObject* a, btCollisionObject* b, const btDispatcherInfo& info,
                                   btManifoldResult* out) override {
        // A fraction of 1 means no impact within the step.
        return general_ ? general_->calculateTimeOfImpact(a, b, info, out) : btScalar(1);
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_) manifolds.push_back(manifold_);
        if (general_) general_->getAllContactManifolds(manifolds);
    }

private:
    static bool Inside(const btVector3& p, const btVector3& half) {
        return std::fabs(p.x()) <= half.x() && std::fabs(p.y()) <= half.y() && std::fabs(p.z()) <= half.z();
    }

    bool Closed(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                const btCollisionObjectWrapper* boxW, const btCollisionObjectWrapper* capW,
                btManifoldResult* out) {
        // Boxes that can move are left to the general algorithm.
        if (!boxW->getCollisionObject()->isStaticObject()) return false;
        const auto* box = static_cast<const btBoxShape*>(boxW->getCollisionShape());
        const auto* capsule = static_cast<const btCapsuleShape*>(capW->getCollisionShape());
        const btTransform& boxPose = boxW->getWorldTransform();
        const btTransform& capPose = capW->getWorldTransform();
        btVector3 axis(0, 0, 0);
        // Bullet's half height leaves out the round caps, so plus and minus this axis are the
        // centres of the two end spheres.
        axis[capsule->getUpAxis()] = capsule->getHalfHeight();
        const btVector3 worldEnds[2] = {capPose * axis, capPose * -axis};
        const btVector3 ends[2] = {boxPose.invXform(worldEnds[0]), boxPose.invXform(worldEnds[1])};
        const btScalar r = capsule->getRadius();
        const btVector3 half = box->getHalfExtentsWithMargin();
        btScalar distance[2];
        // A trigger volume only needs to know that the capsule is in it: wholly inside is enough.
        const bool trigger = !boxW->getCollisionObject()->hasContactResponse();
        // Here -r is a nominal depth, not a measured one: it only has to be negative so that both
        // ends add a point and the overlap is seen.
        const bool inside = trigger && Inside(ends[0], half) && Inside(ends[1], half);
        if (inside)
            distance[0] = distance[1] = -r;
        else if (!CapsuleOverTopFace(ends, r, half, distance))
            return false;

        if (!manifold_)
            manifold_ = m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
        // The general test's points would be stale from here on.
        if (generalUsed_) {
            // Cleared once per switch from the general path. The flag is set only where general_
            // is not null, so the call below needs no check of its own.
            generalUsed_ = false;
            btManifoldArray others;
            general_->getAllContactManifolds(others);
            for (int i = 0; i < others.size(); ++i) others[i]->clearManifold();
        }
        // Must come before the points are added, because the result object writes into the
        // manifold it was last given.
        out->setPersistentManifold(manifold_);
        const btVector3 up = boxPose.getBasis().getColumn(1);
        const btScalar threshold = manifold_->getContactBreakingThreshold();
        for (int i = 0; i < 2; ++i) {
            // The ends are judged separately, so a tilted capsule may touch with one end only.
            if (distance[i] >= threshold) continue;
            const btVector3 onCapsule = worldEnds[i] - up * r;
            // With the end at 1.4, radius 0.5 and distance -0.1, the capsule's lowest point is at
            // 0.9 and this one lands on the face at 1.0.
            const btVector3 onBox = onCapsule - up * distance[i];
            // Bullet's normal lies on the second object and points towards the first.
            if (boxFirst_)
                out->addContactPoint(-up, onCapsule, distance[i]);
            else
                out->addContactPoint(up, onBox, distance[i]);
        }
        out->refreshContactPoints();
        return true;
    }

    btCollisionAlgorithm* general_;
    bool boxFirst_;
    btPersistentManifold* manifold_ = nullptr;
    bool generalUsed_ = false;  // its manifold may hold points
};

}  // namespace

btCollisionAlgorithm* CapsuleOnBoxCreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
    btCollisionAlgorithm* general = general_ ? general_->CreateCollisionAlgorithm(ci, body0, body1) : nullptr;
    // Allocated from the dispatcher because Bullet returns algorithms to it when the pair ends.
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleOnBoxAlgorithm));
    return new (memory) CapsuleOnBoxAlgorithm(ci, general, boxFirst_);
}

}  // namespace br::physics
