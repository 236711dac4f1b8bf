#pragma once
// The mission scene's holder: how the mission components reach the level manager, the shared
// panels, the on-foot controls and the vehicle flags. The first holder created while none is live
// registers itself; a holder destroyed with its scene no longer counts, so each load of the
// mission scene registers its own.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace br {

class LevelManager;

class Getter : public Component {
public:
    bool inCar = false;
    bool nearCar = false;
    Ref<LevelManager> levelManager;
    bool nearTruck = false;
    bool inTruck = false;
    Ref<GameObject> LevelPausePanel;
    Ref<GameObject> PlayerCanvas;
    Ref<GameObject> LevelFailedSound;
    Ref<GameObject> LevelPassedSound;

    // The registered holder; null when none is live.
    static Getter* instance();

    void OnCreate() override;
};

}  // namespace br
