#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/internal/PhysicsWorldImpl.h"
#include "platform/physics/internal/VehicleRuntime.h"

namespace br {
namespace {
PhysicsWorld* gWorld = nullptr;
}  // namespace

// --- the engine system ---------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<PhysicsWorldImpl>()) {
    gWorld = this;
}

PhysicsWorld::~PhysicsWorld() {
    if (gWorld == this) gWorld = nullptr;
}

PhysicsWorld& PhysicsWorld::Get() {
    if (gWorld) return *gWorld;
    return Engine::Get().System<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::Current() {
    return gWorld;
}

void PhysicsWorld::Simulate(float dt) {
    impl_->Simulate(dt);
}

int PhysicsWorld::activeColliderCount() const {
    int n = 0;
    for (auto& s : impl_->colliders) n += s.collider && s.inSim;
    return n;
}

int PhysicsWorld::activeBodyCount() const {
    int n = 0;
    for (auto& b : impl_->bodies) n += b.rb && b.inWorld;
    return n;
}

std::int64_t PhysicsWorld::stepCount() const {
    return impl_->steps;
}

namespace physics {

int MaskOf(int group) {
    switch (group) {
        case kStaticSolid:
            return kDynamic | kBodyTrigger;
        case kStaticTrigger:
            return kDynamic | kKinematic | kBodyTrigger;
        case kDynamic:
            return kStaticSolid | kStaticTrigger | kDynamic | kKinematic | kBodyTrigger;
        case kKinematic:
            return kStaticTrigger | kDynamic | kBodyTrigger;
        default:
            return kStaticSolid | kStaticTrigger | kDynamic | kKinematic | kBodyTrigger;
    }
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    // The parts of one body never meet each other.
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    return a->getUserIndex2() < 0 || a->getUserIndex2() != b->getUserIndex2();
}

}  // namespace physics

using namespace physics;

namespace {
bool NearlyIdentity(const btTransform& t) {
    const btQuaternion q = t.getRotation();
    return t.getOrigin().length2() < 1e-12f && std::abs(std::abs(q.w()) - 1.0f) < 1e-6f;
}

bool NearlyEqual(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-12f &&
           std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-7f;
}

std::unique_ptr<btCollisionShape> MakeShape(const ShapeDims& d) {
    switch (d.type) {
        case ColliderShape::Box: {
            auto box = std::make_unique<btBoxShape>(ToBt(d.half));
            // Bullet keeps the margin inside the box; thin boxes need a thinner one.
            const float smallest = std::min(d.half.x, std::min(d.half.y, d.half.z));
            box->setMargin(std::min(0.04f, smallest * 0.5f));
            return box;
        }
        case ColliderShape::Sphere:
            return std::make_unique<btSphereShape>(d.radius);
        case ColliderShape::Capsule:
            if (d.halfSegment <= 0) return std::make_unique<btSphereShape>(d.radius);
            if (d.axis == 0) return std::make_unique<btCapsuleShapeX>(d.radius, d.halfSegment * 2);
            if (d.axis == 2) return std::make_unique<btCapsuleShapeZ>(d.radius, d.halfSegment * 2);
            return std::make_unique<btCapsuleShape>(d.radius, d.halfSegment * 2);
    }
    return nullptr;
}

BodyParams ReadParams(const Rigidbody& rb) {
    return {rb.mass, rb.drag, rb.angularDrag, rb.useGravity, rb.isKinematic, rb.constraints};
}

// Bullet damps by (1 - d)^dt per step; our drag slows by 1 / (1 + drag * dt) per step.
float DampingFor(float drag, float dt) {
    if (!(drag > 0) || !std::isfinite(drag)) return 0;
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}

// Bullet's island passes visit every object of the world twice a step. The world's plain objects
// (static colliders, and the kinematic triggers of bodies) are static or kinematic from before they
// are added until they leave, and for those the passes only write an island tag of -1, a companion
// id of -2 and a hit fraction of 1, every step the same: they get those once, when they are added,
// and the passes visit the bodies alone. The bodies that take part are numbered in the world's
// order, as Bullet numbers them, so that islands, and the order in which they are solved, come out
// as Bullet's.
class BodyIslands final : public btSimulationIslandManager {
public:
    explicit BodyIslands(const btAlignedObjectArray<btRigidBody*>& bodies) : bodies_(bodies) {}

    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
        movers_.clear();
        for (int i = 0; i < bodies_.size(); ++i) {
            btRigidBody* body = bodies_[i];
            body->setCompanionId(-1);
            body->setHitFraction(1);
            if (!body->isStaticOrKinematicObject()) movers_.push_back(body);
        }
        // Into the world's order (bodies come and go rarely, so this is almost always sorted).
        for (size_t i = 1; i < movers_.size(); ++i) {
            btRigidBody* body = movers_[i];
            size_t j = i;
            for (; j > 0 && movers_[j - 1]->getWorldArrayIndex() > body->getWorldArrayIndex(); --j)
                movers_[j] = movers_[j - 1];
            movers_[j] = body;
        }
        for (size_t i = 0; i < movers_.size(); ++i) movers_[i]->setIslandTag(static_cast<int>(i));
        initUnionFind(static_cast<int>(movers_.size()));
        findUnions(dispatcher, world);
    }

    void storeIslandActivationState(btCollisionWorld*) override {
        btUnionFind& unions = getUnionFind();
        for (size_t i = 0; i < movers_.size(); ++i) {
            btRigidBody* body = movers_[i];
            const int index = static_cast<int>(i);
            body->setIslandTag(unions.find(index));
            unions.getElement(index).m_sz = body->getWorldArrayIndex();
            body->setCompanionId(-1);
        }
        for (int i = 0; i < bodies_.size(); ++i) {
            btRigidBody* body = bodies_[i];
            if (!body->isStaticOrKinematicObject()) continue;
            body->setIslandTag(-1);
            body->setCompanionId(-2);
        }
    }

    // What the passes would leave in a plain object that is static or kinematic.
    static void Settle(btCollisionObject& o) {
        o.setIslandTag(-1);
        o.setCompanionId(-2);
        o.setHitFraction(1);
    }

private:
    const btAlignedObjectArray<btRigidBody*>& bodies_;
    std::vector<btRigidBody*> movers_;
};

// Bullet works out the box of every awake object each step. Only the bodies that it moves need
// that: the world's plain objects (static colliders, and the triggers of bodies, which stay awake)
// move only when the world places them, and it updates their boxes then. Recomputing theirs each
// step would also keep every trigger in the broadphase's set of moving objects.
struct DynamicsWorld final : btDiscreteDynamicsWorld {
    DynamicsWorld(btDispatcher* d, btBroadphaseInterface* bp, btConstraintSolver* s,
                  btCollisionConfiguration* c)
        : btDiscreteDynamicsWorld(d, bp, s, c) {
        // The base world owns its island manager and frees it as Bullet allocated it.
        m_islandManager->~btSimulationIslandManager();
        btAlignedFree(m_islandManager);
        m_islandManager = new (btAlignedAlloc(sizeof(BodyIslands), 16)) BodyIslands(m_nonStaticRigidBodies);
    }
    void addCollisionObject(btCollisionObject* o, int group, int mask) override {
        btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
        if (!btRigidBody::upcast(o) && o->isStaticOrKinematicObject()) BodyIslands::Settle(*o);
    }
    // Bullet saves the motion of every awake kinematic body, looking at every object of the world
    // for them; the bodies are all in the non-static list (none is ever added as static).
    void saveKinematicState(btScalar dt) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
                body->saveKinematicState(dt);
        }
    }
    void updateAabbs() override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
            if (m_nonStaticRigidBodies[i]->isActive()) updateSingleAabb(m_nonStaticRigidBodies[i]);
    }
    // Bullet damps and predicts every body each step, asleep or not. A sleeping body at rest
    // (Bullet stops a body when it puts it to sleep) would come out where it is: parked vehicles
    // and props cost nothing here until they wake.
    void predictUnconstraintMotion(btScalar dt) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isStaticOrKinematicObject()) continue;
            if (body->getActivationState() == ISLAND_SLEEPING && body->getLinearVelocity().isZero() &&
                body->getAngularVelocity().isZero())
                continue;
            body->applyDamping(dt);
            body->predictIntegratedTransform(dt, body->getInterpolationWorldTransform());
        }
    }
};

