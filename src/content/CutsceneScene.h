#pragma once
// Build index 3: the opening cutscene before the first mission. A car drives up the country road
// along its waypoints, shown by a chase rig; at the end the view cuts to a roadside rig behind a dip
// of the fade cover, a farm gate (`cube`) appears, and the scene goes on to the loading screen.
//
// Click path: Canvas/Skip.
namespace br {
class Scene;
}

namespace br::content {

void BuildCutsceneScene(Scene& scene);

}  // namespace br::content
