#pragma once
// Ready-made figures built from mesh renderers, for scenes to place: a person, a chicken,
// first-person arms and a car or truck body with wheels. Parts are children of the given root
// object, facing +z with their feet (or tyres) on the root's origin; figures that move carry a
// PoseDriver on the root that reads their animator.
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace br {

class Animator;

struct PersonLook {
    Color skin{0.87f, 0.70f, 0.56f, 1};
    Color shirt{0.55f, 0.12f, 0.12f, 1};
    Color trousers{0.18f, 0.2f, 0.28f, 1};
    Color hair{0.2f, 0.14f, 0.1f, 1};
    float height = 1.8f;
};

struct ChickenLook {
    Color feathers{0.96f, 0.94f, 0.88f, 1};
    Color beak{0.95f, 0.65f, 0.15f, 1};
    Color comb{0.85f, 0.1f, 0.1f, 1};
    float height = 0.45f;
};

// A car or a truck. Sizes of 0 take the car's or the truck's own; the wheel holders are placed where
// a vehicle controller's wheels are (`halfTrack` out from the middle, at `wheelHeight` above the
// root, on the two axles), and the controller turns and spins them.
struct VehicleLook {
    Color body{0.8f, 0.15f, 0.12f, 1};
    Color glass{0.25f, 0.35f, 0.45f, 1};
    Color tyre{0.08f, 0.08f, 0.08f, 1};
    bool truck = false;  // a cab and a cargo box on a longer, higher frame
    Color cargo{0.85f, 0.85f, 0.8f, 1};
    float cargoHeight = 0;  // the truck's load above its frame (2.0)
    float length = 0;       // bumper to bumper (4.2 car, 6.6 truck)
    float width = 0;        // (1.8 car, 2.3 truck)
    float bodyBase = 0;     // bottom of the body above the root (wheel radius minus a little)
    float bodyHeight = 0;   // the lower body (car) or the frame (truck)
    float wheelRadius = 0;
    float wheelWidth = 0;
    float halfTrack = 0;
    float frontAxle = 0;  // z of the front and rear axles (0: just inside the bumpers)
    float rearAxle = 0;
    float wheelHeight = 0;  // y of the wheel centres (0: the wheel radius, resting on the root's origin)
};

// A person; the pose follows "Speed_f" and "Runing" of `animator` (or of an animator on `root`).
PoseDriver* BuildPersonFigure(GameObject& root, const PersonLook& look = {}, Animator* animator = nullptr);
// A chicken; the pose follows "Walk", "Eat" and "Idle".
PoseDriver* BuildChickenFigure(GameObject& root, const ChickenLook& look = {}, Animator* animator = nullptr);
// Two forearms with hands, below and ahead of a first-person camera's view.
void BuildArms(GameObject& camera, Color sleeve = {0.25f, 0.3f, 0.45f, 1},
               Color skin = {0.87f, 0.70f, 0.56f, 1});
// Body, cabin with windows, lights and wheels of a car or truck; returns the four wheel holders,
// front left, front right, rear left, rear right, for a vehicle controller to turn and spin (each
// wheel has spokes, so its spin shows).
std::vector<GameObject*> BuildVehicleBody(GameObject& root, const VehicleLook& look = {});

}  // namespace br
