/*
 * Builds the splash scene in one pass: the backdrop pieces with a camera looking past the car,
 * then a controller that is told how long to wait and which scene comes next, then a canvas with
 * the title and publisher lines.
 */
#include "content/SplashScene.h"

#include "content/ScenePieces.h"
#include "menus/GDK_SplashScreen.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiBuilders.h"

namespace br::content {

void BuildSplashScene(Scene& scene) {
    // First, so that its creation step makes it the process's sound controller before anything asks.
    AddSoundController(scene);

    AddSunAndSky(scene);
    AddCountryside(scene, -40, 200);
    AddCar(scene, "Car", {1.8f, 0, 12}, {0.80f, 0.16f, 0.12f, 1});
    AddMainCamera(scene, {-4.5f, 2.2f, 4}, {1.5f, 1.0f, 14});

    GameObject* controller = scene.CreateObject("SplashController");
    auto* splash = controller->AddComponent<GDK_SplashScreen>();
    splash->waitDuration = kSplashWaitSeconds;
    splash->NextScene = Scenes::MainMenu;

    GameObject* canvas = MakeCanvas(scene);
    // Both texts are children of this full-canvas object, so whatever moves or deactivates it
    // takes them along.
    GameObject* logo = scene.CreateObject("Logo", &canvas->transform());
    Place(*logo, UiPlace::Fill());
    logo->AddComponent<GDK_SplashDisplay1>();
    MakeText(logo->transform(), "Title", "BACKROADS", UiPlace::Row(0.62f, 120), 96, palette::kTitle);
    MakeText(logo->transform(), "Publisher", "Kestrel Fold Studio", UiPlace::Row(0.62f, 40, -90), 30);
}

}  // namespace br::content
