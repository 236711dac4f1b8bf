/*
 * Builds the loading scene: a sound controller, a plain camera, the object that runs the loading,
 * and a canvas whose bar is handed to that object.
 */
#include "content/LoadingScene.h"

#include "content/ScenePieces.h"
#include "menus/GDK_LoadingScreen.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiBuilders.h"

namespace br::content {

void BuildLoadingScene(Scene& scene) {
    // The loading screen asks for music; a program started here still has a sound controller.
    AddSoundController(scene);

    GameObject* cam = AddMainCamera(scene, {0, 1, -5}, {0, 1, 0});
    auto* camera = cam->GetComponent<Camera>();
    // No sky or scenery is added here, so the camera clears to one dark colour.
    camera->clearFlags = CameraClear::SolidColor;
    camera->backgroundColor = {0.06f, 0.08f, 0.11f, 1};

    GameObject* controller = scene.CreateObject("LoadingScreen");
    auto* loading = controller->AddComponent<GDK_LoadingScreen>();
    loading->DelayTime = kLoadingDelaySeconds;

    GameObject* canvas = MakeCanvas(scene);
    Transform& root = canvas->transform();
    // Created first so that the texts and the bar lie over it.
    MakePanel(root, "Backdrop", UiPlace::Fill(), {0.08f, 0.11f, 0.15f, 1});
    MakeText(root, "Title", "Loading...", UiPlace::Row(0.55f, 80), 54, palette::kTitle);
    // Shares the title's 0.55 anchor; the -70 offset drops it below.
    MakeText(root, "Tip", "Tip: press E by a car to get in, and again to get out.",
             UiPlace::Row(0.55f, 40, -70), 26);
    // Assigned last, since the bar needs the canvas.
    loading->LoadingBar =
        MakeBar(root, "LoadingBar", UiPlace::Row(0, 30, 90, 160), {0, 0, 0, 0.6f}, {0.95f, 0.62f, 0.12f, 1});
}

}  // namespace br::content
