#pragma once
// One mission level as the scene sets it up.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"

namespace br {

struct LevelsData {
    Ref<GameObject> Level;                     // content root, activated when this level is played
    std::vector<Ref<GameObject>> Pickables;    // entries no longer active in the scene are dropped
    std::vector<std::string> ObjectivesTxt;    // one objective per checkpoint, in checkpoint order
    std::int32_t TotalTime = 0;                // seconds
    std::vector<Ref<GameObject>> Checkpoints;  // in the order they are to be reached
    Ref<Transform> StartingPosition;
    bool ReachedMissionArea = false;
};

}  // namespace br
