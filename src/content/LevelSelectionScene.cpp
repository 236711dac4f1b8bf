#include "content/LevelSelectionScene.h"

#include <algorithm>
#include <string>

#include "content/ScenePieces.h"
#include "missions/LevelSelectionManager.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiBuilders.h"
#include "session/SaveData.h"

namespace br::content {
namespace {
constexpr float kGap = 24;
constexpr float kMargin = 32;
// Room above the buttons for the title and below them for the back button.
constexpr float kFrameHeight = 380 - kMissionButtonSize.y;
// The button rows sit this far above the panel's centre, clear of the back button.
constexpr float kRowsRaised = 10;

int Columns(int missions) {
    return std::clamp(missions, 1, kMissionColumns);
}
int Rows(int missions) {
    return std::max(1, (missions + kMissionColumns - 1) / kMissionColumns);
}
}  // namespace

Vector2 MissionPanelSize(int missions) {
    const float columns = static_cast<float>(Columns(missions));
    const float rows = static_cast<float>(Rows(missions));
    return {columns * kMissionButtonSize.x + (columns - 1) * kGap + 2 * kMargin,
            kFrameHeight + rows * kMissionButtonSize.y + (rows - 1) * kGap};
}

Vector2 MissionButtonOffset(int index, int missions) {
    const int row = index / kMissionColumns;
    const int inRow = std::min(kMissionColumns, missions - row * kMissionColumns);
    const float column = static_cast<float>(index % kMissionColumns);
    const float stepX = kMissionButtonSize.x + kGap, stepY = kMissionButtonSize.y + kGap;
    const float x = (column - static_cast<float>(inRow - 1) * 0.5f) * stepX;
    const float y =
        kRowsRaised + (static_cast<float>(Rows(missions) - 1) * 0.5f - static_cast<float>(row)) * stepY;
    return {x, y};
}

void BuildLevelSelectionScene(Scene& scene) {
    AddSunAndSky(scene);
    AddCountryside(scene, -40, 240);
    AddCar(scene, "Car", {1.8f, 0, 30}, {0.85f, 0.62f, 0.10f, 1});
    AddMainCamera(scene, {0, 22, -6}, {0, 0, 40});

    GameObject* controller = scene.CreateObject("LevelSelection");
    auto* manager = controller->AddComponent<LevelSelectionManager>();

    GameObject* canvas = MakeCanvas(scene);
    GameObject* panel = MakePanel(canvas->transform(), "Missions",
                                  UiPlace::Box({0.5f, 0.5f}, MissionPanelSize(kMissionCount), {0, -30}));
    Transform& t = panel->transform();
    MakeText(t, "Title", "Choose a mission", UiPlace::Row(1, 60, -45), 40, palette::kTitle);
    for (int i = 0; i < kMissionCount; ++i) {
        Button* button =
            MakeButton(t, "Mission" + std::to_string(i), "Mission " + std::to_string(i + 1),
                       UiPlace::Box({0.5f, 0.5f}, kMissionButtonSize, MissionButtonOffset(i, kMissionCount)),
                       Call(manager, &LevelSelectionManager::selectLevel, static_cast<std::int32_t>(i)));
        // Locked until the save record says otherwise (the manager decides at its first frame).
        button->interactable = i == 0;
        manager->levl.push_back(Level{button});
    }
    MakeButton(t, "Back", "Back", UiPlace::Box({0.5f, 0}, {200, 54}, {0, 50}),
               Call(manager, &LevelSelectionManager::back), palette::kQuiet);
}

}  // namespace br::content
