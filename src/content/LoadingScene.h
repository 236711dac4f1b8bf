#pragma once
// Build index 4: the loading screen that loads the mission scene (build index 5) in the background
// behind a progress bar ("Canvas/LoadingBar/Fill") and hands over behind a fade.
namespace br {
class Scene;
}

namespace br::content {

// Pause before the background load starts.
inline constexpr float kLoadingDelaySeconds = 0.5f;

void BuildLoadingScene(Scene& scene);

}  // namespace br::content
