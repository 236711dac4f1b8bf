#include "content/CutsceneScene.h"

#include <string>

#include "content/ScenePieces.h"
#include "missions/CarAi.h"
#include "platform/core/GameObject.h"
#include "platform/packages/camerarigs/CameraRig.h"
#include "platform/ui/UiBuilders.h"

namespace br::content {
namespace {
// The route up the right-hand lane: the ending starts when the fourth waypoint (z = 60) is reached,
// and the car drives on toward the sixth while the cover dips, so it never stops in shot.
constexpr float kLane = 1.8f;
constexpr float kRoute[] = {15, 30, 45, 60, 75, 150};
}  // namespace

void BuildCutsceneScene(Scene& scene) {
    AddSunAndSky(scene);
    AddCountryside(scene, -40, 260);

    GameObject* car = AddCar(scene, "Car", {kLane, 0, 0}, {0.80f, 0.16f, 0.12f, 1});
    auto* driver = car->AddComponent<CarAi>();

    GameObject* route = scene.CreateObject("Route");
    for (size_t i = 0; i < std::size(kRoute); ++i) {
        GameObject* waypoint = scene.CreateObject("Waypoint" + std::to_string(i), &route->transform());
        waypoint->transform().SetPosition({kLane, 0, kRoute[i]});
        driver->waypoints.push_back(waypoint);
    }

    // The farm gate at the end of the road, shown from the camera switch on.
    GameObject* gate = scene.CreateObject("cube");
    gate->transform().SetPosition({0, 0, 112});
    AddMesh(scene, "PostLeft", MeshShape::Box, {-5, 2, 0}, {0.6f, 4, 0.6f}, {0.45f, 0.32f, 0.2f, 1},
            &gate->transform());
    AddMesh(scene, "PostRight", MeshShape::Box, {5, 2, 0}, {0.6f, 4, 0.6f}, {0.45f, 0.32f, 0.2f, 1},
            &gate->transform());
    AddMesh(scene, "Sign", MeshShape::Box, {0, 4.4f, 0}, {11, 1.3f, 0.3f}, {0.75f, 0.18f, 0.12f, 1},
            &gate->transform());
    gate->SetActive(false);
    driver->cube = gate;

    // Rig 1 chases the car; rig 2 stands by the roadside beyond the gate and watches it come.
    GameObject* chase = scene.CreateObject("ChaseRig");
    auto* chaseRig = chase->AddComponent<CameraRig>();
    chaseRig->follow = &car->transform();
    chaseRig->followOffset = {-4.5f, 3.0f, -9.0f};
    chaseRig->lookAt = &car->transform();
    GameObject* roadside = scene.CreateObject("RoadsideRig");
    roadside->transform().SetPosition({8, 3.5f, 130});
    roadside->AddComponent<CameraRig>()->lookAt = &car->transform();
    roadside->SetActive(false);
    driver->VirtualCamera = {chase, roadside};

    GameObject* cam = AddMainCamera(scene, {kLane - 4.5f, 3, -9}, {kLane, 1, 0});
    cam->AddComponent<CameraRigBrain>();

    GameObject* canvas = MakeCanvas(scene);
    MakeButton(canvas->transform(), "Skip", "Skip", UiPlace::Box({1, 0}, {160, 56}, {-110, 58}),
               Call(driver, &CarAi::SkipCutscene), palette::kQuiet);
}

}  // namespace br::content
