#pragma once
// The mission levels of the mission scene, kMissionCount of them (session/SaveData.h): each a
// content root under "Levels" (inactive until the level manager activates the one being played)
// holding its checkpoints (the first active, the rest inactive until reached), its pickables (tag
// "Pickable"), its mission areas and its start.
//
//   0  Driving lessons   walk to the car, drive it to the north road, walk into the plaza (car-free)
//   1  Delivery          walk to the truck, drive it into the warehouse's loading bay; the bay's
//                        sensor hangs at load height, out of reach of a person or a car
//   2  Shop run          the yard (a mission area) holds the first checkpoint closed until its three
//                        crates are collected; the second checkpoint, at the shop's counter, opens
//                        only with the sale
//   3  Back alleys       three checkpoints through the alleys of the south-east block, on foot;
//                        nothing else lives there (room for a watcher)
//   4  Harvest           ten pumpkins in the field (a mission area): the barn door opens once half
//                        of them are harvested; then on to the market
#include <vector>

#include "missions/LevelsData.h"
#include "platform/core/Scene.h"

namespace br::content::mission {

struct MissionLevels {
    GameObject* root = nullptr;
    std::vector<LevelsData> levels;
};

MissionLevels BuildMissionLevels(Scene& scene);

}  // namespace br::content::mission
