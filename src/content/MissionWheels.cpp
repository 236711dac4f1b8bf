/*
 * Fills the controller's wheelVisuals when it becomes enabled and empties them when it is
 * disabled; steps without a change return early.
 */
#include "content/MissionWheels.h"

#include "platform/physics/vehicles/VehicleController.h"

namespace br::content::mission {

void DrivenWheels::OnPhysicsStep() {
    VehicleController* vc = controller.get();
    if (!vc) return;
    const bool driven = vc->enabled();
    if (driven == placing_) return;
    placing_ = driven;
    for (size_t i = 0; i < wheels.size(); ++i) vc->wheelVisuals[i] = driven ? wheels[i] : Ref<Transform>{};
}

}  // namespace br::content::mission
