#pragma once
// The mission scene's actors: the player character (a body with its rigid body, capsule, footstep
// source, walking controller and inventory, and the separate arms-and-camera object), the car
// (colliders tagged "Player") and the truck ("Truck") with their driving controllers disabled, and
// the driving camera (inactive) shared by both vehicles.
#include "platform/core/Scene.h"

namespace br {
class PlayerController;
class Inventory;
class VehicleController;
}  // namespace br

namespace br::content::mission {

struct MissionActors {
    GameObject* player = nullptr;
    GameObject* arms = nullptr;
    GameObject* playerCamera = nullptr;
    PlayerController* controller = nullptr;
    Inventory* inventory = nullptr;
    GameObject* car = nullptr;
    VehicleController* carController = nullptr;
    GameObject* truck = nullptr;
    VehicleController* truckController = nullptr;
    GameObject* vehicleCamera = nullptr;
};

MissionActors BuildMissionActors(Scene& scene);

}  // namespace br::content::mission