struct WakeCallback final : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!o->isStaticOrKinematicObject()) o->activate(true);
        return true;
    }
};
}  // namespace

// --- construction --------------------------------------------------------------------------------

PhysicsWorldImpl::PhysicsWorldImpl() {
    config = std::make_unique<btDefaultCollisionConfiguration>();
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    // Walkers on the ground (or on a roof) in closed form; anything else as before.
    capsuleOnBox = std::make_unique<CapsuleOnBoxCreateFunc>(
        config->getCollisionAlgorithmCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE), false);
    boxUnderCapsule = std::make_unique<CapsuleOnBoxCreateFunc>(
        config->getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE), true);
    dispatcher->registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, capsuleOnBox.get());
    dispatcher->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE,
                                            boxUnderCapsule.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<DynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    world->setGravity(ToBt(gravity));
    world->getPairCache()->setOverlapFilterCallback(&filter);
    // Objects that do not move keep their boxes; the world updates them when it moves them.
    world->setForceUpdateAllAabbs(false);
    emptyShape = std::make_unique<btEmptyShape>();
    triggersNow.reserve(64);
    triggersBefore.reserve(64);
    contactsNow.reserve(64);
    sweepScratch.reserve(32);
    overlapScratch.reserve(32);
    proxyScratch.reserve(64);
}

PhysicsWorldImpl::~PhysicsWorldImpl() {
    for (auto& v : vehicles) v.runtime.reset();
    for (auto& b : bodies)
        if (b.body && b.inWorld) world->removeRigidBody(b.body.get());
    for (auto& s : colliders)
        if (s.object && s.objectInWorld) world->removeCollisionObject(s.object.get());
    bodies.clear();
    colliders.clear();
    world.reset();
}

// --- registry ------------------------------------------------------------------------------------

