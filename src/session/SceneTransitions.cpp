#include "session/SceneTransitions.h"

#include "platform/packages/fader/ScreenFader.h"

namespace br {

void FadeAndLoad(Scenes scene, float duration) {
    ScreenFader::Get().FadeAndLoad(ToString(scene), duration);
}

void FadeAndLoad(int buildIndex, float duration) {
    ScreenFader::Get().FadeAndLoad(buildIndex, duration);
}

}  // namespace br
