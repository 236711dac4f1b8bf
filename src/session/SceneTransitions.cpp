/*
 * Hands fades and scene loads to the shared ScreenFader, by scene name or build index.
 */
#include "session/SceneTransitions.h"

#include "platform/packages/fader/ScreenFader.h"
#include "session/GameManager.h"

namespace br {

void FadeAndLoad(Scenes scene, float duration) {
    ScreenFader::Get().FadeAndLoad(ToString(scene), duration);
}

void FadeAndLoad(int buildIndex, float duration) {
    ScreenFader::Get().FadeAndLoad(buildIndex, duration);
}

void FadeAndLoadVia(bool viaLoadingScreen, Scenes target, float duration) {
    if (viaLoadingScreen) {
        // Set before the fade is queued, so the target is in place when the loading screen starts.
        GameManager::Instance().NextSceneToLoad = target;
        FadeAndLoad(Scenes::LoadingScreen, duration);
    } else {
        FadeAndLoad(target, duration);
    }
}

}  // namespace br
