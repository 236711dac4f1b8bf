/*
 * Puts the playing HUD together on top of the finished mission UI: ambience, map badges, objective
 * marker, crosshair, action prompt, speedometer and text plates. That part is shared by both kinds
 * of visit; the level manager then decides the rest. With one, the pause and result panels are
 * extended and a MissionGuide drives the marker, the goal badge and the collect counter. Without
 * one, a ChallengeGuide on the challenge director's object drives the same marker and badge. The
 * small components defined here act when their panel or object is shown or started.
 */
#include "content/MissionHud.h"

#include <map>
#include <string>

#include "content/ChallengeUi.h"
#include "content/InteractionHud.h"
#include "content/MapIcons.h"
#include "content/MissionActors.h"
#include "content/MissionControls.h"
#include "content/MissionGuide.h"
#include "content/MissionLayout.h"
#include "content/MissionUi.h"
#include "content/ObjectiveMarker.h"
#include "levelkit/ChallengeDirector.h"
#include "missions/LevelManager.h"
#include "platform/audio/Audio.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/io/PlayerOptions.h"
#include "platform/packages/dialogs/NativeDialogs.h"
#include "platform/packages/minimap/Minimap.h"
#include "platform/physics/vehicles/VehicleController.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiBuilders.h"
#include "session/SaveData.h"
#include "session/SaveLoadManager.h"