int PhysicsWorldImpl::RegisterCollider(Collider& c) {
    int i;
    if (!freeColliders.empty()) {
        i = freeColliders.back();
        freeColliders.pop_back();
    } else {
        i = static_cast<int>(colliders.size());
        if (i >= (1 << kHandleIndexBits)) {
            Log::Error("Physics: more than a million colliders; '" + c.gameObject().name + "' takes no part");
            return -1;
        }
        colliders.emplace_back();
        settingsWritten.push_back(0);
    }
    settingsWritten[static_cast<size_t>(i)] = 0;
    ColliderSlot& s = colliders[static_cast<size_t>(i)];
    const std::uint32_t epoch = s.epoch + 1;
    s = ColliderSlot{};
    s.epoch = epoch;
    s.collider = &c;
    s.transform = &c.transform();
    s.mark = transformMarks.Watch(c.transform());
    polledStale = true;
    return i;
}

void PhysicsWorldImpl::UnregisterCollider(int i) {
    ColliderSlot& s = colliders[static_cast<size_t>(i)];
    if (!s.collider) return;
    if (s.body >= 0) {
        BodySlot& b = bodies[static_cast<size_t>(s.body)];
        if (b.rb && !s.trigger()) DetachBodyShape(b);
        MarkBodyRebuild(s.body);
    }
    if (s.objectInWorld && s.body < 0 && !s.trigger()) {
        btVector3 lo, hi;
        s.object->getCollisionShape()->getAabb(s.object->getWorldTransform(), lo, hi);
        WakeAround(lo, hi);
    }
    RemoveObject(s);
    transformMarks.Unwatch(s.mark);
    const std::uint32_t epoch = s.epoch + 1;
    s = ColliderSlot{};
    s.epoch = epoch;
    freeColliders.push_back(i);
    polledStale = true;
    ++leaves;
}

void PhysicsWorldImpl::SetColliderLive(int i, bool live) {
    ColliderSlot& s = colliders[static_cast<size_t>(i)];
    if (!s.collider || s.live == live) return;
    s.live = live;
    polledStale = true;
    // Leaving the simulation ends every pair of this collider; coming back starts new ones.
    if (!live) {
        s.epoch++;
        ++leaves;
    }
    QueueCollider(i);
}

int PhysicsWorldImpl::RegisterBody(Rigidbody& rb) {
    int i;
    if (!freeBodies.empty()) {
        i = freeBodies.back();
        freeBodies.pop_back();
    } else {
        i = static_cast<int>(bodies.size());
        bodies.emplace_back();
    }
    BodySlot& b = bodies[static_cast<size_t>(i)];
    b = BodySlot{};
    b.rb = &rb;
    b.transform = &rb.transform();
    b.motion = std::make_unique<KinematicMotion>();
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, emptyShape.get(), btVector3(1, 1, 1));
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserIndex(-1);
    b.body->setUserIndex2(i);
    // Colliders already on the object or its children now belong to this body.
    for (size_t j = 0; j < colliders.size(); ++j) {
        ColliderSlot& s = colliders[j];
        if (s.collider && s.collider->gameObject().transform().IsChildOf(rb.transform()))
            QueueCollider(static_cast<int>(j));
    }
    return i;
}

void PhysicsWorldImpl::UnregisterBody(int i) {
    BodySlot& b = bodies[static_cast<size_t>(i)];
    if (!b.rb) return;
    RemoveBodyFromWorld(b);
    DetachBodyShape(b);
    if (b.vehicle >= 0) vehicles[static_cast<size_t>(b.vehicle)].runtime.reset();
    // Its colliders become static (or join a body further up) at the next flush.
    for (size_t j = 0; j < colliders.size(); ++j) {
        ColliderSlot& s = colliders[j];
        if (!s.collider || s.body != i) continue;
        RemoveObject(s);
        s.body = -1;
        s.childIndex = -1;
        s.inSim = false;
        s.epoch++;
        QueueCollider(static_cast<int>(j));
    }
    ++leaves;
    b = BodySlot{};
    freeBodies.push_back(i);
}

void PhysicsWorldImpl::SetBodyLive(int i, bool live) {
    BodySlot& b = bodies[static_cast<size_t>(i)];
    if (!b.rb || b.live == live) return;
    b.live = live;
    if (!live) {
        // The body's colliders leave with it: their pairs end here.
        for (auto& s : colliders)
            if (s.collider && s.body == i) s.epoch++;
        ++leaves;
    }
    for (size_t j = 0; j < colliders.size(); ++j)
        if (colliders[j].collider && colliders[j].body == i) QueueCollider(static_cast<int>(j));
    MarkBodyRebuild(i);
}

int PhysicsWorldImpl::RegisterVehicle(VehicleController& v) {
    int i;
    if (!freeVehicles.empty()) {
        i = freeVehicles.back();
        freeVehicles.pop_back();
    } else {
        i = static_cast<int>(vehicles.size());
        vehicles.emplace_back();
    }
    vehicles[static_cast<size_t>(i)].controller = &v;
    return i;
}

