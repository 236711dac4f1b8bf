#include "platform/physics/vehicles/VehicleController.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/packages/touch/TouchInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/RayTest.h"
#include "platform/physics/internal/VehicleRuntime.h"

namespace br {

using namespace physics;

namespace {
constexpr float kGravity = 9.81f;
// Settled: the chassis moved less than this in each of kSettleSteps steps in a row. Displacement,
// not velocity: a parked chassis reports a small upward velocity from the suspension's last push
// while it hardly moves.
constexpr float kSettleDistance = 0.002f;  // metres per step
constexpr float kSettleTurn = 0.002f;      // radians per step
constexpr int kSettleSteps = 10;

// Through the touch-input package: the keyboard, gamepad and scripts of the input model, and the
// scene's on-screen driving stick and brake.
float AxisValue(std::string_view name) {
    const float v = TouchInput::Get().GetAxisRaw(name);
    return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
}

// Whether `p` lies in the box from `lo` to `hi` (bounds included; a coordinate that is not a
// number lies nowhere), the three axes compared at once.
bool Within(const btVector3& p, const btVector3& lo, const btVector3& hi) {
#if defined(__SSE2__)
    const __m128 v = _mm_loadu_ps(p.m_floats);
    const __m128 in =
        _mm_and_ps(_mm_cmpge_ps(v, _mm_loadu_ps(lo.m_floats)), _mm_cmple_ps(v, _mm_loadu_ps(hi.m_floats)));
    return (_mm_movemask_ps(in) & 7) == 7;
#else
    return p.x() >= lo.x() && p.y() >= lo.y() && p.z() >= lo.z() && p.x() <= hi.x() && p.y() <= hi.y() &&
           p.z() <= hi.z();
#endif
}

// What a wheel's ray can hit: solid objects other than the vehicle's own body.
bool WheelCanHit(const btBroadphaseProxy* proxy, int body) {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o->getUserIndex2() != body && o->hasContactResponse();
}

struct WheelRay final : btCollisionWorld::ClosestRayResultCallback {
    WheelRay(const btVector3& from, const btVector3& to, int body)
        : ClosestRayResultCallback(from, to), body_(body) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return WheelCanHit(proxy, body_); }
    int body_;
};
}  // namespace

// --- the raycast vehicle -------------------------------------------------------------------------

void WheelRaycaster::GatherAround(const btRaycastVehicle& vehicle) {
    // Where the update casts each wheel's ray: from its hard point on the chassis, down its
    // suspension and wheel (btRaycastVehicle::rayCast), with a little slack for rounding.
    const btTransform& chassis = vehicle.getChassisWorldTransform();
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (int i = 0; i < vehicle.getNumWheels(); ++i) {
        const btWheelInfo& w = vehicle.getWheelInfo(i);
        const btVector3 source = chassis(w.m_chassisConnectionPointCS);
        const btVector3 target = source + (chassis.getBasis() * w.m_wheelDirectionCS) *
                                              (w.getSuspensionRestLength() + w.m_wheelsRadius);
        SetMin(lo, source);
        SetMin(lo, target);
        SetMax(hi, source);
        SetMax(hi, target);
    }
    const btVector3 slack(0.01f, 0.01f, 0.01f);
    lo_ = lo - slack;
    hi_ = hi + slack;
    // Filtered as the rays are: the chassis itself lies in the box and is left out once here, not
    // by each of the rays (nothing changes what a wheel can hit during one vehicle update).
    const ProxyFilter canHit{[](const void* self, const btBroadphaseProxy* proxy) {
                                 return WheelCanHit(proxy, static_cast<const WheelRaycaster*>(self)->body_);
                             },
                             this};
    ProxiesWithin(world_, lo_, hi_, around_, canHit);
    gathered_ = true;
}

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    WheelRay ray(from, to, body_);
    if (gathered_ && Within(from, lo_, hi_) && Within(to, lo_, hi_))
        RayTestAmong(around_, from, to, ray, true);
    else
        RayTest(world_, from, to, ray);
    if (!ray.hasHit()) return nullptr;
    result.m_hitPointInWorld = ray.m_hitPointWorld;
    result.m_hitNormalInWorld =
        ray.m_hitNormalWorld.length2() > 0 ? ray.m_hitNormalWorld.normalized() : btVector3(0, 1, 0);
    result.m_distFraction = ray.m_closestHitFraction;
    return const_cast<btCollisionObject*>(ray.m_collisionObject);
}

