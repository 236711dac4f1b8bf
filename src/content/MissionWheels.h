#pragma once
// Lets a vehicle's controller place the wheel shapes only while the vehicle is driven: a parked
// vehicle's wheels stand still anyway, and placing them costs a wheel-transform update per wheel
// and per physics step.
#include <array>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace br {
class Transform;
class VehicleController;
}  // namespace br

namespace br::content::mission {

class DrivenWheels : public Component {
public:
    Ref<VehicleController> controller;
    // Front left, front right, rear left, rear right.
    std::array<Ref<Transform>, 4> wheels;

    void OnPhysicsStep() override;

private:
    bool placing_ = false;
};

}  // namespace br::content::mission
