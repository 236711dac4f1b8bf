#pragma once
// Switches the player between walking and driving with key E: getting in hides the character and
// its on-foot controls, shows the driving camera and controls, hands control to the vehicle's
// controller and points the minimap at the vehicle; getting out reverses it all.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace br {

class Minimap;

class ChangeController : public Component {
public:
    Ref<GameObject> Player;
    Ref<GameObject> PlayerCanvas;
    Ref<GameObject> VehicleCamera;
    Ref<GameObject> VehicleCanvas;
    Ref<GameObject> Car;
    Ref<Component> CarController;
    Ref<br::Minimap> minimap;
    Ref<GameObject> Truck;
    Ref<Component> TruckController;

    void OnPhysicsStep() override;
    void EnterCar();
    void ExitCar();

private:
    void GetInto(GameObject& vehicle, Component* controller);
};

}  // namespace br