void PhysicsWorldImpl::UnregisterVehicle(int i) {
    VehicleSlot& v = vehicles[static_cast<size_t>(i)];
    if (!v.controller) return;
    for (auto& b : bodies)
        if (b.vehicle == i) b.vehicle = -1;
    v.runtime.reset();
    v.controller = nullptr;
    freeVehicles.push_back(i);
}

// --- queued changes --------------------------------------------------------------------------------

void PhysicsWorldImpl::QueueCollider(int i) {
    ColliderSlot& s = colliders[static_cast<size_t>(i)];
    s.refresh = true;
    structureDirty = true;
    if (s.queued) return;
    s.queued = true;
    dirtyColliders.push_back(i);
}

void PhysicsWorldImpl::QueueBody(int i) {
    BodySlot& b = bodies[static_cast<size_t>(i)];
    structureDirty = true;
    if (b.queued) return;
    b.queued = true;
    dirtyBodies.push_back(i);
}

void PhysicsWorldImpl::MarkBodyRebuild(int i) {
    bodies[static_cast<size_t>(i)].rebuild = true;
    QueueBody(i);
}

void PhysicsWorldImpl::RemoveObject(ColliderSlot& s) {
    if (s.object && s.objectInWorld) world->removeCollisionObject(s.object.get());
    s.objectInWorld = false;
}

void PhysicsWorldImpl::DetachBodyShape(BodySlot& b) {
    RemoveBodyFromWorld(b);
    if (b.body) {
        b.body->setCollisionShape(emptyShape.get());
        b.body->setUserIndex(-1);
    }
    b.compound.reset();
    for (int j : b.children) colliders[static_cast<size_t>(j)].childIndex = -1;
    for (int j : b.members) {
        ColliderSlot& s = colliders[static_cast<size_t>(j)];
        if (!s.trigger()) s.inSim = false;
    }
    b.children.clear();
    b.rebuild = true;
}

void PhysicsWorldImpl::RemoveBodyFromWorld(BodySlot& b) {
    if (!b.inWorld) return;
    // Kept while out, and given back when it returns.
    b.rb->velocity_ = FromBt(b.body->getLinearVelocity());
    b.rb->angularVelocity_ = FromBt(b.body->getAngularVelocity());
    if (b.vehicle >= 0) {
        if (VehicleRuntime* v = vehicles[static_cast<size_t>(b.vehicle)].runtime.get()) v->Detach(*world);
    }
    world->removeRigidBody(b.body.get());
    b.inWorld = false;
    for (int j : b.members) {
        ColliderSlot& s = colliders[static_cast<size_t>(j)];
        if (s.trigger()) {
            RemoveObject(s);
            s.inSim = false;
        }
    }
}

void PhysicsWorldImpl::WakeAround(const btVector3& lo, const btVector3& hi) {
    WakeCallback cb;
    broadphase->aabbTest(lo - btVector3(0.05f, 0.05f, 0.05f), hi + btVector3(0.05f, 0.05f, 0.05f), cb);
}

bool PhysicsWorldImpl::RidesOwnBody(const ColliderSlot& s) const {
    if (s.body < 0 || s.trigger() || !s.inSim || !s.valid) return false;
    const BodySlot& b = bodies[static_cast<size_t>(s.body)];
    return b.rb && b.inWorld && b.transform == s.transform && PlacedAsBefore(*s.collider, s.scale);
}

int PhysicsWorldImpl::FindBodyFor(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent()) {
        if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>()) return rb->slot_;
    }
    return -1;
}

btRigidBody* PhysicsWorldImpl::BulletBody(const Rigidbody& rb) const {
    if (rb.slot_ < 0) return nullptr;
    const BodySlot& b = bodies[static_cast<size_t>(rb.slot_)];
    return b.inWorld ? b.body.get() : nullptr;
}

// --- refreshing one collider ------------------------------------------------------------------

