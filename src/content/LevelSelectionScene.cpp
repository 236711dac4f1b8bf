#include "content/LevelSelectionScene.h"

#include <string>

#include "content/UiBuilders.h"
#include "missions/LevelSelectionManager.h"
#include "platform/core/GameObject.h"

namespace br::content {

void BuildLevelSelectionScene(Scene& scene) {
    AddSunAndSky(scene);
    AddCountryside(scene, -40, 240);
    AddCar(scene, "Car", {1.8f, 0, 30}, {0.85f, 0.62f, 0.10f, 1});
    AddMainCamera(scene, {0, 22, -6}, {0, 0, 40});

    GameObject* controller = scene.CreateObject("LevelSelection");
    auto* manager = controller->AddComponent<LevelSelectionManager>();

    GameObject* canvas = MakeCanvas(scene);
    GameObject* panel =
        MakePanel(canvas->transform(), "Missions", UiPlace::Box({0.5f, 0.5f}, {960, 380}, {0, -30}));
    Transform& t = panel->transform();
    MakeText(t, "Title", "Choose a mission", UiPlace::Row(1, 60, -45), 40, palette::kTitle);
    const float width = 160, gap = 24;
    const float first = -(width + gap) * static_cast<float>(kMissionButtonCount - 1) * 0.5f;
    for (int i = 0; i < kMissionButtonCount; ++i) {
        const float x = first + (width + gap) * static_cast<float>(i);
        Button* button =
            MakeButton(t, "Mission" + std::to_string(i), "Mission " + std::to_string(i + 1),
                       UiPlace::Box({0.5f, 0.5f}, {width, 120}, {x, 10}),
                       Call(manager, &LevelSelectionManager::selectLevel, static_cast<std::int32_t>(i)));
        // Locked until the save record says otherwise (the manager decides at its first frame).
        button->interactable = i == 0;
        manager->levl.push_back(Level{button});
    }
    MakeButton(t, "Back", "Back", UiPlace::Box({0.5f, 0}, {200, 54}, {0, 50}),
               Call(manager, &LevelSelectionManager::back), palette::kQuiet);
}

}  // namespace br::content
