#pragma once
// The driving controller of a car or a truck: a raycast vehicle with four wheels on the rigid body
// of its own object (the body's colliders and tags are whatever the scene gives them).
//
// While the component is enabled it reads the touch-input package (the input model plus the
// on-screen controls) in every physics step: the axis `throttleAxis` ("Vertical": forward and,
// when moving forward, braking; backward and reverse when slow), the axis `steeringAxis` ("Horizontal":
// positive steers right) and the button `handbrakeButton` ("Jump"). While it is disabled the vehicle gets no
// engine force and the handbrake holds it at rest; its suspension still carries it.
//
// Needs a Rigidbody (not kinematic) on the same object; without one it logs once and does nothing.
#include <array>
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/physics/vehicles/VehicleSettings.h"

namespace br {

class PhysicsWorld;
class Transform;
struct VehicleRuntime;

class VehicleController final : public Component {
public:
    VehicleController() = default;
    explicit VehicleController(const VehicleSettings& s) : settings_(s) {}
    // A copy (template objects) drives its own body with the same settings.
    VehicleController(const VehicleController& o)
        : Component(o),
          steeringAxis(o.steeringAxis),
          throttleAxis(o.throttleAxis),
          handbrakeButton(o.handbrakeButton),
          wheelVisuals(o.wheelVisuals),
          settings_(o.settings_) {}

    // New settings rebuild the wheels at the next physics step. They are written through the
    // setter, so that a step compares them only after a write (every parked vehicle is looked at
    // in every step).
    const VehicleSettings& settings() const { return settings_; }
    void SetSettings(const VehicleSettings& s) {
        settings_ = s;
        ++settingsWrites_;
    }
    std::string steeringAxis = "Horizontal";
    std::string throttleAxis = "Vertical";
    std::string handbrakeButton = "Jump";
    // Optional objects placed on the wheels after each step: front left, front right, rear left,
    // rear right.
    std::array<Ref<Transform>, 4> wheelVisuals;

    static constexpr int wheelCount = 4;
    // Speed along the body's forward axis in metres per second (negative when reversing).
    float currentSpeed() const;
    // The front wheels' steering angle in degrees (positive: right).
    float steerAngle() const;
    bool WheelOnGround(int wheel) const;
    // Whether the wheels exist (a body is there and in the simulation).
    bool ready() const;

    void OnCreate() final;
    void OnEnabled() final;
    void OnDisabled() final;
    void OnDestroyed() final;
    void OnPhysicsStep() override;

private:
    friend struct VehicleRuntime;
    VehicleSettings settings_ = VehicleSettings::Car();
    std::uint64_t settingsWrites_ = 0;
    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;
    float throttle_ = 0;
    float steer_ = 0;
    bool handbrake_ = true;
    bool warned_ = false;
};

}  // namespace br
