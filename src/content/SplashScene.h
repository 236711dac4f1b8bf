#pragma once
// Build index 0, the scene the program opens: the splash controller, the sound controller (so the
// splash sound is heard) and a still of the countryside behind the game's name.
namespace br {
class Scene;
}

namespace br::content {

// Seconds the splash stays before it fades over to the main menu.
inline constexpr float kSplashWaitSeconds = 2.0f;

void BuildSplashScene(Scene& scene);

}  // namespace br::content
