#pragma once
// The mission scene's wildlife: the watcher who patrols the level kept free for him (level 3, the
// back alleys of the south-east block) and the flock of chickens on the farm.
//
// The watcher walks on the navigation mesh between three points on the east-west alley that
// crosses the block (z = -29, x = 13 to 33), sees 12 units ahead in a 90 degree cone, looks for the
// player's layer and is blocked by the obstacle layer (buildings, walls, fences, trees). Through the
// crossing of the alleys, the direct way between the level's checkpoints, he is hard to pass; the
// way round the houses (kStealthRoute) never comes within his reach.
//
// The chickens (root objects "Chicken0" to "Chicken9") start inside the farm's fence and wander
// between the objects tagged "waypoint" (the farm's own points, MissionWorld.cpp).
//
// The world's geometry is marked for the navigation mesh here if the scene has not marked it
// itself: the ground walkable, buildings, walls, fences, trees and the shop as obstacles.
#include <functional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace br {
class ChickenAi;
class FieldOfView;
class LevelManager;
}  // namespace br

namespace br::content {

struct WildlifeAnchors {
    // The content root of the watcher's level ("Levels/Level3"); the watcher and his patrol points
    // go under it, so he exists only while that level is played.
    Transform* watcherLevel = nullptr;
    // The player character the watcher chases, and the level manager he tells of a catch.
    GameObject* player = nullptr;
    LevelManager* levelManager = nullptr;
    // Also told of a catch (a visit whose play no level manager runs).
    std::function<void()> onCaught;
    // The farm's node ("World/Farm"); the chickens start around its position.
    Transform* farm = nullptr;
    // Where the chickens start (world positions); empty: ten places inside the farm's fence.
    std::vector<Vector3> chickenStarts;
};

struct Wildlife {
    GameObject* watcher = nullptr;
    FieldOfView* fieldOfView = nullptr;
    std::vector<ChickenAi*> chickens;
};

namespace wildlife {
// The watcher's level and his settings.
inline constexpr int kWatcherLevel = 3;
inline constexpr float kViewRadius = 12.0f;
inline constexpr float kViewAngle = 90.0f;
inline constexpr float kPatrolSpeed = 2.0f;
inline constexpr Vector3 kWatcherStart{23, 0, -29};
inline constexpr Vector3 kPatrol[] = {{13, 0, -29}, {23, 0, -29}, {33, 0, -29}};
// A walk from the level's start through its three checkpoints that keeps out of the watcher's
// sight whatever his patrol does: south of and then east of the houses, along the cross street.
// Each point is reached in a straight line from the one before; checkpoints are reached at
// points 1, 4 and 7.
inline constexpr Vector3 kStealthRoute[] = {{28, 1, -75}, {29, 1, -45}, {29, 1, -55}, {53, 1, -55},
                                            {53, 1, -30}, {53, 1, -5},  {28, 1, -5},  {28, 1, -8}};
inline constexpr int kChickenCount = 10;
}  // namespace wildlife

// The anchors as the mission scene names them (MissionLayout.h); a missing one is left null.
WildlifeAnchors FindWildlifeAnchors(Scene& scene);

// Places the watcher (when `watcherLevel` is set) and the chickens (when `farm` is set) in the
// scene; call it from the scene's builder, after the world, the actors and the levels. A missing
// anchor is logged and its part left out.
Wildlife AddWildlife(Scene& scene, const WildlifeAnchors& anchors);

}  // namespace br::content
