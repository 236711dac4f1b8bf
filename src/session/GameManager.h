#pragma once
// The session state shared by every scene: a plain object created on first use and kept as long
// as the engine, so for the whole run (scene loads do not touch it). Main thread only.
#include <cstdint>

#include "session/SessionTypes.h"

namespace br {

class GameManager {
public:
    // The save record has been created and the save file loaded in this process.
    bool GameInitialized = false;
    // True until the main menu has been set up for the first time in this process.
    bool FirstLaunch = true;
    // The chosen kit level, counted from 1.
    std::int32_t CurrentLevel = 1;
    // The chosen player, counted from 1 (player index + 1).
    std::int32_t CurrentPlayer = 1;
    // Objectives still open in the current kit level.
    std::int32_t Objectives = 0;
    // The scene a scene names when it hands over to the loading screen.
    Scenes NextSceneToLoad = Scenes::SplashScreen;
    GameState CurrentGameState = GameState::None;
    // The scene from which the current run was started.
    Scenes SessionStartScene = Scenes::GamePlay;
    GameMode CurrentGameMode = GameMode::LevelMode;
    // The gameplay scene (build index 5) plays the kit's challenge levels on this visit rather
    // than a mission. Set when a challenge is chosen, cleared when a mission is.
    bool ChallengeVisit = false;

    // The one session state of this engine; created with the values above on the first call.
    static GameManager& Instance();

    // Once per run: installs a default save record and loads the save file. Later calls do
    // nothing.
    void InitializeGame();
    // Does nothing (the kit level controller calls it after InitializeGame).
    void InitializeGC() {}
    // Lowers Objectives by one while it is above 0.
    void ObjectiveComplete();
    // Sets GameLoose; a repeated call only logs a warning. `reasonIndex` is not used.
    void GameLoose(int reasonIndex);
    // Does nothing.
    void SwitchPlayer(int /*index*/, bool /*active*/) {}
    void PauseTimer() { CurrentGameState = GameState::GamePaused; }
    void ResumeTimer() { CurrentGameState = GameState::GameResumed; }
    // The sound controller exists and its object has not been destroyed.
    bool IsSFXControllerAvailable() const;
};

}  // namespace br
