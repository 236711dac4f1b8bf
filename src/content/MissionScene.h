#pragma once
// The mission scene (build index 5): the open world, the player, the car and the truck, the shop,
// the five mission levels and the UI, with the level manager and its holder. Object paths and
// layers are in MissionLayout.h; the levels are described in MissionLevels.h.
#include "platform/core/Scene.h"

namespace br::content {

void BuildMissionScene(Scene& scene);

}  // namespace br::content
