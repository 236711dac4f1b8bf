#pragma once
// The loading scene's controller: loads the mission gameplay scene (build index 5, whatever the
// session names) in the background behind a progress bar paced for the eye, holds it back until
// the bar is nearly full and the scene is ready, then hands over behind a fade.
//
// The bar follows the load's progress up to 0.8 (fill = Lerp(fill, progress, dt) each frame), then
// runs to 1 five times faster; once it is at 0.98 or more and the load is at 0.9 (loaded and
// waiting) the hand-over starts, exactly once: the gameplay track is asked for when the session
// named the gameplay scene (it changes nothing while the menu track plays), the screen is covered,
// and FadeDuration + 0.2 s later the scene activates and the screen uncovers.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneCatalogue.h"
#include "session/SessionTypes.h"

namespace br {

class Image;

class GDK_LoadingScreen : public Component {
public:
    // Pause before the background load starts (game time).
    float DelayTime = 0.5f;
    // The progress bar (its fill amount).
    Ref<Image> LoadingBar;
    // Not read.
    bool EnableAd = false;
    // Duration of the cover and uncover around the hand-over; read from the settings asset.
    float FadeDuration = 0.5f;
    // The running load of the gameplay scene; none until it starts.
    std::shared_ptr<AsyncLoad> Async;
    // The hand-over has been started.
    bool LevelLoadComplete = false;
    // Not read.
    Scenes CurrentScene = Scenes::LoadingScreen;

    void OnCreate() override {}
    void OnStart() override;
    void OnFrame() override;

    void InitializeScene();
    void InitializeAds() {}
    Routine StartLevelLoad();
    Routine ActivateLevel();

    // The bar's fill (also kept when the scene has no bar, so the hand-over still comes).
    float fill() const;

private:
    void SetFill(float value);
    float fill_ = 0;
};

}  // namespace br
