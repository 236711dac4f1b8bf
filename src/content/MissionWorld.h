#pragma once
// The mission scene's open world, about 200 x 200 units around the origin (x east, z north): the
// ground, roads, buildings, walls and fences, trees, the shop, the farm with the animals'
// waypoints, the pedestrian plaza, the truck depot and the warehouse with its loading bay. All of
// it is static: colliders without bodies, on the ground and obstacle layers (MissionLayout.h).
//
// The street grid: roads 10 units wide along x = -60, 0, 60 and z = -60, 0, 60 (the ones at x = 0,
// z = 0 and z = +-60 run from edge to edge). A wall closes the world at +-99.5.
#include "platform/core/Scene.h"

namespace br::content::mission {

struct MissionWorld {
    GameObject* root = nullptr;
    GameObject* ground = nullptr;
    GameObject* shop = nullptr;        // the shop building's root "Shop"
    GameObject* sellVolume = nullptr;  // its trigger volume "Shop/SellVolume" (no Shop component yet)
};

MissionWorld BuildMissionWorld(Scene& scene);

}  // namespace br::content::mission
