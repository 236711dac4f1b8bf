#include "content/MissionScene.h"

#include "content/MissionActors.h"
#include "content/MissionLayout.h"
#include "content/MissionLevels.h"
#include "content/MissionShapes.h"
#include "content/MissionSound.h"
#include "content/MissionUi.h"
#include "content/MissionWildlife.h"
#include "content/MissionWorld.h"
#include "content/ScenePieces.h"
#include "missions/ChangeController.h"
#include "missions/Getter.h"
#include "missions/Inventory.h"
#include "missions/LevelManager.h"
#include "missions/MissionTriggers.h"
#include "missions/PlayerController.h"
#include "platform/audio/Audio.h"
#include "platform/audio/ClipSynth.h"
#include "platform/packages/minimap/Minimap.h"
#include "platform/physics/vehicles/VehicleController.h"

namespace br::content {
namespace {

using namespace mission;

// An inactive object whose sound plays each time it is shown.
GameObject* MakeSoundObject(Scene& scene, const char* name, AudioClip clip) {
    GameObject* obj = scene.CreateObject(name);
    auto* source = obj->AddComponent<AudioSource>();
    source->clip = std::move(clip);
    source->volume = 0.8f;
    obj->AddComponent<SoundOnShow>();
    obj->SetActive(false);
    return obj;
}

}  // namespace

void BuildMissionScene(Scene& scene) {
    // Creation steps run in the order in which objects are created: the holder comes first, so it
    // is registered when the manager's creation step reaches the on-foot controls through it.
    auto* getter = scene.CreateObject(path::kGetter)->AddComponent<Getter>();
    auto* manager = scene.CreateObject(path::kLevelManager)->AddComponent<LevelManager>();

    // Keeps sound when the program starts here; in a normal run the splash's controller is kept
    // and this copy removes itself.
    AddSoundController(scene);
    AddSunAndSky(scene);
    MissionWorld world = BuildMissionWorld(scene);
    MissionActors actors = BuildMissionActors(scene);
    MissionLevels levels = BuildMissionLevels(scene);
    MissionUi ui = BuildMissionUi(scene, *manager);

    auto* shop = world.sellVolume->AddComponent<Shop>();
    shop->Inventory = actors.inventory;
    shop->price = ui.price;
    shop->totalitems = ui.items;
    shop->SellPanel = ui.sellPanel;
    shop->SellBtn = ui.sellButton;

    GameObject* mapObject = scene.CreateObject(path::kMinimap);
    auto* map = mapObject->AddComponent<Minimap>();
    map->viewRadius = 60;
    map->SetTarget(actors.player);

    GameObject* passedSound = MakeSoundObject(scene, path::kLevelPassedSound, ClipSynth::LevelComplete());
    GameObject* failedSound = MakeSoundObject(scene, path::kLevelFailedSound, ClipSynth::LevelFailed());

    auto* change = scene.CreateObject(path::kChangeController)->AddComponent<ChangeController>();
    change->Player = actors.player;
    change->PlayerCanvas = ui.playerCanvas;
    change->VehicleCamera = actors.vehicleCamera;
    change->VehicleCanvas = ui.vehicleCanvas;
    change->Car = actors.car;
    change->CarController = actors.carController;
    change->minimap = map;
    change->Truck = actors.truck;
    change->TruckController = actors.truckController;

    actors.controller->GrabButton = ui.grabButton;

    getter->levelManager = manager;
    getter->LevelPausePanel = ui.pausePanel;
    getter->PlayerCanvas = ui.playerCanvas;
    getter->LevelFailedSound = failedSound;
    getter->LevelPassedSound = passedSound;

    manager->Levels = std::move(levels.levels);
    manager->Player = actors.player;
    manager->Objectivetxt = ui.objective;
    manager->SellPanel = ui.sellPanel;
    manager->Inventory = actors.inventory;
    manager->TimerTxt = ui.timer;
    manager->LevelFaieldPanel = ui.failedPanel;
    manager->LevelPassedPanel = ui.passedPanel;
    manager->revivePanel = ui.revivePanel;
    manager->ReviveTxt = ui.reviveText;
    manager->TutorialPanel = ui.tutorialPanel;
    manager->minimap = mapObject;

    // The watcher of level 3 and the farm's chickens.
    AddWildlife(scene, FindWildlifeAnchors(scene));
}

}  // namespace br::content
