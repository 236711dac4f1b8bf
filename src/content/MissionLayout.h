#pragma once
// The mission scene's fixed names: the object layers its colliders use, and the paths of the
// objects that the window, the input scripts and the tests reach by name. Positions live in the
// builders; everything here is what other code may rely on.
#include <cstdint>

namespace br::content::mission {

// --- layers ----------------------------------------------------------------------------------
// Ground: the walkable floor of the world (one static box).
inline constexpr int kGroundLayer = 8;
// Obstacles: buildings, walls, fences, tree trunks, planters. They block paths and sight.
inline constexpr int kObstacleLayer = 9;
// The player character's body.
inline constexpr int kPlayerLayer = 10;
// The car and the truck.
inline constexpr int kVehicleLayer = 11;
// Pickable objects.
inline constexpr int kPickableLayer = 12;
// Trigger volumes: checkpoints, mission areas, the shop's sell volume.
inline constexpr int kVolumeLayer = 13;

constexpr std::uint32_t LayerBit(int layer) {
    return 1u << layer;
}

// --- object paths ----------------------------------------------------------------------------
namespace path {
inline constexpr const char* kGetter = "Getter";
inline constexpr const char* kLevelManager = "LevelManager";
inline constexpr const char* kChangeController = "ChangeController";
inline constexpr const char* kPlayer = "Player";
inline constexpr const char* kPlayerArms = "PlayerArms";
inline constexpr const char* kPlayerCamera = "PlayerArms/Main Camera";
inline constexpr const char* kCar = "Car";
inline constexpr const char* kTruck = "Truck";
inline constexpr const char* kVehicleCamera = "VehicleCamera";
inline constexpr const char* kShop = "Shop";
inline constexpr const char* kShopVolume = "Shop/SellVolume";
inline constexpr const char* kMinimap = "Minimap";
inline constexpr const char* kLevels = "Levels";  // children "Level0", "Level1", ... (one per mission)
inline constexpr const char* kFarm = "World/Farm";
inline constexpr const char* kRoads = "World/Roads";  // shapes of the road surfaces (no colliders)
inline constexpr const char* kLevelPassedSound = "LevelPassedSound";
inline constexpr const char* kLevelFailedSound = "LevelFailedSound";
inline constexpr const char* kAmbience = "Ambience";
inline constexpr const char* kGuide = "MissionGuide";
inline constexpr const char* kObjectiveBeacon = "ObjectiveMarkerBeacon";

// UI (clickable buttons are marked "button").
inline constexpr const char* kCanvas = "Canvas";
inline constexpr const char* kObjectiveText = "Canvas/Objectivetxt";
inline constexpr const char* kTimerText = "Canvas/TimerTxt";
inline constexpr const char* kHud = "Canvas/Hud";
inline constexpr const char* kObjectivePointer = "Canvas/Hud/ObjectiveMarker/Pointer";
inline constexpr const char* kPrompt = "Canvas/Hud/Prompt";
inline constexpr const char* kSpeedometer = "Canvas/Hud/Speedometer";
inline constexpr const char* kCollected = "Canvas/Hud/Collected";
inline constexpr const char* kMapIcons = "Canvas/Hud/MapIcons";
inline constexpr const char* kCrosshair = "Canvas/PlayerCanvas/Crosshair";
inline constexpr const char* kPlayerCanvas = "Canvas/PlayerCanvas";
inline constexpr const char* kMoveStick = "Canvas/PlayerCanvas/MoveStick";
inline constexpr const char* kLookPad = "Canvas/PlayerCanvas/LookPad";
inline constexpr const char* kJump = "Canvas/PlayerCanvas/Jump";        // button
inline constexpr const char* kRun = "Canvas/PlayerCanvas/Run";          // button
inline constexpr const char* kFootE = "Canvas/PlayerCanvas/E";          // button, key E
inline constexpr const char* kGrab = "Canvas/PlayerCanvas/Grab";        // button, key O
inline constexpr const char* kSellBtn = "Canvas/PlayerCanvas/SellBtn";  // button, key L
inline constexpr const char* kFootPause = "Canvas/PlayerCanvas/Pause";  // button
inline constexpr const char* kVehicleCanvas = "Canvas/VehicleCanvas";
inline constexpr const char* kDriveStick = "Canvas/VehicleCanvas/DriveStick";
inline constexpr const char* kBrake = "Canvas/VehicleCanvas/Brake";         // button
inline constexpr const char* kVehicleE = "Canvas/VehicleCanvas/E";          // button, key E
inline constexpr const char* kVehiclePause = "Canvas/VehicleCanvas/Pause";  // button
inline constexpr const char* kTutorialPanel = "Canvas/TutorialPanel";
inline constexpr const char* kTutorialContinue = "Canvas/TutorialPanel/Continue";  // button
inline constexpr const char* kSellPanel = "Canvas/SellPanel";
inline constexpr const char* kSellPrice = "Canvas/SellPanel/Price";
inline constexpr const char* kSellItems = "Canvas/SellPanel/Items";
inline constexpr const char* kSell = "Canvas/SellPanel/Sell";        // button
inline constexpr const char* kSellClose = "Canvas/SellPanel/Close";  // button
inline constexpr const char* kRevivePanel = "Canvas/revivePanel";
inline constexpr const char* kReviveText = "Canvas/revivePanel/ReviveTxt";
inline constexpr const char* kReviveVideo = "Canvas/revivePanel/Video";  // button
inline constexpr const char* kReviveClose = "Canvas/revivePanel/Close";  // button
inline constexpr const char* kPassedPanel = "Canvas/LevelPassedPanel";
inline constexpr const char* kPassedRestart = "Canvas/LevelPassedPanel/Restart";                // button
inline constexpr const char* kPassedMainMenu = "Canvas/LevelPassedPanel/MainMenu";              // button
inline constexpr const char* kPassedLevelSelection = "Canvas/LevelPassedPanel/LevelSelection";  // button
inline constexpr const char* kPassedNext =
    "Canvas/LevelPassedPanel/Next";  // button, shown below the last mission
inline constexpr const char* kFailedPanel = "Canvas/LevelFaieldPanel";
inline constexpr const char* kFailedRestart = "Canvas/LevelFaieldPanel/Restart";                // button
inline constexpr const char* kFailedMainMenu = "Canvas/LevelFaieldPanel/MainMenu";              // button
inline constexpr const char* kFailedLevelSelection = "Canvas/LevelFaieldPanel/LevelSelection";  // button
inline constexpr const char* kFailedReason = "Canvas/LevelFaieldPanel/Text";
inline constexpr const char* kPausePanel = "Canvas/LevelPausePanel";
inline constexpr const char* kPauseResume = "Canvas/LevelPausePanel/Resume";                  // button
inline constexpr const char* kPauseRestart = "Canvas/LevelPausePanel/Restart";                // button
inline constexpr const char* kPauseMainMenu = "Canvas/LevelPausePanel/MainMenu";              // button
inline constexpr const char* kPauseLevelSelection = "Canvas/LevelPausePanel/LevelSelection";  // button
}  // namespace path

}  // namespace br::content::mission
