#pragma once
// Fade-and-load: the way every scene change behind a fade is made. One queued chain on the shared
// fader (platform/packages/fader/ScreenFader.h): cover the screen over d seconds, load the scene,
// uncover over the same d. The call returns at once; the chain runs on unscaled time, so it also
// completes while play is frozen.
#include "session/SessionTypes.h"

namespace br {

// The fade duration kit scenes use until they have read the settings asset's.
inline constexpr float kDefaultFadeDuration = 0.5f;

// Loads the scene named after the `Scenes` member ("LoadingScreen" for Scenes::LoadingScreen).
void FadeAndLoad(Scenes scene, float duration);
// Loads the scene at a build index (see BuildScenes.h).
void FadeAndLoad(int buildIndex, float duration);
// Loads `target`, or the loading screen when `viaLoadingScreen`, which then goes on to `target`
// (left for it in the session's NextSceneToLoad).
void FadeAndLoadVia(bool viaLoadingScreen, Scenes target, float duration);

}  // namespace br
