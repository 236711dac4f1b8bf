#include "content/MissionActors.h"

#include <string>

#include "content/MissionCamera.h"
#include "content/MissionLayout.h"
#include "content/MissionShapes.h"
#include "content/MissionWheels.h"
#include "content/VehicleRoster.h"
#include "content/VehicleSounds.h"
#include "missions/CameraFollow.h"
#include "missions/Inventory.h"
#include "missions/PlayerController.h"
#include "platform/audio/Audio.h"
#include "platform/audio/ClipSynth.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/vehicles/VehicleController.h"
#include "platform/render/Camera.h"
#include "platform/render/Figures.h"

namespace br::content::mission {
namespace {

constexpr Color kTyre{0.08f, 0.08f, 0.08f, 1};
constexpr Color kGlass{0.28f, 0.38f, 0.48f, 1};

// Body capsule: 0.4 in radius, 1.8 tall, its centre 0.9 above the feet. The body's origin (where
// the walking controller's probes start) is at eye height, 0.6 above the capsule's centre, and the
// camera sits on it: the grab ray along the camera's forward is then the line through the centre of
// the screen, and what the crosshair covers is what O picks up.
constexpr float kPlayerRadius = 0.4f;
constexpr float kPlayerHeight = 1.8f;
constexpr float kEyeAboveCentre = 0.6f;
// A light body: the walking controller's jump impulse lifts it about 0.6 units, and it cannot shove
// the vehicles around.
constexpr float kPlayerMass = 10.0f;

void BuildPlayer(Scene& scene, MissionActors& out) {
    GameObject* body = MakeNode(scene, path::kPlayer, nullptr, {9, 1 + kEyeAboveCentre, -78});
    out.player = body;
    body->SetLayer(kPlayerLayer);
    auto* rb = body->AddComponent<Rigidbody>();
    rb->mass = kPlayerMass;
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    const Vector3 centre{0, -kEyeAboveCentre, 0};
    body->AddComponent<CapsuleCollider>(kPlayerRadius, kPlayerHeight, 1, centre);
    auto* steps = body->AddComponent<AudioSource>();
    steps->volume = 0.5f;
    AddShape(*body, MeshShape::Capsule, {0.8f, 0.9f, 0.8f}, {0.25f, 0.35f, 0.60f, 1}, centre);
    out.inventory = body->AddComponent<Inventory>();
    out.controller = body->AddComponent<PlayerController>();

    // The arms and the camera: a root object that the controller keeps at eye height.
    out.arms = MakeNode(scene, path::kPlayerArms, nullptr, {9, 1 + kEyeAboveCentre, -78});
    out.playerCamera = MakeNode(scene, "Main Camera", &out.arms->transform(), {9, 1 + kEyeAboveCentre, -78});
    out.playerCamera->SetTag("MainCamera");
    auto* cam = out.playerCamera->AddComponent<Camera>();
    cam->fieldOfView = 65;
    cam->nearClipPlane = 0.1f;
    // The forearms, low in the view, turning with the look.
    BuildArms(*out.playerCamera, {0.25f, 0.35f, 0.60f, 1});

    PlayerController& pc = *out.controller;
    pc.arms = &out.arms->transform();
    pc.armPosition = {0, 0, 0};
    pc.walkingSound = ClipSynth::WalkingSteps();
    pc.runningSound = ClipSynth::RunningSteps();
    pc.MainCamera = out.playerCamera;
    pc.PlayerInventory = out.inventory;
    pc.minVerticalAngle = -80;
    pc.maxVerticalAngle = 80;
}

// The body and the wheels of a vehicle, drawn from the same builder as every vehicle of the game.
// Its wheel holders sit where the controller's simulated wheels hang at rest, and the controller
// places them on the simulated wheels after every step while the vehicle is driven.
void AddBody(GameObject& vehicle, VehicleController& controller, const VehicleLook& look) {
    const VehicleSettings& s = controller.settings();
    // The body's origin is the ground under the wheels at rest.
    // Placed in the vehicle's own axes: a parked vehicle may stand at any heading.
    GameObject* body = vehicle.scene()->CreateObject("Body", &vehicle.transform());
    body->transform().SetLocalPosition({0, -s.suspensionRestLength - s.wheelRadius, 0});
    const std::vector<GameObject*> wheels = BuildVehicleBody(*body, WithWheelsOf(look, s));
    auto* driven = vehicle.AddComponent<DrivenWheels>();
    driven->controller = &controller;
    for (size_t i = 0; i < wheels.size() && i < driven->wheels.size(); ++i)
        driven->wheels[i] = &wheels[i]->transform();
}

void BuildCar(Scene& scene, MissionActors& out) {
    // The vehicle chosen in the garage, with its own settings, mass and model.
    const std::int32_t chosenIndex = ChosenVehicleIndex();
    const RosterVehicle& chosen = VehicleRoster()[static_cast<size_t>(chosenIndex)];
    // Parked on the main street at the south end of town, facing north.
    GameObject* car = MakeNode(scene, path::kCar, nullptr, {3, 0.75f, -68});
    car->SetTag("Player");
    car->SetLayer(kVehicleLayer);
    auto* rb = car->AddComponent<Rigidbody>();
    rb->mass = chosen.mass;
    rb->angularDrag = 0.5f;
    // The body and the cabin reach from 0.5 to 1.7 above the ground at rest, so the player's probe
    // (at eye height, 1.6) meets its side.
    car->AddComponent<BoxCollider>(Vector3{1.9f, 1.2f, 4.2f}, Vector3{0, 0.45f, 0});
    out.carController = car->AddComponent<VehicleController>(chosen.settings);
    out.carController->SetEnabled(false);
    if (auto* box = car->GetComponent<BoxCollider>())
        box->SetSize({chosen.look.width, box->size().y, chosen.look.length});
    AddBody(*car, *out.carController, LookOf(chosenIndex));
    AddVehicleSounds(*car, *out.carController);
    out.car = car;
}

void BuildTruck(Scene& scene, MissionActors& out) {
    // Parked at the depot in the west, facing east.
    GameObject* truck = MakeNode(scene, path::kTruck, nullptr, {-76, 1.0f, -40}, 90);
    truck->SetTag("Truck");
    truck->SetLayer(kVehicleLayer);
    auto* rb = truck->AddComponent<Rigidbody>();
    rb->mass = 3500;
    rb->angularDrag = 0.8f;
    // Chassis and cab: 0.6 to 2.2 above the ground at rest.
    truck->AddComponent<BoxCollider>(Vector3{2.4f, 1.6f, 6.6f}, Vector3{0, 0.4f, 0.1f});
    // The load: a tall box behind the cab that reaches 3.9 above the ground.
    GameObject* cargo = scene.CreateObject("Cargo", &truck->transform());
    cargo->SetTag("Truck");
    cargo->SetLayer(kVehicleLayer);
    cargo->transform().SetLocalPosition({0, 2.0f, -0.9f});
    cargo->AddComponent<BoxCollider>(Vector3{2.4f, 1.8f, 4.4f});
    out.truckController = truck->AddComponent<VehicleController>(VehicleSettings::Truck());
    VehicleSettings truckSettings = out.truckController->settings();
    truckSettings.maxSpeed = 16.0f;
    out.truckController->SetSettings(truckSettings);
    out.truckController->SetEnabled(false);
    VehicleLook look;
    look.truck = true;
    look.body = {0.90f, 0.60f, 0.10f, 1};
    look.glass = kGlass;
    look.tyre = kTyre;
    look.cargo = {0.85f, 0.85f, 0.82f, 1};
    look.length = 6.6f;
    look.width = 2.4f;
    look.bodyBase = 0.55f;
    look.bodyHeight = 0.5f;
    look.cargoHeight = 2.8f;
    AddBody(*truck, *out.truckController, look);
    // The load's picture goes with the load's collider.
    if (Transform* box = truck->transform().Find("Body/Cargo")) box->SetParent(&cargo->transform());
    AddVehicleSounds(*truck, *out.truckController);
    out.truck = truck;
}

void BuildVehicleCamera(Scene& scene, MissionActors& out) {
    GameObject* cam = MakeNode(scene, path::kVehicleCamera, nullptr, {3, 4, -77});
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 60;
    // Above the arms' camera, which stays live (and still) while the player drives.
    camera->depth = 1;
    auto* follow = cam->AddComponent<CameraFollow>();
    follow->SmoothDamp = 6;
    follow->Target = &out.car->transform();
    auto* aim = cam->AddComponent<DrivingCameraAim>();
    aim->Car = out.car;
    aim->Truck = out.truck;
    cam->SetActive(false);
    out.vehicleCamera = cam;
}

}  // namespace

MissionActors BuildMissionActors(Scene& scene) {
    MissionActors out;
    BuildPlayer(scene, out);
    BuildCar(scene, out);
    BuildTruck(scene, out);
    BuildVehicleCamera(scene, out);
    return out;
}

}  // namespace br::content::mission