void PhysicsWorldImpl::RefreshCollider(int i) {
    ColliderSlot& s = colliders[static_cast<size_t>(i)];
    Collider& c = *s.collider;
    s.refresh = false;
    settingsWritten[static_cast<size_t>(i)] = 0;
    s.stamp = c.transform().changeStamp();
    const RawShape raw = ReadRaw(c);
    const bool triggerChanged = raw.trigger != s.raw.trigger;
    const int oldBody = s.body;
    const bool wasMember = oldBody >= 0 && !s.trigger() && s.inSim;

    // Membership first: a change of body or of the trigger flag takes the collider out of its
    // old place before its shape may be replaced.
    const int body = FindBodyFor(c);
    const bool membershipChanged = body != oldBody;
    if (membershipChanged || triggerChanged) {
        if (oldBody >= 0) {
            if (wasMember) DetachBodyShape(bodies[static_cast<size_t>(oldBody)]);
            MarkBodyRebuild(oldBody);
        }
        RemoveObject(s);
        s.inSim = false;
        s.body = body;
        s.childIndex = -1;
        if (body >= 0) MarkBodyRebuild(body);
    }
    s.raw = raw;

    WorldShape ws;
    const char* why = nullptr;
    const bool ok = ResolveWorldShape(c, ws, &why);
    if (!ok) {
        if (!s.warned) {
            Log::Warning("Physics: the collider of '" + c.gameObject().path() + "' has " + why +
                         "; it takes no part until that is fixed");
            s.warned = true;
        }
    } else {
        s.warned = false;
        s.world = ws;
        s.scale = c.transform().lossyScale();
    }
    const bool wasValid = s.valid;
    s.valid = ok;
    const bool dimsChanged = ok && (!s.shape || !(ws.dims == s.dims));
    const bool bodyLive = body < 0 || bodies[static_cast<size_t>(body)].live;
    const bool want = s.live && ok && bodyLive;

    if (dimsChanged) {
        // Nothing in the library may point at the old shape when it goes.
        if (s.body >= 0 && !s.trigger() && s.inSim) DetachBodyShape(bodies[static_cast<size_t>(s.body)]);
        RemoveObject(s);
        if (s.body < 0 || s.trigger()) s.inSim = false;
        s.dims = ws.dims;
        s.shape = MakeShape(ws.dims);
        if (s.object) s.object->setCollisionShape(s.shape.get());
    }

    if (s.body >= 0) {
        BodySlot& b = bodies[static_cast<size_t>(s.body)];
        const Transform& bt = b.rb->transform();
        btTransform bodyPose = ToBt(bt.position(), bt.rotation());
        btTransform local = s.local;
        if (ok) local = bodyPose.inverse() * ToBt(ws.center, ws.rotation);
        const bool poseChanged = ok && !NearlyEqual(local, s.local);
        s.local = local;
        if (s.trigger()) {
            if (want && b.inWorld) {
                if (!s.object) {
                    s.object = std::make_unique<btCollisionObject>();
                    s.object->setCollisionShape(s.shape.get());
                }
                s.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                            btCollisionObject::CF_NO_CONTACT_RESPONSE);
                s.object->setActivationState(DISABLE_DEACTIVATION);
                s.object->setUserIndex(i);
                s.object->setUserIndex2(s.body);
                s.object->setWorldTransform(b.body->getCenterOfMassTransform() * local);
                if (!s.objectInWorld) {
                    world->addCollisionObject(s.object.get(), kBodyTrigger, MaskOf(kBodyTrigger));
                    s.objectInWorld = true;
                } else {
                    world->updateSingleAabb(s.object.get());
                }
                s.inSim = true;
            } else {
                RemoveObject(s);
                s.inSim = false;
            }
        } else if (want != s.inSim || wasValid != ok || dimsChanged) {
            MarkBodyRebuild(s.body);
        } else if (poseChanged && s.inSim) {
            if (s.childIndex >= 0 && b.compound) {
                b.compound->updateChildTransform(s.childIndex, local, true);
                if (b.inWorld) world->updateSingleAabb(b.body.get());
            } else {
                MarkBodyRebuild(s.body);
            }
        }
        return;
    }

    // A static collider: its own object, placed where the shape is.
    btVector3 lo, hi;
    if (s.objectInWorld) {
        s.object->getCollisionShape()->getAabb(s.object->getWorldTransform(), lo, hi);
        if (!s.trigger()) WakeAround(lo, hi);
    }
    if (!want) {
        RemoveObject(s);
        s.inSim = false;
        return;
    }
    if (!s.object) {
        s.object = std::make_unique<btCollisionObject>();
        s.object->setCollisionShape(s.shape.get());
    }
    const int group = s.trigger() ? kStaticTrigger : kStaticSolid;
    s.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                (s.trigger() ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    s.object->setUserIndex(i);
    s.object->setUserIndex2(-1);
    s.object->setWorldTransform(ToBt(ws.center, ws.rotation));
    if (!s.objectInWorld) {
        world->addCollisionObject(s.object.get(), group, MaskOf(group));
        s.objectInWorld = true;
    } else {
        world->updateSingleAabb(s.object.get());
    }
    // A static solid sleeps with what rests on it; a trigger stays awake, so that it notices a
    // sleeping body inside it when it is enabled again.
    s.object->forceActivationState(s.trigger() ? ACTIVE_TAG : ISLAND_SLEEPING);
    if (!s.trigger()) {
        s.object->getCollisionShape()->getAabb(s.object->getWorldTransform(), lo, hi);
        WakeAround(lo, hi);
    }
    s.inSim = true;
}

// --- building one body -------------------------------------------------------------------------

