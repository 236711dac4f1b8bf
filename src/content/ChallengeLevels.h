#pragma once
// The challenge levels of the gameplay scene, in the order of ChallengeCatalogue.h, and the
// survival level: each a content root under "Challenges" (inactive until it is played) with its
// start, its objective markers and the items it asks for, as the kit's level data.
//
// A marker with a trigger box is reached by the player on foot, by the car, or by the truck while
// driven (an empty truck rolling in does not count); a marker of an objective that asks for items
// only shows the place. Positions are those of the mission world (MissionLevels.h).
#include <vector>

#include "levelkit/ChallengeDirector.h"
#include "levelkit/GameControllerData.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"

namespace br::content {

// Tells the director that the player reached the marker it sits on.
class ChallengeMarker : public Component {
public:
    Ref<ChallengeDirector> director;
    void OnTriggerEnter(Collider& other) override;
};

struct ChallengeLevels {
    GameObject* root = nullptr;
    std::vector<GDK::GameController::LevelData> levels;
    std::vector<std::vector<ChallengeDirector::ObjectiveNeeds>> needs;
    GDK::GameController::LevelData survival;
    std::vector<ChallengeDirector::ObjectiveNeeds> survivalNeeds;
    // The roots of the levels a watcher patrols.
    Transform* watcherLevel = nullptr;
    Transform* survivalRoot = nullptr;
};

ChallengeLevels BuildChallengeLevels(Scene& scene, ChallengeDirector& director);

}  // namespace br::content
