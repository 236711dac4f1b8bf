#pragma once
// Internal: the Bullet raycast vehicle behind a VehicleController.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/physics/internal/PhysicsWorldImpl.h"
#include "platform/physics/vehicles/VehicleSettings.h"

namespace br {

class VehicleController;

// Casts the wheel rays: solid colliders only, never the vehicle's own body.
class WheelRaycaster final : public btVehicleRaycaster {
public:
    WheelRaycaster(btCollisionWorld& world, int body) : world_(world), body_(body) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;
    // For the vehicle's next update: what lies around all of its wheel rays, found in one walk of
    // the broadphase; until Forget(), a ray within that box is tested against those alone.
    void GatherAround(const btRaycastVehicle& vehicle);
    void Forget() { gathered_ = false; }

private:
    btCollisionWorld& world_;
    int body_;
    bool gathered_ = false;
    btVector3 lo_, hi_;
    std::vector<const btBroadphaseProxy*> around_;
};

// The vehicle's action in the world, run only while the chassis is awake: a resting vehicle casts no
// wheel rays. Bullet wakes a sleeping chassis in the same step's island pass when something hits
// it, before actions run, so the suspension carries it from that step on.
class RestingVehicleAction final : public btActionInterface {
public:
    RestingVehicleAction(btRaycastVehicle& vehicle, const btRigidBody& chassis, WheelRaycaster& rays)
        : vehicle_(vehicle), chassis_(chassis), rays_(rays) {}
    void updateAction(btCollisionWorld* world, btScalar dt) override {
        if (!chassis_.isActive()) return;
        rays_.GatherAround(vehicle_);
        vehicle_.updateAction(world, dt);
        rays_.Forget();
    }
    void debugDraw(btIDebugDraw*) override {}

private:
    btRaycastVehicle& vehicle_;
    const btRigidBody& chassis_;
    WheelRaycaster& rays_;
};

struct VehicleRuntime {
    VehicleRuntime(PhysicsWorldImpl& w, int bodySlot, const VehicleSettings& s);
    VehicleRuntime(const VehicleRuntime&) = delete;
    VehicleRuntime& operator=(const VehicleRuntime&) = delete;
    ~VehicleRuntime();

    // Makes, remakes or drops the runtime of one vehicle slot to match its controller and body.
    static void Sync(PhysicsWorldImpl& w, int vehicleSlot);
    void Attach(btDynamicsWorld& world);
    void Detach(btDynamicsWorld& world);
    // Turns the controller's input (or its handbrake while disabled) into wheel forces; wakes a
    // resting vehicle that is driven again or was woken since the last step.
    void ApplyControls(const PhysicsWorldImpl& w, const VehicleController& c);
    // Places the wheel visuals, and puts a vehicle that nobody drives to rest once it has settled.
    void AfterStep(VehicleController& c);
    bool resting() const { return resting_; }
    // A wheel's world placement after the step's update, as Bullet's updateWheelTransform gives it.
    static btVector3 WheelCentre(const btWheelInfo& w);
    static btQuaternion WheelTurn(const btQuaternion& chassisTurn, const btWheelInfo& w);

    int body;
    VehicleSettings settings;
    std::uint64_t settingsWrites = 0;  // the controller's count of writes that `settings` has seen
    btRigidBody* chassis;
    btDynamicsWorld* attachedTo = nullptr;
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<WheelRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    std::unique_ptr<RestingVehicleAction> action;
    float steer = 0;  // radians, current front wheel angle

private:
    void Rest();
    void Wake();
    bool resting_ = false;
    int stillSteps_ = 0;
    btVector3 lastOrigin_{0, 0, 0};
    btQuaternion lastTurn_ = btQuaternion::getIdentity();
};

}  // namespace br