void PhysicsWorldImpl::RebuildBody(int i) {
    BodySlot& b = bodies[static_cast<size_t>(i)];
    Rigidbody& rb = *b.rb;
    b.rebuild = false;
    DetachBodyShape(b);
    b.rebuild = false;

    b.params = ReadParams(rb);
    float mass = b.params.mass;
    if (!(mass > 0) || !std::isfinite(mass)) {
        if (!b.warnedMass) {
            Log::Warning("Physics: the rigid body of '" + rb.gameObject().path() + "' has mass " +
                         std::to_string(mass) + "; it must be above 0, so " + std::to_string(b.appliedMass) +
                         " is used");
            b.warnedMass = true;
        }
        mass = b.appliedMass;
    } else {
        b.appliedMass = mass;
        b.warnedMass = false;
    }

    b.members.clear();
    for (size_t j = 0; j < colliders.size(); ++j)
        if (colliders[j].collider && colliders[j].body == i) b.members.push_back(static_cast<int>(j));
    if (!b.live) {
        NoteBodyStamps(b);
        return;
    }

    const Transform& t = rb.transform();
    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    if (!p.isFinite() || !q.isFinite()) {
        if (!b.warnedPose) {
            Log::Warning(
                "Physics: the rigid body of '" + rb.gameObject().path() +
                "' has a position or rotation that is not finite; it takes no part until that is fixed");
            b.warnedPose = true;
        }
        b.stamp = t.changeStamp();
        return;
    }
    b.warnedPose = false;
    const btTransform pose = ToBt(p, q);

    // The solid colliders form the shape: one at the body's origin directly, else a compound.
    int solidCount = 0, first = -1;
    for (int j : b.members) {
        const ColliderSlot& s = colliders[static_cast<size_t>(j)];
        if (s.trigger() || !s.live || !s.valid || !s.shape) continue;
        if (first < 0) first = j;
        ++solidCount;
    }
    btCollisionShape* shape = emptyShape.get();
    if (solidCount == 1 && NearlyIdentity(colliders[static_cast<size_t>(first)].local)) {
        ColliderSlot& s = colliders[static_cast<size_t>(first)];
        shape = s.shape.get();
        s.inSim = true;
        b.body->setUserIndex(first);
    } else if (solidCount > 0) {
        b.compound = std::make_unique<btCompoundShape>(solidCount > 8, solidCount);
        for (int j : b.members) {
            ColliderSlot& s = colliders[static_cast<size_t>(j)];
            if (s.trigger() || !s.live || !s.valid || !s.shape) continue;
            s.childIndex = static_cast<int>(b.children.size());
            s.inSim = true;
            b.compound->addChildShape(s.local, s.shape.get());
            b.children.push_back(j);
        }
        shape = b.compound.get();
        b.body->setUserIndex(-1);
    }
    btRigidBody& body = *b.body;
    body.setCollisionShape(shape);

    const bool kinematic = b.params.isKinematic;
    int group;
    if (kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags((body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
        b.motion->pose = pose;
        body.setMotionState(b.motion.get());
        group = kKinematic;
    } else {
        btVector3 inertia(0, 0, 0);
        if (shape == emptyShape.get()) {
            inertia = btVector3(0.4f, 0.4f, 0.4f) * mass;
        } else {
            shape->calculateLocalInertia(mass, inertia);
        }
        body.setMotionState(nullptr);
        body.setCollisionFlags(body.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                                            btCollisionObject::CF_STATIC_OBJECT));
        body.setMassProps(mass, inertia);
        group = kDynamic;
    }
    const RigidbodyConstraints c = b.params.constraints;
    auto axisFactor = [&](RigidbodyConstraints flag) { return HasFlag(c, flag) ? 0.0f : 1.0f; };
    body.setLinearFactor(btVector3(axisFactor(RigidbodyConstraints::FreezePositionX),
                                   axisFactor(RigidbodyConstraints::FreezePositionY),
                                   axisFactor(RigidbodyConstraints::FreezePositionZ)));
    body.setAngularFactor(btVector3(axisFactor(RigidbodyConstraints::FreezeRotationX),
                                    axisFactor(RigidbodyConstraints::FreezeRotationY),
                                    axisFactor(RigidbodyConstraints::FreezeRotationZ)));
    body.setDamping(DampingFor(b.params.drag, lastDt), DampingFor(b.params.angularDrag, lastDt));
    if (b.params.useGravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(gravity));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    body.setCenterOfMassTransform(pose);
    body.updateInertiaTensor();
    if (kinematic) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.setLinearVelocity(ToBt(rb.velocity_) * body.getLinearFactor());
        body.setAngularVelocity(ToBt(rb.angularVelocity_) * body.getAngularFactor());
    }
    body.clearForces();
    world->addRigidBody(&body, group, MaskOf(group));
    b.inWorld = true;
    if (kinematic || b.vehicle >= 0)
        body.forceActivationState(DISABLE_DEACTIVATION);
    else
        body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);

    // Triggers ride along as objects of their own.
    for (int j : b.members) {
        ColliderSlot& s = colliders[static_cast<size_t>(j)];
        if (s.trigger() && s.collider) RefreshCollider(j);
    }
    if (b.vehicle >= 0) {
        if (VehicleRuntime* v = vehicles[static_cast<size_t>(b.vehicle)].runtime.get()) v->Attach(*world);
    }
    NoteBodyStamps(b);
}

