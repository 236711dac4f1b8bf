#pragma once
// Build index 2: the level selection, with three panels. "Missions": one button per mission
// (kMissionCount). "Challenges": the kit's level grid of the challenges (ChallengeCatalogue.h).
// "Survival": the survival challenge, offered instead of both when the main menu chose survival.
// Coming back from a challenge shows the challenges, otherwise the missions are shown first.
//
// Click paths: Canvas/Missions/Mission0, Mission1, ... (mission index 0 first; pressable when
// unlocked), Canvas/Missions/Back (also Escape), Canvas/Missions/Challenges (switches panels);
// Canvas/Challenges/Levels/1, 2, ... (challenge 1 first, named by the grid when the panel is first
// shown), Canvas/Challenges/Play, Canvas/Challenges/Back, Canvas/Challenges/Missions;
// Canvas/Survival/Play, Canvas/Survival/Back (the back buttons also take Escape). The challenges
// and the survival offer show the save record's coins (Canvas/Challenges/Coins/Amount,
// Canvas/Survival/Coins/Amount).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace br {
class Button;
class Scene;
}  // namespace br

namespace br::content {

// The selection panel laid out for a number of missions: rows of at most kMissionColumns buttons
// (a row of five fits a 4:3 screen), each row centred, the panel as wide as its longest row and as
// tall as its rows, the title above them and the back button below.
inline constexpr int kMissionColumns = 5;
inline constexpr Vector2 kMissionButtonSize{160, 120};
Vector2 MissionPanelSize(int missions);
// Centre of mission button `index`, in pixels from the panel's centre (y up).
Vector2 MissionButtonOffset(int index, int missions);

// On a mission or challenge button's "Lock" child: shows the padlock while the button is not
// interactable (the save record has not unlocked it). Each button also names its mission or
// challenge ("Name").
class LockWhileLocked : public Component {
public:
    Ref<Button> button;
    void OnLateFrame() override;
};

void BuildLevelSelectionScene(Scene& scene);

}  // namespace br::content
