#pragma once
// Points a mission play at its next checkpoint and voices its progress. Every frame step it reads
// the level manager: the level's first remaining checkpoint becomes the target of the objective
// marker and of the map's goal icon (none once the level is passed or has run out of time), the
// level's pickables feed the collect counter, and the guide plays a chime for each checkpoint
// reached, a pop for each pickable grabbed, a beep for each of the last ten seconds and, through
// SaleMade(), the till for a sale.
#include <string>

#include "platform/audio/Audio.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace br {
class ChallengeDirector;
class Inventory;
class LevelManager;
}  // namespace br

namespace br::content {

class CollectCounter;
class MapIcon;
class ObjectiveMarker;

class MissionGuide : public Component {
public:
    Ref<LevelManager> manager;
    Ref<ObjectiveMarker> marker;
    Ref<MapIcon> goalIcon;
    Ref<CollectCounter> counter;
    Ref<AudioSource> effects;  // one-shot source for the guide's sounds
    AudioClip checkpointClip, pickupClip, countdownClip, saleClip;
    int countdownFrom = 10;  // seconds left at which the beeps start

    // A frame step: after the manager's physics steps, before the HUD's late steps read the targets.
    void OnFrame() override;
    // Bound after the shop's Sell button: the sale went through when the sell panel closed.
    void SaleMade();
    Ref<GameObject> sellPanel;

    // What the collect counter shows for level `index` of the missions: its label and how many
    // the level asks for (0: all).
    struct Collect {
        std::string label;
        int need = 0;
    };
    static Collect CollectFor(int level, const std::string& firstPickableName);

private:
    void Play(const AudioClip& clip);
    bool started_ = false;
    size_t checkpointsLeft_ = 0;
    size_t itemsHeld_ = 0;
    int lastBeep_ = -1;
};

// The same pointing for a visit that plays the kit's challenges: the director's current objective
// marker is the target while a challenge is being played, with a chime for each one completed.
class ChallengeGuide : public Component {
public:
    Ref<ChallengeDirector> director;
    Ref<ObjectiveMarker> marker;
    Ref<MapIcon> goalIcon;
    Ref<AudioSource> effects;
    AudioClip checkpointClip;

    void OnFrame() override;

private:
    int objective_ = 0;
};

}  // namespace br::content