void PhysicsWorldImpl::MoveBody(BodySlot& b) {
    Transform& t = b.rb->transform();
    const bool moved = b.hasMove || b.hasTurn;
    const Vector3 p = b.hasMove ? b.movePosition : t.position();
    const Quaternion q = b.hasTurn ? b.moveRotation.normalized() : t.rotation();
    b.hasMove = b.hasTurn = false;
    if (!b.inWorld) {
        if (moved) t.SetPositionAndRotation(p, q);
        b.stamp = t.changeStamp();
        return;
    }
    if (!p.isFinite() || !q.isFinite()) {
        if (!b.warnedPose) {
            Log::Warning("Physics: the rigid body of '" + b.rb->gameObject().path() +
                         "' was moved to a position or rotation that is not finite; it stays where it was");
            b.warnedPose = true;
        }
        NoteBodyStamps(b);
        return;
    }
    b.warnedPose = false;
    const btTransform pose = ToBt(p, q);
    if (b.params.isKinematic) {
        // The step carries the body there, so that it pushes what is in its way.
        b.motion->pose = pose;
        b.body->setWorldTransform(pose);
    } else {
        b.body->setCenterOfMassTransform(pose);
        b.body->activate(true);
    }
    if (moved) t.SetPositionAndRotation(p, q);
    world->updateSingleAabb(b.body.get());
    PlaceBodyTriggers(b, pose);
    NoteBodyStamps(b);
}

void PhysicsWorldImpl::PlaceBodyTriggers(BodySlot& b, const btTransform& bodyPose) {
    for (int j : b.members) {
        ColliderSlot& s = colliders[static_cast<size_t>(j)];
        if (!s.objectInWorld || s.object->getUserIndex2() != b.body->getUserIndex2()) continue;
        s.object->setWorldTransform(bodyPose * s.local);
        world->updateSingleAabb(s.object.get());
    }
}

void PhysicsWorldImpl::NoteBodyStamps(BodySlot& b) {
    b.stamp = b.transform->changeStamp();
    for (int j : b.members) {
        ColliderSlot& s = colliders[static_cast<size_t>(j)];
        if (s.collider && !s.refresh) s.stamp = s.transform->changeStamp();
    }
}

// --- the step ------------------------------------------------------------------------------------

void PhysicsWorldImpl::Flush() {
    // Colliders first (they tell their bodies to rebuild), then bodies; a rebuild may queue its
    // triggers again, so go round until nothing is left.
    for (int round = 0; structureDirty && round < 8; ++round) {
        structureDirty = false;
        while (!dirtyColliders.empty()) {
            dirtyScratch.swap(dirtyColliders);
            for (int i : dirtyScratch) {
                ColliderSlot& s = colliders[static_cast<size_t>(i)];
                if (!s.queued) continue;
                s.queued = false;
                if (s.collider && s.refresh) RefreshCollider(i);
            }
            dirtyScratch.clear();
        }
        for (size_t k = 0; k < dirtyBodies.size(); ++k) {
            const int i = dirtyBodies[k];
            BodySlot& b = bodies[static_cast<size_t>(i)];
            if (!b.queued) continue;
            b.queued = false;
            if (!b.rb) continue;
            if (b.rebuild)
                RebuildBody(i);
            else
                MoveBody(b);
        }
        dirtyBodies.clear();
    }
}

// Only the live colliders: a scene's slots include disabled and freed ones, and each slot read is
// a cache line.
void PhysicsWorldImpl::RebuildPolled() {
    isPolled.assign(colliders.size(), 0);
    polledAlways.clear();
    int marksUsed = 0;
    for (size_t i = 0; i < colliders.size(); ++i) {
        const ColliderSlot& c = colliders[i];
        if (!c.collider || !c.live) continue;
        isPolled[i] = 1;
        if (c.mark < 0)
            polledAlways.push_back(static_cast<int>(i));
        else
            marksUsed = std::max(marksUsed, c.mark + 1);
    }
    // Grouped by mark (a counting sort); the check puts what it takes into slot order itself.
    polledMarkStart.assign(static_cast<size_t>(marksUsed) + 1, 0);
    for (size_t i = 0; i < colliders.size(); ++i)
        if (isPolled[i] && colliders[i].mark >= 0)
            ++polledMarkStart[static_cast<size_t>(colliders[i].mark) + 1];
    for (size_t m = 1; m < polledMarkStart.size(); ++m) polledMarkStart[m] += polledMarkStart[m - 1];
    polledByMark.assign(static_cast<size_t>(polledMarkStart.back()), 0);
    std::vector<int> next(polledMarkStart.begin(), polledMarkStart.end() - 1);
    for (size_t i = 0; i < colliders.size(); ++i)
        if (isPolled[i] && colliders[i].mark >= 0)
            polledByMark[static_cast<size_t>(next[static_cast<size_t>(colliders[i].mark)]++)] =
                static_cast<int>(i);
    polledStale = false;
}

