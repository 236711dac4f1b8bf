#pragma once
// The mission scene's guidance and feedback, over the HUD holder of its UI: the objective marker
// with its beacon, the minimap's badges (goal, car, truck), the crosshair and the action prompt,
// the collect counter, the speedometer, the vehicles' engine and thud sounds, the ambient bed and
// the guide that ties them to the level manager (or, on a challenge visit, to the kit's challenge
// director: its current objective marker is the target). The failed panel tells why the level failed.
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Ui.h"

namespace br {
class LevelManager;
class Minimap;
}  // namespace br

namespace br::content::mission {

struct MissionActors;
struct MissionUi;

// `manager` may be null (a challenge visit): the pieces that follow a mission's level are left out.
void AddMissionHud(Scene& scene, const MissionActors& actors, const MissionUi& ui, LevelManager* manager,
                   Minimap* map);

// Plays the audio source on its own object once, before the object's first frame (the ambient bed).
class PlayOnStart : public Component {
public:
    void OnStart() override;
};

// On the passed panel: shows its "Next mission" button unless the level was the last.
class NextMissionOffer : public Component {
public:
    Ref<LevelManager> manager;
    Ref<GameObject> button;
    void OnEnabled() override;
};

// The failed panel's reason: "Caught by the watcher" once Caught() was told, else "Out of time".
class FailureReason : public Component {
public:
    Ref<Text> text;
    void Caught() { caught_ = true; }
    void OnEnabled() override;

private:
    bool caught_ = false;
};

}  // namespace br::content::mission
