#pragma once
// The survival offer of the level selection scene: play starts the kit's survival level in the
// gameplay scene through the loading scene, back returns to the previous scene. The mode itself
// was chosen in the main menu. The first press of either latches both; every press sounds.
#include "platform/core/Component.h"
#include "session/SessionTypes.h"

namespace br {

class SurvivalStart : public Component {
public:
    Scenes PreviousScene = Scenes::MainMenu;
    float FadeDuration = 0.5f;
    bool StartLoadNextScene = false;

    void OnStart() override;
    void Play();
    void Back();
};

}  // namespace br
