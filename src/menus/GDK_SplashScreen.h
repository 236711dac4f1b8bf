#pragma once
// The splash scene's controller: the process-wide start-up that no other scene repeats (normal game
// speed, the settings asset and its outside links, the analytics service), then the splash sound,
// a wait and a fade-and-load to the next scene. The save file is not touched here.
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "session/SessionTypes.h"

namespace br {

class GDK_SplashScreen : public Component {
public:
    // How long the splash stays before the scene change starts (game time).
    float waitDuration = 2.0f;
    // Duration of the fade-and-load; read from the settings asset at start.
    float fadeDuration = 0;
    // The scene that follows, loaded by the member's name.
    Scenes NextScene = Scenes::MainMenu;

    // Time scale 1, settings asset and its links, analytics, then Splash().
    void OnStart() override;
    // Sound, "changingscene1", wait, "changingscene", fade-and-load, "changed".
    Routine Splash();
    // Reads fadeDuration from the settings asset again.
    void GetVariables();
};

// A second component of the splash scene, without behaviour (a place for the splash's pictures).
class GDK_SplashDisplay1 : public Component {
public:
    void OnStart() override {}
    void OnFrame() override {}
};

}  // namespace br