namespace br::content::mission {
namespace {

constexpr Color kGoalBadge{1.00f, 0.86f, 0.25f, 1};
constexpr Color kCarBadge{0.95f, 0.35f, 0.30f, 1};
constexpr Color kTruckBadge{0.98f, 0.66f, 0.20f, 1};

// The source is only set up here; PlayOnStart on the same object begins the loop when the object
// starts.
void AddAmbience(Scene& scene) {
    auto* bed = scene.CreateObject(path::kAmbience)->AddComponent<AudioSource>();
    bed->clip = ClipSynth::AmbientBed();
    bed->loop = true;
    bed->volume = 0.35f;
    bed->gameObject().AddComponent<PlayOnStart>();
}

// The pause panel's ways out lose the level's progress: each asks first.
void ConfirmLeaving(GameObject& pausePanel, LevelManager* manager) {
    struct Way {
        const char* button;
        const char* title;
        const char* yes;  // the confirming button's label: the pause panel's own
        void (LevelManager::*op)();
    };
    // Each row pairs a button's object name on the pause panel with the manager call it leads to;
    // another way out needs only another row.
    const Way ways[] = {{"Restart", "Restart the level?", "Restart", &LevelManager::Restart},
                        {"MainMenu", "Leave for the main menu?", "Main Menu", &LevelManager::toMainMenu}};
    for (const Way& w : ways) {
        Transform* t = pausePanel.transform().Find(w.button);
        Button* b = t ? t->gameObject().GetComponent<Button>() : nullptr;
        if (!b) continue;
        const std::string yes = w.yes;
        // The listener outlives this loop, so it takes copies of the strings and of the member
        // pointer, and handles instead of plain pointers: the manager may be gone by the time the
        // player answers.
        Ref<LevelManager> m(manager);
        Ref<GameObject> owner(&t->gameObject());
        const auto op = w.op;
        const std::string title = w.title;
        // The action bound earlier has to go first, or the press would leave the level at once,
        // with the question still open.
        b->RemoveAllListeners();
        b->AddListener([m, owner, op, title, yes] {
            NativeDialogs::Get().ShowAlert(
                title, "The time and everything collected in this level are lost.", {yes, "Cancel"},
                [m, op, yes](const std::string& pressed) {
                    // The dialog reports the label of the pressed button, so the comparison works
                    // only while `yes` is the very string given in the button list. Any other
                    // answer leaves the level running.
                    if (pressed != yes) return;
                    if (LevelManager* lm = m.get()) (lm->*op)();
                },
                owner.get());
        });
    }
}

// "Next mission" on the passed panel, below the last mission: chooses the next one and plays it.
void AddNextMission(GameObject& passedPanel, LevelManager* manager) {
    Ref<LevelManager> m(manager);
    Button* next = MakeButton(
        passedPanel.transform(), "Next", "Next mission", UiPlace::Box({0.5f, 0.5f}, {260, 44}, {0, -18}),
        [m] {
            LevelManager* lm = m.get();
            // With five levels the indices run from 0 to 4: at 3 the next is 4 and the press goes
            // on, at 4 the next would be 5 and nothing happens.
            if (!lm || lm->CurrentLevel + 1 >= static_cast<int>(lm->Levels.size())) return;
            // The choice is written to the save data before the restart, and the restart happens
            // only if saving worked. Otherwise the player lands in the level selection.
            SaveData::Instance().currentLevel = lm->CurrentLevel + 1;
            if (!SaveLoadManager::SaveGame())
                Log::Warning("Next mission: the choice could not be saved; the mission selection follows");
            else
                return lm->Restart();
            lm->toLevelSelection();
        },
        palette::kAccept, 26);
    auto* offer = passedPanel.AddComponent<NextMissionOffer>();
    offer->manager = manager;
    offer->button = &next->gameObject();
    // Makes room for the button by raising the panel's text 22 units. The shift is relative, so
    // calling this twice on a panel would raise it twice.
    if (Transform* text = passedPanel.transform().Find("Text"))
        if (auto* rect = text->gameObject().GetComponent<RectTransform>()) rect->anchoredPosition.y += 22;
}

}  // namespace

// Decided each time the panel is shown, from the level current at that moment, so the last mission
// offers no next one. A missing manager hides the button too.
void NextMissionOffer::OnEnabled() {
    const LevelManager* m = manager.get();
    const bool more = m && m->CurrentLevel + 1 < static_cast<int>(m->Levels.size());
    if (GameObject* b = button.get()) b->SetActive(more);
}

// The text is chosen as the panel appears, so caught_ must be set before the panel is activated; a
// later change shows only the next time.
void FailureReason::OnEnabled() {
    if (Text* t = text.get()) t->text = caught_ ? "Caught by the watcher" : "Out of time";
}

// Needs an AudioSource on the same object; a missing, disabled or inactive one is left silent.
void PlayOnStart::OnStart() {
    if (auto* s = gameObject().GetComponent<AudioSource>(); s && s->isActiveAndEnabled()) s->Play();
}

// A null `manager` means a challenge visit. The HUD, the canvas for walking, the car and the truck
// are used unchecked and must exist; with a manager, so must the pause, passed, failed and sell
// panels.
void AddMissionHud(Scene& scene, const MissionActors& actors, const MissionUi& ui, LevelManager* manager,
                   Minimap* map) {
    Transform& hud = ui.hud->transform();
    AddAmbience(scene);

    // The map's badges: the goal stays on the map's edge when it is farther than the map shows.
    GameObject* overlay = MakeMapOverlay(hud);
    // Starts without a target and so stays hidden until the guide made further down gives it one.
    MapIcon* goalIcon = AddMapIcon(overlay->transform(), "Goal", map, nullptr, "!", kGoalBadge, true);
    AddMapIcon(overlay->transform(), "Car", map, &actors.car->transform(), "C", kCarBadge);
    AddMapIcon(overlay->transform(), "Truck", map, &actors.truck->transform(), "T", kTruckBadge);

    ObjectiveMarker* marker = MakeObjectiveMarker(scene, hud, "ObjectiveMarker");

    MakeCrosshair(ui.playerCanvas->transform());
    GameObject* promptPlate = nullptr;
    Text* promptText =
        MakePlateText(hud, "Prompt", UiPlace::Box({0.5f, 0}, {300, 44}, {0, 150}), 26, &promptPlate);
    auto* prompt = hud.gameObject().AddComponent<ActionPrompt>();
    prompt->text = promptText;
    prompt->plate = promptPlate;
    prompt->footControls = ui.playerCanvas;
    prompt->driveControls = ui.vehicleCanvas;
    prompt->grabButton = ui.grabButton;
    prompt->sellButton = ui.sellButton;
    prompt->touch = [] { return ControlsLayout::Device() == InputDevice::Touch; };
    // Asked every frame while something is in reach: the label is kept while the action and the
    // bindings are the ones it was worked out for.
    prompt->keyFor = [action = std::string(), keys = std::map<std::string, std::string>(),
                      label = std::string(), known = false](const std::string& wanted) mutable {
        const PlayerOptions& o = PlayerOptions::Get();
        // `known` forces the first lookup: without it, an empty action with no stored bindings
        // would match the initial values and return the empty label. Comparing the whole map
        // catches a key rebound in the middle of play.
        if (!known || wanted != action || o.keys != keys) {
            action = wanted;
            keys = o.keys;
            label = ControlsLayout::KeyLabel(o.KeyFor(wanted));
            known = true;
        }
        return label;
    };
    promptPlate->SetActive(false);

    GameObject* speedPlate = nullptr;
    Text* speedText =
        MakePlateText(hud, "Speedometer", UiPlace::Box({0.5f, 0}, {180, 52}, {0, 40}), 32, &speedPlate);
    auto* speed = hud.gameObject().AddComponent<Speedometer>();
    // Both vehicles share one readout, so the component is given both controllers.
    speed->vehicles = {actors.carController, actors.truckController};
    speed->plate = speedPlate;
    speed->text = speedText;
    speedPlate->SetActive(false);

    // The objective gets room for two lines on a narrow screen.
    if (ui.objective) {
        Place(ui.objective->gameObject(), UiPlace::Row(1, 76, -52, 250));
        ui.objective->fontSize = 26;
    }
    // HUD texts of the level manager on plates of their own (an object's image draws under its text).
    for (Text* t : {ui.objective, ui.timer})
        if (t && !t->gameObject().GetComponent<Image>()) {
            auto* plate = t->gameObject().AddComponent<Image>();
            plate->color = kPlate;
            plate->raycastTarget = false;
        }

    // The pause questions, result panel additions and collect counter all depend on the manager,
    // so this branch returns before them. If no director is found either, the marker and the goal
    // badge simply stay without a target.
    if (!manager) {
        // A challenge visit: its director's objectives take the marker and the map's goal.
        GameObject* d = scene.FindByPath(challenge::path::kDirector);
        auto* director = d ? d->GetComponent<ChallengeDirector>() : nullptr;
        if (!director) return;
        auto* guide = d->AddComponent<ChallengeGuide>();
        guide->director = director;
        guide->marker = marker;
        guide->goalIcon = goalIcon;
        auto* effects = d->AddComponent<AudioSource>();
        effects->volume = 0.8f;
        guide->effects = effects;
        guide->checkpointClip = ClipSynth::CheckpointChime();
        return;
    }
    ConfirmLeaving(*ui.pausePanel, manager);
    AddNextMission(*ui.passedPanel, manager);
    if (Transform* why = ui.failedPanel->transform().Find("Text")) {
        auto* reason = ui.failedPanel->AddComponent<FailureReason>();
        reason->text = why->gameObject().GetComponent<Text>();
    }

    GameObject* countPlate = nullptr;
    Text* countText =
        MakePlateText(hud, "Collected", UiPlace::Box({1, 1}, {200, 44}, {-160, -110}), 26, &countPlate);
    auto* counter = hud.gameObject().AddComponent<CollectCounter>();
    counter->plate = countPlate;
    counter->text = countText;
    // The plate starts hidden, and the counter still has no items here: the guide passes it the
    // inventory, the pickables and the label on its first frame with a level.
    countPlate->SetActive(false);

    auto* guide = scene.CreateObject(path::kGuide)->AddComponent<MissionGuide>();
    guide->manager = manager;
    guide->marker = marker;
    guide->goalIcon = goalIcon;
    guide->counter = counter;
    // The guide has a source of its own because each of its sounds replaces the clip and cuts off
    // the one before; on the ambience's source that would end the loop.
    auto* effects = guide->gameObject().AddComponent<AudioSource>();
    effects->volume = 0.8f;
    guide->effects = effects;
    guide->checkpointClip = ClipSynth::CheckpointChime();
    guide->pickupClip = ClipSynth::Pickup();
    guide->countdownClip = ClipSynth::CountdownBeep();
    guide->saleClip = ClipSynth::Purchase();
    guide->sellPanel = ui.sellPanel;
    // Added beside the shop's own listener, not in place of it as on the pause panel: SaleMade
    // tells a sale by the panel being closed already, so the selling must be bound first.
    if (Transform* sell = ui.sellPanel->transform().Find("Sell"))
        if (auto* b = sell->gameObject().GetComponent<Button>())
            b->AddListener(Call(guide, &MissionGuide::SaleMade));
}

}  // namespace br::content::mission
