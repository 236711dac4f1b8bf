#pragma once
// The kit's controller of a gameplay scene: the scene's level definitions, its character roster
// and its panels, and the public operations the scene's buttons and behaviours call: set-up
// (preparing the scene, the characters' controls, placing a level, objective instructions and the
// brief, recording progress), the pause, settings and brief panels, the one-second level timer,
// rewards and the three ways out of a level. No operation calls another one except where its
// comment says so; the scene decides the order (see ChallengeDirector.h).
//
// Level and character numbers are 1-based: level n is Levels[n-1], character n is Players[n-1].
// Freezing play sets the time scale to 0.00001 (kFrozenTimeScale), not 0.
#include <cstdint>
#include <string>
#include <vector>

#include "levelkit/GameControllerData.h"
#include "platform/core/Component.h"
#include "session/SessionTypes.h"

namespace br {

class GDK_GameController : public Component {
public:
    static constexpr float kFrozenTimeScale = 0.00001f;
    // The timer beeps and turns red from this many seconds down to 1.
    static constexpr std::int32_t kCountdownSeconds = 15;
    static constexpr std::int32_t kTimeBonusSeconds = 30;

    // --- scene configuration ---------------------------------------------------------------------
    Scenes PreviousScene = Scenes::LevelSelection;
    Scenes NextScene = Scenes::GamePlay;
    bool EnableLoadingScreen = true;
    // The mode used when the scene is started directly.
    GameMode ModeType = GameMode::LevelMode;
    // Debugging values; no operation reads them.
    std::int32_t StartLevel = 1;
    bool DebugStartPlayer = false;
    std::int32_t StartPlayer = 1;
    // Remaining level time in seconds.
    std::int32_t LevelTime = 0;
    std::int32_t TotalObjectives = 0;
    // The level brief is shown only while this is 0.
    std::int32_t CompletedObjectives = 0;
    std::int32_t RemainingObjectives = 0;
    GDK::GameController::GamePlayUI Interface;
    bool DeactivateOnStart = false;
    std::vector<GDK::GameController::PlayerAttributes> Players;
    bool EnableBriefing = true;
    std::vector<GDK::GameController::LevelData> Levels;
    bool EnableSurvivalBriefing = true;
    GDK::GameController::LevelData SurvivalLevel;
    bool EnableReason = true;
    std::vector<GDK::GameController::GameOverReason> Reasons;
    float GameWinDelay = 1.0f;
    float GameLooseDelay = 1.0f;
    bool EnableAd = false;

    // --- run-time state ------------------------------------------------------------------------------
    float FadeDuration = 0.5f;
    std::int32_t PlayableLevels = 10;
    std::int32_t currentLevel = 0;
    std::int32_t currentPlayer = 0;
    std::int32_t minutes = 0;
    std::int32_t seconds = 0;
    std::string currentTime;
    std::int32_t Rewardamount = 0;
    // Index of the next objective whose instruction is shown.
    std::int32_t ObjectiveMarkerCount = 0;
    Ref<GameObject> MainPlayer;
    Scenes CurrentScene = Scenes::GamePlay;
    // Latch of the scene transitions: only the first one goes.
    bool StartLoadNextScene = false;

    GDK_GameController();

    // Session start: the session's InitializeGame and InitializeGC; a direct start of this scene
    // takes ModeType as the mode.
    void OnCreate() override;

    // --- set-up ------------------------------------------------------------------------------------
    void InitializeScene();
    void InitializePlayers();
    void SpawnPlayers() {}
    void ActivatePlayer(std::int32_t PlayerIndex);
    void DeactivatePlayer(std::int32_t PlayerIndex, bool isActive);
    void SwitchControls();
    void SetupCurrentLevel();
    static void SetObjectPosition(GameObject& Object, const Transform& Position);
    // Shows the next objective's instruction (past the last one the text stays as it is) and,
    // with briefing on and no objective completed yet, opens the level brief and freezes play.
    void ObjectiveInstruction();
    // Unlocks the next level when the highest unlocked one was finished; always writes the save.
    void UpdateLevel();
    bool IsSurvivalMode() const;

    // --- panels --------------------------------------------------------------------------------------
    void ButtonPressedSFX();
    void OpenSettings();
    void CloseSettings();
    void PauseGame();
    void ResumeGame();
    void HideLevelBrief();

    // --- transitions -----------------------------------------------------------------------------
    void LoadCurrentLevel();
    void LoadNextLevel();
    void LoadPreviousLevel();

    // --- timer and rewards ---------------------------------------------------------------------------
    void IncreaseTime();
    // The tick, one call per second of play.
    void GameTimer();
    // Credits a reward in coins (other currencies are ignored). The balance stops at the largest
    // (or smallest) 32-bit value instead of wrapping. The file is written by the next save.
    static void SaveRewards(CurrencyTypes RewardType, std::int32_t rewardAmount);

    // "{0:00}:{1:00}" of minutes and seconds: "01:05", "00:-01".
    static std::string FormatTime(std::int32_t minutes, std::int32_t seconds);

    // The level being played (Levels[currentLevel-1]), or null outside the list.
    GDK::GameController::LevelData* CurrentLevelData();

private:
    // True when the transition may go (the latch was free); then sets it up.
    bool BeginTransition();
    void GoTo(Scenes target);
    // A panel that holds play (pause, settings): shown with play frozen and the music paused, or
    // hidden with both going on.
    void HoldPlayWith(const Ref<GameObject>& panel);
    void GoOnFrom(const Ref<GameObject>& panel);
};

}  // namespace br
