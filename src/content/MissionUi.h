#pragma once
// The mission scene's UI: the HUD texts, the on-foot and driving controls (on-screen keys and
// sticks of the touch-input package) and the panels, with every button bound to the level
// manager's operation of the same role. Object paths are listed in MissionLayout.h.
#include "platform/core/Scene.h"
#include "platform/ui/Ui.h"

namespace br {
class LevelManager;
}

namespace br::content::mission {

struct MissionUi {
    GameObject* canvas = nullptr;
    GameObject* playerCanvas = nullptr;   // on-foot controls
    GameObject* vehicleCanvas = nullptr;  // driving controls, hidden at start
    GameObject* hud = nullptr;            // guidance and feedback, drawn under the panels
    GameObject* grabButton = nullptr;     // hidden until the probe sees a pickable
    GameObject* sellButton = nullptr;     // hidden until the player stands at the shop
    GameObject* tutorialPanel = nullptr;
    GameObject* sellPanel = nullptr;
    GameObject* revivePanel = nullptr;
    GameObject* passedPanel = nullptr;
    GameObject* failedPanel = nullptr;
    GameObject* pausePanel = nullptr;
    Text* objective = nullptr;
    Text* timer = nullptr;
    Text* reviveText = nullptr;
    Text* price = nullptr;
    Text* items = nullptr;
};

// Builds the canvas "Canvas" with everything under it; buttons call `manager` through weak handles
// (a visit without a level manager passes null and binds the buttons it uses itself).
MissionUi BuildMissionUi(Scene& scene, LevelManager* manager);

// A screen of the play's panels (the mission's and the challenge kit's): a framed box of `box` with
// `title` at its top, covering play while it is up, hidden at start.
GameObject* MakeTitledScreen(Transform& parent, const std::string& name, const std::string& title,
                             Vector2 box);

}  // namespace br::content::mission