VehicleRuntime::VehicleRuntime(PhysicsWorldImpl& w, int bodySlot, const VehicleSettings& s)
    : body(bodySlot), settings(s), chassis(w.bodies[static_cast<size_t>(bodySlot)].body.get()) {
    tuning.m_suspensionStiffness = s.suspensionStiffness;
    tuning.m_suspensionCompression = s.suspensionCompression;
    tuning.m_suspensionDamping = s.suspensionRelaxation;
    tuning.m_maxSuspensionTravelCm = s.maxSuspensionTravel * 100.0f;
    tuning.m_frictionSlip = s.frictionSlip;
    raycaster = std::make_unique<WheelRaycaster>(*w.world, bodySlot);
    vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, raycaster.get());
    vehicle->setCoordinateSystem(0, 1, 2);
    const btVector3 down(0, -1, 0), axle(-1, 0, 0);
    const float y = s.connectionHeight;
    const btVector3 points[4] = {{-s.halfTrack, y, s.frontAxle},
                                 {s.halfTrack, y, s.frontAxle},
                                 {-s.halfTrack, y, s.rearAxle},
                                 {s.halfTrack, y, s.rearAxle}};
    for (int i = 0; i < 4; ++i) {
        btWheelInfo& wheel =
            vehicle->addWheel(points[i], down, axle, s.suspensionRestLength, s.wheelRadius, tuning, i < 2);
        wheel.m_rollInfluence = s.rollInfluence;
    }
    vehicle->resetSuspension();
    action = std::make_unique<RestingVehicleAction>(*vehicle, *chassis, *raycaster);
}

VehicleRuntime::~VehicleRuntime() {
    if (attachedTo) attachedTo->removeAction(action.get());
}

void VehicleRuntime::Attach(btDynamicsWorld& world) {
    if (attachedTo) return;
    world.addAction(action.get());
    attachedTo = &world;
    Wake();
}

void VehicleRuntime::Detach(btDynamicsWorld& world) {
    if (attachedTo != &world) return;
    world.removeAction(action.get());
    attachedTo = nullptr;
}

void VehicleRuntime::Rest() {
    resting_ = true;
    chassis->setLinearVelocity(btVector3(0, 0, 0));
    chassis->setAngularVelocity(btVector3(0, 0, 0));
    chassis->clearForces();
    chassis->forceActivationState(ISLAND_SLEEPING);
}

void VehicleRuntime::Wake() {
    resting_ = false;
    stillSteps_ = 0;
    lastOrigin_ = chassis->getWorldTransform().getOrigin();
    lastTurn_ = chassis->getWorldTransform().getRotation();
    // Only this runtime decides when the vehicle rests.
    chassis->forceActivationState(DISABLE_DEACTIVATION);
    chassis->setDeactivationTime(0);
}

