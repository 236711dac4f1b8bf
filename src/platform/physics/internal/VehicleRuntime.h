#pragma once
// Internal: the Bullet raycast vehicle behind a VehicleController.
#include <btBulletDynamicsCommon.h>

#include <memory>

#include "platform/physics/internal/PhysicsWorldImpl.h"
#include "platform/physics/vehicles/VehicleSettings.h"

namespace br {

class VehicleController;

// Casts the wheel rays: solid colliders only, never the vehicle's own body.
class WheelRaycaster final : public btVehicleRaycaster {
public:
    WheelRaycaster(btCollisionWorld& world, int body) : world_(world), body_(body) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

private:
    btCollisionWorld& world_;
    int body_;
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
    // Turns the controller's input (or its handbrake while disabled) into wheel forces.
    void ApplyControls(const PhysicsWorldImpl& w, const VehicleController& c);
    // Places the wheel visuals.
    void AfterStep(VehicleController& c);

    int body;
    VehicleSettings settings;
    btRigidBody* chassis;
    btDynamicsWorld* attachedTo = nullptr;
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<WheelRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    float steer = 0;  // radians, current front wheel angle
};

}  // namespace br
