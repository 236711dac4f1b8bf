/*
 * Builds the scene the mission tests run in and tells whether the current level's first checkpoint
 * is open. Build saves the chosen level, then creates the sounds, panels, holder, player, manager
 * and levels inside one scene load, wiring them together by plain pointers. The same pointers go
 * into the fixture's members, so a test must call Build before using them, and another Build
 * replaces them.
 */
#include "MissionFixture.h"

#include "missions/MissionTriggers.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Collider.h"
#include "session/GDK_SoundController.h"
#include "session/SaveData.h"
#include "session/SaveLoadManager.h"

namespace br::test {
namespace {

// The caller picks the starting state, so a panel that starts hidden and is later active must have
// been opened by the code under test.
GameObject* Panel(Scene& s, Transform* parent, const std::string& name, bool active) {
    GameObject* g = s.CreateObject(name, parent);
    g->AddComponent<RectTransform>();
    g->SetActive(active);
    return g;
}
Text* TextObject(Scene& s, Transform* parent, const std::string& name) {
    return s.CreateObject(name, parent)->AddComponent<Text>();
}
}  // namespace

// `savedLevel` is an index into `levels`: with two setups, 1 selects the second. A failed save is
// reported, but the build goes on.
void MissionTest::Build(const std::vector<LevelSetup>& levels, int savedLevel) {
    SaveData::Instance().currentLevel = savedLevel;
    EXPECT_TRUE(SaveLoadManager::SaveGame());
    // Drops the pointers of an earlier Build, whose scene is being replaced, and leaves one empty
    // row per level for the loop below to fill.
    checkpoints_.assign(levels.size(), {});
    pickables_.assign(levels.size(), {});
    world.LoadWith([&](Scene& s) {
        GameObject* soundObj = s.CreateObject("Sound");
        auto* sound = soundObj->AddComponent<GDK_SoundController>();
        sound->bgAudioSource = soundObj->AddComponent<AudioSource>();
        sound->sfxAudioSource = soundObj->AddComponent<AudioSource>();

        GameObject* canvas = s.CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        playerCanvas = Panel(s, &canvas->transform(), "PlayerCanvas", true);
        pausePanel = Panel(s, &canvas->transform(), "Pause", false);
        passedPanel = Panel(s, &canvas->transform(), "Passed", false);
        failedPanel = Panel(s, &canvas->transform(), "Failed", false);
        revivePanel = Panel(s, &canvas->transform(), "Revive", false);
        tutorialPanel = Panel(s, &canvas->transform(), "Tutorial", false);
        sellPanel = Panel(s, &canvas->transform(), "Sell", false);
        minimap = Panel(s, &canvas->transform(), "Minimap", true);
        objective = TextObject(s, &canvas->transform(), "Objective");
        timer = TextObject(s, &canvas->transform(), "Timer");
        reviveText = TextObject(s, &revivePanel->transform(), "Count");
        passedSound = s.CreateObject("PassedSound");
        passedSound->SetActive(false);
        failedSound = s.CreateObject("FailedSound");
        failedSound->SetActive(false);

        getter = s.CreateObject("Getter")->AddComponent<Getter>();
        getter->PlayerCanvas = playerCanvas;
        getter->LevelPausePanel = pausePanel;
        getter->LevelPassedSound = passedSound;
        getter->LevelFailedSound = failedSound;

        player = s.CreateObject("Player");
        inventory = player->AddComponent<Inventory>();

        GameObject* mgrObj = s.CreateObject("LevelManager");
        manager = mgrObj->AddComponent<LevelManager>();
        // The holder is created before the manager, so this link has to wait until here.
        getter->levelManager = manager;
        manager->Player = player;
        manager->Inventory = inventory;
        manager->Objectivetxt = objective;
        manager->TimerTxt = timer;
        manager->ReviveTxt = reviveText;
        manager->LevelPassedPanel = passedPanel;
        manager->LevelFaieldPanel = failedPanel;
        manager->revivePanel = revivePanel;
        manager->TutorialPanel = tutorialPanel;
        manager->SellPanel = sellPanel;
        manager->minimap = minimap;

        for (size_t l = 0; l < levels.size(); ++l) {
            const LevelSetup& setup = levels[l];
            LevelsData data;
            GameObject* root = s.CreateObject("Level" + std::to_string(l));
            // An inactive root keeps its checkpoints and pickables out of play, whatever their own
            // active flags say.
            root->SetActive(false);
            data.Level = root;
            data.TotalTime = setup.totalTime;
            GameObject* start = s.CreateObject("Start", &root->transform());
            // Starts lie 10 units apart along x: level 0 at (0, 0, 5), level 1 at (10, 0, 5).
            start->transform().SetLocalPosition({10.0f * static_cast<float>(l), 0, 5});
            data.StartingPosition = &start->transform();
            for (int i = 0; i < setup.checkpoints; ++i) {
                GameObject* cp = s.CreateObject("Checkpoint" + std::to_string(i), &root->transform());
                auto* box = cp->AddComponent<BoxCollider>(Vector3{4, 4, 4});
                box->SetTrigger(true);
                cp->AddComponent<checkpoint>();
                // Just the first one starts active. None is moved away from the root, so the
                // checkpoints of a level share one position.
                cp->SetActive(i == 0);
                data.Checkpoints.push_back(cp);
                // The manager's list shrinks as checkpoints are completed; this copy keeps the
                // original numbering for Checkpoint(level, i).
                checkpoints_[l].push_back(cp);
                // Keeps one text per checkpoint even if the setup gives fewer: two checkpoints
                // with the single text "A" get "A" and "Objective 1".
                data.ObjectivesTxt.push_back(static_cast<size_t>(i) < setup.objectives.size()
                                                 ? setup.objectives[static_cast<size_t>(i)]
                                                 : "Objective " + std::to_string(i));
            }
            for (int i = 0; i < setup.pickables; ++i) {
                GameObject* p = s.CreateObject("Pickable" + std::to_string(i), &root->transform());
                // Pickables get a tag but no collider, so a test hands them over directly instead
                // of touching them.
                p->SetTag("Pickable");
                data.Pickables.push_back(p);
                pickables_[l].push_back(p);
            }
            manager->Levels.push_back(std::move(data));
        }
    });
}

// Open means that the collider is enabled, whether or not the object is active. No checkpoint left
// also gives false, so a test for a closed one should know that the list isn't empty.
bool MissionTest::FirstCheckpointOpen() {
    auto& cps = Level().Checkpoints;
    if (cps.empty() || !cps.front()) return false;
    return cps.front()->GetComponent<BoxCollider>()->enabled();
}

}  // namespace br::test