void VehicleRuntime::Sync(PhysicsWorldImpl& w, int index) {
    VehicleSlot& v = w.vehicles[static_cast<size_t>(index)];
    VehicleController& c = *v.controller;
    if (!c.gameObject().activeInHierarchy()) return;
    // The body the wheels hang on, unless it has gone (its slot drops the runtime then).
    Rigidbody* rb = nullptr;
    if (v.runtime) {
        Rigidbody* held = w.bodies[static_cast<size_t>(v.runtime->body)].rb;
        if (held && &held->gameObject() == &c.gameObject()) rb = held;
    }
    if (!rb) rb = c.gameObject().GetComponent<Rigidbody>();
    const int bodySlot = rb && !rb->isKinematic ? PhysicsWorldImpl::SlotOf(*rb) : -1;
    if (bodySlot < 0) {
        if (v.runtime) {
            w.bodies[static_cast<size_t>(v.runtime->body)].vehicle = -1;
            v.runtime.reset();
        }
        if (!c.warned_) {
            Log::Warning("VehicleController: '" + c.gameObject().path() +
                         "' needs a Rigidbody that is not kinematic on the same object; it does not drive");
            c.warned_ = true;
        }
        return;
    }
    c.warned_ = false;
    // Settings written since the last look that are still the same leave the wheels as they are.
    if (v.runtime && v.runtime->body == bodySlot && v.runtime->settingsWrites != c.settingsWrites_ &&
        v.runtime->settings == c.settings_)
        v.runtime->settingsWrites = c.settingsWrites_;
    if (v.runtime && (v.runtime->body != bodySlot || v.runtime->settingsWrites != c.settingsWrites_)) {
        if (w.bodies[static_cast<size_t>(v.runtime->body)].vehicle == index)
            w.bodies[static_cast<size_t>(v.runtime->body)].vehicle = -1;
        v.runtime.reset();
    }
    BodySlot& b = w.bodies[static_cast<size_t>(bodySlot)];
    if (!v.runtime) {
        v.runtime = std::make_unique<VehicleRuntime>(w, bodySlot, c.settings_);
        v.runtime->settingsWrites = c.settingsWrites_;
        b.vehicle = index;
    }
    if (b.inWorld) v.runtime->Attach(*w.world);
}

void VehicleRuntime::ApplyControls(const PhysicsWorldImpl& w, const VehicleController& c) {
    if (!attachedTo) return;
    const bool driving = c.isActiveAndEnabled();
    if (resting_) {
        // Woken by a hit, a push or a move since the last step, or driven again.
        if (!driving && !chassis->isActive()) return;
        Wake();
    }
    const VehicleSettings& s = settings;
    const float invMass = chassis->getInvMass();
    const float mass = invMass > 0 ? 1.0f / invMass : 1.0f;
    const float dt = w.StepLength();
    const btVector3 forward = chassis->getWorldTransform().getBasis().getColumn(2);
    const float speed = forward.dot(chassis->getLinearVelocity());

    const float throttle = driving ? c.throttle_ : 0.0f;
    const bool handbrake = !driving || c.handbrake_;
    float accel = 0;
    float brake = s.rollingDeceleration;
    if (throttle > 0.01f) {
        if (speed < -0.5f)
            brake = s.brakeDeceleration * throttle;
        else if (speed < s.maxSpeed)
            accel = throttle * s.engineAcceleration;
    } else if (throttle < -0.01f) {
        if (speed > 0.5f)
            brake = -throttle * s.brakeDeceleration;
        else if (speed > -s.maxReverseSpeed)
            accel = throttle * s.reverseAcceleration;
    }
    if (handbrake) {
        accel = 0;
        brake = s.handbrakeDeceleration;
    }
    const int driven = (s.frontWheelDrive ? 2 : 0) + (s.rearWheelDrive ? 2 : 0);
    const float engineForce = driven > 0 ? accel * mass / static_cast<float>(driven) : 0.0f;
    // Bullet's brake is the most impulse a wheel may take in one step.
    const float brakeImpulse = brake * mass * dt / 4.0f;

    const float target = driving ? c.steer_ * s.maxSteerAngle * Mathf::Deg2Rad : steer;
    const float maxTurn = s.steerSpeed * Mathf::Deg2Rad * dt;
    steer += std::clamp(target - steer, -maxTurn, maxTurn);

    for (int i = 0; i < 4; ++i) {
        const bool front = i < 2;
        const bool poweredWheel = front ? s.frontWheelDrive : s.rearWheelDrive;
        vehicle->setSteeringValue(front ? steer : 0.0f, i);
        vehicle->applyEngineForce(poweredWheel && accel != 0 ? engineForce : 0.0f, i);
        vehicle->setBrake(accel != 0 ? 0.0f : brakeImpulse, i);
        vehicle->getWheelInfo(i).m_maxSuspensionForce = mass * kGravity * 3.0f;
    }
}