// Of the live colliders' transforms, only those marked since the last look are read: every
// collider whose mark is taken here reads its stamp below, or is refreshed (which reads it) before
// its stamp counts again. The colliders looked at are those of the taken marks and those whose
// settings were written, in slot order, as a full pass over the polled slots would meet them.
void PhysicsWorldImpl::CheckColliders() {
    transformMarks.Take();
    if (polledStale) RebuildPolled();
    pollNow.clear();
    for (int m : transformMarks.taken()) {
        const auto at = static_cast<size_t>(m);
        if (at + 1 >= polledMarkStart.size()) continue;
        for (int k = polledMarkStart[at]; k < polledMarkStart[at + 1]; ++k)
            pollNow.push_back(polledByMark[static_cast<size_t>(k)]);
    }
    pollNow.insert(pollNow.end(), polledAlways.begin(), polledAlways.end());
    // A written slot that is not polled now keeps its mark for when it is.
    size_t kept = 0;
    for (int slot : writtenSlots) {
        const auto i = static_cast<size_t>(slot);
        if (!settingsWritten[i]) continue;
        if (i < isPolled.size() && isPolled[i]) pollNow.push_back(slot);
        writtenSlots[kept++] = slot;
    }
    writtenSlots.resize(kept);
    std::sort(pollNow.begin(), pollNow.end());
    pollNow.erase(std::unique(pollNow.begin(), pollNow.end()), pollNow.end());
    for (int slot : pollNow) {
        const auto i = static_cast<size_t>(slot);
        ColliderSlot& s = colliders[i];
        // Settings change only through the setters, which leave a mark: the collider itself is read
        // only after one of them was called.
        const bool written = settingsWritten[i] != 0;
        const bool mayHaveMoved = transformMarks.Moved(s.mark);
        if (!written && !mayHaveMoved) continue;
        if (s.refresh) continue;
        if (written) {
            settingsWritten[i] = 0;
            if (!SameRaw(*s.collider, s.raw)) {
                QueueCollider(slot);
                continue;
            }
        }
        if (mayHaveMoved && s.transform->changeStamp() != s.stamp) {
            // A solid on its body's own object keeps its place on the body when that object is
            // moved or turned (the walker turning every step): the body's move is the body's
            // business, and only a new scale or a placement out of bounds needs a refresh.
            if (RidesOwnBody(s))
                s.stamp = s.transform->changeStamp();
            else
                QueueCollider(slot);
        }
    }
}

void PhysicsWorldImpl::SyncAll() {
    // Bodies first: a body whose transform was given a position or rotation that is not finite
    // keeps its simulated placement, and the transform gets it back.
    for (size_t i = 0; i < bodies.size(); ++i) {
        BodySlot& b = bodies[i];
        if (!b.rb || !b.live) continue;
        Transform& t = *b.transform;
        if (b.inWorld && t.changeStamp() != b.stamp &&
            (!t.position().isFinite() || !t.rotation().isFinite())) {
            if (!b.warnedPose) {
                Log::Warning(
                    "Physics: the rigid body of '" + b.rb->gameObject().path() +
                    "' was moved to a position or rotation that is not finite; it stays where it was");
                b.warnedPose = true;
            }
            const btTransform& pose = b.body->getCenterOfMassTransform();
            t.SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
            NoteBodyStamps(b);
        }
        const Rigidbody& rb = *b.rb;
        const BodyParams& p = b.params;
        if (rb.mass != p.mass || rb.drag != p.drag || rb.angularDrag != p.angularDrag ||
            rb.useGravity != p.useGravity || rb.isKinematic != p.isKinematic ||
            rb.constraints != p.constraints) {
            MarkBodyRebuild(static_cast<int>(i));
        } else if (t.changeStamp() != b.stamp || b.hasMove || b.hasTurn) {
            QueueBody(static_cast<int>(i));
        }
    }
    CheckColliders();
    Flush();
    for (size_t i = 0; i < vehicles.size(); ++i)
        if (vehicles[i].controller) VehicleRuntime::Sync(*this, static_cast<int>(i));
}

void PhysicsWorldImpl::Simulate(float dt) {
    if (stepping) {
        Log::Error("PhysicsWorld::Simulate: called from inside a physics step or callback; ignored");
        return;
    }
    if (!(dt > 0) || !std::isfinite(dt)) return;
    if (dt != lastDt) {
        lastDt = dt;
        for (size_t i = 0; i < bodies.size(); ++i)
            if (bodies[i].rb) MarkBodyRebuild(static_cast<int>(i));
    }
    SyncAll();
    for (auto& v : vehicles)
        if (v.runtime) v.runtime->ApplyControls(*this, *v.controller);
    stepping = true;
    world->stepSimulation(dt, 0, dt);
    ++steps;
    PullBodies();
    for (auto& v : vehicles)
        if (v.runtime) v.runtime->AfterStep(*v.controller);
    CollectPairs();
    DispatchEvents();
    stepping = false;
}

void PhysicsWorldImpl::PullBodies() {
    for (auto& b : bodies) {
        if (!b.rb || !b.inWorld || b.params.isKinematic || !b.body->isActive()) continue;
        const btTransform& t = b.body->getCenterOfMassTransform();
        const Vector3 p = FromBt(t.getOrigin());
        const Quaternion q = FromBt(t.getRotation());
        Transform& tr = *b.transform;
        if (!p.isFinite() || !q.isFinite()) {
            Log::Error("Physics: the simulation lost the rigid body of '" + b.rb->gameObject().path() +
                       "'; it is put back where its transform is, at rest");
            b.body->setCenterOfMassTransform(ToBt(tr.position(), tr.rotation()));
            b.body->setLinearVelocity(btVector3(0, 0, 0));
            b.body->setAngularVelocity(btVector3(0, 0, 0));
            continue;
        }
        tr.SetPositionAndRotation(p, q);
        PlaceBodyTriggers(b, t);
        NoteBodyStamps(b);
    }
}

}  // namespace br
