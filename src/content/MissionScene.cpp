#include "content/MissionScene.h"

#include "content/ChallengeLevels.h"
#include "content/ChallengeUi.h"
#include "content/MissionActors.h"
#include "content/MissionHud.h"
#include "content/MissionLayout.h"
#include "content/MissionLevels.h"
#include "content/MissionShapes.h"
#include "content/MissionSound.h"
#include "content/MissionUi.h"
#include "content/MissionWildlife.h"
#include "content/MissionWorld.h"
#include "content/ScenePieces.h"
#include "content/StoreShelf.h"
#include "levelkit/ChallengeDirector.h"
#include "levelkit/GDK_GameController.h"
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
#include "platform/ui/Ui.h"
#include "session/GameManager.h"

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

// The challenge side of a visit: the kit's controller with the challenge levels, its director,
// its panels and the watcher of the levels that have one.
void AddChallenges(Scene& scene, GDK_GameController& controller, ChallengeDirector& director,
                   const MissionActors& actors, const MissionUi& ui) {
    controller.PreviousScene = Scenes::LevelSelection;
    controller.NextScene = Scenes::GamePlay;
    // The loading scene always goes on to this scene, so the way back to the selection is direct.
    controller.EnableLoadingScreen = false;
    controller.ModeType = GameMode::LevelMode;
    controller.EnableBriefing = true;
    controller.EnableSurvivalBriefing = true;
    controller.DeactivateOnStart = false;
    controller.Players = {{actors.player, ui.playerCanvas->AddComponent<CanvasGroup>()}};

    ChallengeLevels levels = BuildChallengeLevels(scene, director);
    controller.Levels = std::move(levels.levels);
    controller.SurvivalLevel = std::move(levels.survival);
    director.Controller = &controller;
    director.Needs = std::move(levels.needs);
    director.SurvivalNeeds = std::move(levels.survivalNeeds);
    challenge::BuildChallengeUi(scene, ui, controller);
    AddGameplayStore(scene, nullptr, &controller);

    WildlifeAnchors anchors = FindWildlifeAnchors(scene);
    const bool survival = GameManager::Instance().CurrentGameMode == GameMode::SurvivalMode;
    anchors.watcherLevel = survival ? levels.survivalRoot : levels.watcherLevel;
    Ref<ChallengeDirector> told(&director);
    anchors.onCaught = [told] {
        if (ChallengeDirector* d = told.get()) d->Caught();
    };
    AddWildlife(scene, anchors);
}

}  // namespace

void BuildMissionScene(Scene& scene) {
    // A visit plays either a mission (the level manager) or the kit's challenges (its controller
    // and director); the session says which.
    const bool challenges = GameManager::Instance().ChallengeVisit;
    // Creation steps run in the order in which objects are created: the holder comes first, so it
    // is registered when the manager's creation step reaches the on-foot controls through it.
    auto* getter = scene.CreateObject(path::kGetter)->AddComponent<Getter>();
    LevelManager* manager =
        challenges ? nullptr : scene.CreateObject(path::kLevelManager)->AddComponent<LevelManager>();
    GDK_GameController* controller =
        challenges ? scene.CreateObject(challenge::path::kController)->AddComponent<GDK_GameController>()
                   : nullptr;
    ChallengeDirector* director =
        challenges ? scene.CreateObject(challenge::path::kDirector)->AddComponent<ChallengeDirector>()
                   : nullptr;

    // Keeps sound when the program starts here; in a normal run the splash's controller is kept
    // and this copy removes itself.
    AddSoundController(scene);
    AddSunAndSky(scene);
    MissionWorld world = BuildMissionWorld(scene);
    MissionActors actors = BuildMissionActors(scene);
    MissionLevels levels = manager ? BuildMissionLevels(scene) : MissionLevels{};
    MissionUi ui = BuildMissionUi(scene, manager);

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
    AddMissionHud(scene, actors, ui, manager, map);

    if (!manager) {
        AddChallenges(scene, *controller, *director, actors, ui);
        return;
    }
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
    AddGameplayStore(scene, manager, nullptr);

    // The watcher of level 3 and the farm's chickens; a catch gives the failed panel its reason.
    WildlifeAnchors anchors = FindWildlifeAnchors(scene);
    if (auto* reason = ui.failedPanel->GetComponent<FailureReason>()) {
        Ref<FailureReason> told(reason);
        anchors.onCaught = [told] {
            if (FailureReason* r = told.get()) r->Caught();
        };
    }
    AddWildlife(scene, anchors);
}

}  // namespace br::content