void VehicleRuntime::AfterStep(VehicleController& c) {
    if (!attachedTo || resting_) return;
    const btTransform& pose = chassis->getWorldTransform();
    const btQuaternion turn = pose.getRotation();
    const float moved = (pose.getOrigin() - lastOrigin_).length();
    const float turned = turn.angleShortestPath(lastTurn_);
    lastOrigin_ = pose.getOrigin();
    lastTurn_ = turn;
    if (!c.isActiveAndEnabled() && moved < kSettleDistance && turned < kSettleTurn) {
        if (++stillSteps_ >= kSettleSteps) Rest();
    } else {
        stillSteps_ = 0;
    }
    for (int i = 0; i < 4; ++i) {
        Transform* t = c.wheelVisuals[static_cast<size_t>(i)].get();
        if (!t) continue;
        const btWheelInfo& w = vehicle->getWheelInfo(i);
        t->SetPositionAndRotation(FromBt(WheelCentre(w)), FromBt(WheelTurn(turn, w)));
    }
}

btVector3 VehicleRuntime::WheelCentre(const btWheelInfo& w) {
    // Where the step's update put the wheel: its hard point, for this pose of the chassis (the
    // update ran after the chassis moved), down the suspension as long as the step's ray found it.
    const btWheelInfo::RaycastInfo& ray = w.m_raycastInfo;
    return ray.m_hardPointWS + ray.m_wheelDirectionWS * ray.m_suspensionLength;
}

btQuaternion VehicleRuntime::WheelTurn(const btQuaternion& chassisTurn, const btWheelInfo& w) {
    // Bullet's wheel transform is the chassis basis (our wheels hang down its -y on axles along its
    // -x) turned about the chassis up by the steering, then about the axle by the spin. Built as
    // matrices and read back as a quaternion, that costs more than the step's whole wheel update;
    // as quaternions it is the chassis turn times the steering about local y times the spin about
    // local x.
    const btScalar sy = std::sin(w.m_steering * 0.5f), cy = std::cos(w.m_steering * 0.5f);
    const btScalar sx = std::sin(w.m_rotation * 0.5f), cx = std::cos(w.m_rotation * 0.5f);
    return chassisTurn * btQuaternion(cy * sx, sy * cx, -sy * sx, cy * cx);
}

// --- the component -----------------------------------------------------------------------------

void VehicleController::OnCreate() {
    world_ = &PhysicsWorld::Get();
    slot_ = world_->impl().RegisterVehicle(*this);
}

void VehicleController::OnDestroyed() {
    if (world_ && slot_ >= 0) world_->impl().UnregisterVehicle(slot_);
    world_ = nullptr;
    slot_ = -1;
}

void VehicleController::OnEnabled() {
    handbrake_ = false;
}

void VehicleController::OnDisabled() {
    throttle_ = 0;
    steer_ = 0;
    handbrake_ = true;
}

void VehicleController::OnPhysicsStep() {
    throttle_ = AxisValue(throttleAxis);
    steer_ = AxisValue(steeringAxis);
    handbrake_ = TouchInput::Get().GetButton(handbrakeButton);
}

float VehicleController::currentSpeed() const {
    const Rigidbody* rb = gameObject().GetComponent<Rigidbody>();
    if (!rb) return 0;
    return Vector3::Dot(rb->velocity(), transform().forward());
}

float VehicleController::steerAngle() const {
    if (!world_ || slot_ < 0) return 0;
    const VehicleRuntime* r = world_->impl().vehicles[static_cast<size_t>(slot_)].runtime.get();
    return r ? r->steer * Mathf::Rad2Deg : 0.0f;
}

bool VehicleController::WheelOnGround(int wheel) const {
    if (!world_ || slot_ < 0 || wheel < 0 || wheel >= wheelCount) return false;
    const VehicleRuntime* r = world_->impl().vehicles[static_cast<size_t>(slot_)].runtime.get();
    return r && r->attachedTo && r->vehicle->getWheelInfo(wheel).m_raycastInfo.m_isInContact;
}

bool VehicleController::ready() const {
    if (!world_ || slot_ < 0) return false;
    const VehicleRuntime* r = world_->impl().vehicles[static_cast<size_t>(slot_)].runtime.get();
    return r && r->attachedTo;
}

}  // namespace br
