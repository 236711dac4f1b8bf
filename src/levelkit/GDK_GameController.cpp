/*
 * Prepares a gameplay scene for one level, freezes and releases play behind its panels, counts the
 * level clock down and leaves for another scene. The set-up methods share currentLevel and
 * currentPlayer, which nothing here assigns, so the caller sets them before SetupCurrentLevel,
 * ObjectiveInstruction and SwitchControls. Game state, mode and remaining objectives live in
 * GameManager: the panels write the state, and GameTimer reads it and reports the clock's end
 * there. The scene changes pass through BeginTransition, whose latch lets one of them start.
 * Missing panels and texts are skipped silently.
 */
#include "levelkit/GDK_GameController.h"

#include <cstdio>
#include <limits>

#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneCatalogue.h"
#include "platform/core/Time.h"
#include "platform/packages/fader/ScreenFader.h"
#include "session/GDK_Settings.h"
#include "session/GDK_SoundController.h"
#include "session/GameManager.h"
#include "session/SaveData.h"
#include "session/SaveLoadManager.h"
#include "session/SceneTransitions.h"

namespace br {

using namespace GDK::GameController;

namespace {
void Show(const Ref<GameObject>& obj, bool on) {
    if (GameObject* g = obj.get()) g->SetActive(on);
}
// Alpha alone would leave an invisible group reacting to touches, so interactable and
// blocksRaycasts change with it: hidden controls neither respond nor cover what lies beneath them.
void SetControls(const Ref<CanvasGroup>& group, bool on) {
    CanvasGroup* g = group.get();
    if (!g) return;
    g->alpha = on ? 1.0f : 0.0f;
    g->interactable = on;
    g->blocksRaycasts = on;
}
// Null when the session reports no sound controller; callers test the result, so play goes on
// without sound.
GDK_SoundController* Sound() {
    return GameManager::Instance().IsSFXControllerAvailable() ? GDK_SoundController::Instance() : nullptr;
}
}  // namespace

std::string PlayerAttributes::GetPlayerName() const {
    if (GameObject* g = PlayerObject.get()) return g->name;
    return "No Player Assigned !";
}

GDK_GameController::GDK_GameController() {
    ExposeOperation("GameTimer", [this] { GameTimer(); });
}

void GDK_GameController::OnCreate() {
    GameManager& session = GameManager::Instance();
    session.InitializeGame();
    session.InitializeGC();
    if (session.SessionStartScene == Scenes::GamePlay) session.CurrentGameMode = ModeType;
}

// Tests the range before the cast to size_t; the initial currentLevel of 0 gives null. The pointer
// leads into Levels, so it must not be kept across a change to that vector.
LevelData* GDK_GameController::CurrentLevelData() {
    if (currentLevel < 1 || static_cast<size_t>(currentLevel) > Levels.size()) return nullptr;
    return &Levels[static_cast<size_t>(currentLevel - 1)];
}

// --- set-up ----------------------------------------------------------------------------------------

void GDK_GameController::InitializeScene() {
    // Undoes a freeze or audio pause that may still be in force when the scene is prepared.
    Time::SetTimeScale(1);
    GameManager::Instance().CurrentGameState = GameState::None;
    CurrentScene = Scenes::GamePlay;
    // The settings replace the defaults of both fields. LoadNextLevel compares against
    // PlayableLevels and the transitions use FadeDuration, so this has to run before them.
    PlayableLevels = GDK_Settings::GetPlayAbleLevels();
    FadeDuration = GDK_Settings::GetFadeDuration();
    AudioListener::SetPause(false);
    for (const Ref<GameObject>* panel :
         {&Interface.PauseScreen, &Interface.LevelBrief, &Interface.LevelFailed, &Interface.LevelComplete,
          &Interface.GameComplete, &Interface.RewardsPanel, &Interface.GameTimer, &Interface.ReasonPanel})
        Show(*panel, false);
}

// Closes the controls of the whole roster. It belongs before SwitchControls and ActivatePlayer,
// because a later call would close the chosen controls again and, with DeactivateOnStart, hide the
// character.
void GDK_GameController::InitializePlayers() {
    if (Players.empty()) {
        Log::Error("No Players have been assigned in the inspector !");
        return;
    }
    for (PlayerAttributes& p : Players) {
        if (DeactivateOnStart) Show(p.PlayerObject, false);
        SetControls(p.PlayerControls, false);
    }
}

void GDK_GameController::ActivatePlayer(std::int32_t PlayerIndex) {
    if (PlayerIndex < 1 || static_cast<size_t>(PlayerIndex) > Players.size()) {
        Log::Error("GDK_GameController: there is no character " + std::to_string(PlayerIndex) + " of " +
                   std::to_string(Players.size()) + " to activate");
        return;
    }
    // DeactivatePlayer later hides whatever is stored here. A number outside the roster returns
    // above and leaves the earlier MainPlayer in place.
    MainPlayer = Players[static_cast<size_t>(PlayerIndex - 1)].PlayerObject;
    Show(MainPlayer, true);
}

void GDK_GameController::DeactivatePlayer(std::int32_t /*PlayerIndex*/, bool isActive) {
    if (isActive) Show(MainPlayer, false);
}

// Closes all controls first, so at most one character's controls are open afterwards. A
// currentPlayer outside the roster, such as the initial 0, leaves them all closed. MainPlayer is
// not changed here.
void GDK_GameController::SwitchControls() {
    for (PlayerAttributes& p : Players) SetControls(p.PlayerControls, false);
    if (currentPlayer < 1 || static_cast<size_t>(currentPlayer) > Players.size()) return;
    PlayerAttributes& chosen = Players[static_cast<size_t>(currentPlayer - 1)];
    Show(chosen.PlayerObject, true);
    SetControls(chosen.PlayerControls, true);
}

void GDK_GameController::SetupCurrentLevel() {
    LevelData* level = CurrentLevelData();
    if (!level) return;
    if (level->Objectives.empty()) {
        Log::Error("No Objectives have been defined in the inspector !");
    } else {
        for (size_t i = 0; i < level->Objectives.size(); ++i) {
            const ObjectivesInfo& o = level->Objectives[i];
            Show(o.ObjectiveMarker, false);
            // Warns about a string that is present but empty; an absent one passes quietly. The
            // index is raised by one for the message, so entry 0 is reported as Objective->1.
            if (o.Instruction && o.Instruction->empty())
                Log::Warning("Please write insctruction for Level->" + std::to_string(currentLevel) +
                             " Objective->" + std::to_string(i + 1) + " in the inspector !");
        }
    }
    // Runs even when the level has no objectives. An item lacking its object or its spawn point
    // stays where the scene put it.
    for (const ItemSpawner& item : level->Items)
        if (GameObject* obj = item.Item.get(); obj && item.SpawnPoint)
            SetObjectPosition(*obj, *item.SpawnPoint);
    if (level->EnableRewards && level->LevelRewards.empty())
        Log::Error("No Rewards have been defined in the inspector !");
}

void GDK_GameController::SetObjectPosition(GameObject& Object, const Transform& Position) {
    Object.transform().SetPosition(Position.position());
    Object.transform().SetRotation(Position.rotation());
}

void GDK_GameController::ObjectiveInstruction() {
    LevelData* level = CurrentLevelData();
    if (!level) return;
    // The counter moves on with each instruction shown, so the caller makes one call per
    // objective. With 3 objectives, three calls show entries 0, 1 and 2; the counter then stands
    // at 3 and a fourth call leaves the text alone.
    if (ObjectiveMarkerCount >= 0 && static_cast<size_t>(ObjectiveMarkerCount) < level->Objectives.size()) {
        const ObjectivesInfo& o = level->Objectives[static_cast<size_t>(ObjectiveMarkerCount)];
        if (Text* t = Interface.ObjectiveText.get()) t->text = o.Instruction.value_or(std::string());
        ++ObjectiveMarkerCount;
    }
    // Independent of the counter above: another call while CompletedObjectives is still 0 opens
    // the brief again. HideLevelBrief ends the freeze.
    if (EnableBriefing && CompletedObjectives == 0) {
        if (Text* t = Interface.BriefingText.get()) t->text = level->LevelBrief;
        Show(Interface.LevelBrief, true);
        Time::SetTimeScale(kFrozenTimeScale);
        GameManager::Instance().CurrentGameState = GameState::GamePaused;
    }
}

void GDK_GameController::UpdateLevel() {
    SaveData& save = SaveData::Instance();
    // Equality keeps replays from unlocking anything: with 5 unlocked, finishing level 2 leaves 5,
    // while finishing level 5 makes it 6.
    if (currentLevel == save.LevelUnlocked) ++save.LevelUnlocked;
    SaveLoadManager::SaveGameAndGoOn();
}

bool GDK_GameController::IsSurvivalMode() const {
    return GameManager::Instance().CurrentGameMode != GameMode::LevelMode;
}

// --- panels ------------------------------------------------------------------------------------------

void GDK_GameController::ButtonPressedSFX() {
    if (GDK_SoundController* s = Sound()) s->PlaySingleSFX(SoundType::ButtonPressed);
}

void GDK_GameController::HoldPlayWith(const Ref<GameObject>& panel) {
    ButtonPressedSFX();
    GameManager::Instance().CurrentGameState = GameState::GamePaused;
    Show(panel, true);
    if (GDK_SoundController* s = Sound()) s->PauseMusicLoop();
    // The time scale is what holds the clock: GameTimer does not test for GamePaused, only for
    // GameLoose and the objectives left.
    Time::SetTimeScale(kFrozenTimeScale);
}

// Reverses HoldPlayWith. The state before the pause is not remembered; it becomes GameResumed
// whatever it was.
void GDK_GameController::GoOnFrom(const Ref<GameObject>& panel) {
    Time::SetTimeScale(1);
    ButtonPressedSFX();
    GameManager::Instance().CurrentGameState = GameState::GameResumed;
    if (GDK_SoundController* s = Sound()) s->UnpauseMusicLoop();
    Show(panel, false);
}

void GDK_GameController::OpenSettings() {
    HoldPlayWith(Interface.SettingsScreen);
}

void GDK_GameController::CloseSettings() {
    GoOnFrom(Interface.SettingsScreen);
}

void GDK_GameController::PauseGame() {
    HoldPlayWith(Interface.PauseScreen);
}

void GDK_GameController::ResumeGame() {
    GoOnFrom(Interface.PauseScreen);
}

// Leaves the music alone, since ObjectiveInstruction does not pause it when it opens the brief.
void GDK_GameController::HideLevelBrief() {
    Time::SetTimeScale(1);
    ButtonPressedSFX();
    GameManager::Instance().CurrentGameState = GameState::GameResumed;
    Show(Interface.LevelBrief, false);
}

// --- transitions -----------------------------------------------------------------------------------

bool GDK_GameController::BeginTransition() {
    // The latch is tested before anything else, so a second press neither clicks nor disturbs the
    // fade already under way. Time is set back to 1 because a transition can be requested from a
    // frozen panel.
    if (StartLoadNextScene) return false;
    CancelInvoke();
    StopAllRoutines();
    Time::SetTimeScale(1);
    ButtonPressedSFX();
    StartLoadNextScene = true;
    return true;
}

void GDK_GameController::GoTo(Scenes target) {
    FadeAndLoadVia(EnableLoadingScreen, target, FadeDuration);
}

void GDK_GameController::LoadCurrentLevel() {
    if (!BeginTransition()) return;
    // With the loading screen the target is the CurrentScene value; without it, the active scene
    // is reloaded by its own name.
    if (EnableLoadingScreen)
        GoTo(CurrentScene);
    else
        ScreenFader::Get().FadeAndLoad(Engine::Get().scenes().activeName(), FadeDuration);
}

void GDK_GameController::LoadNextLevel() {
    if (!BeginTransition()) return;
    GameManager& session = GameManager::Instance();
    // OnCreate replaces the session's mode with ModeType when the session start scene is GamePlay.
    // Storing another value here lets the mode survive into the next gameplay scene.
    session.SessionStartScene = Scenes::LoadingScreen;
    switch (session.CurrentGameMode) {
        case GameMode::SurvivalMode:
            GoTo(PreviousScene);
            break;
        case GameMode::LevelMode:
            // The test reads the controller's own currentLevel, while the step forward goes to the
            // session's CurrentLevel, which outlives this scene. With 10 playable levels, level 3
            // leads to 4 and level 10 leads back to PreviousScene.
            if (currentLevel == PlayableLevels) {
                GoTo(PreviousScene);
            } else {
                ++session.CurrentLevel;
                GoTo(NextScene);
            }
            break;
    }
}

void GDK_GameController::LoadPreviousLevel() {
    if (!BeginTransition()) return;
    GoTo(PreviousScene);
}

// --- timer and rewards -------------------------------------------------------------------------------

void GDK_GameController::IncreaseTime() {
    LevelTime += kTimeBonusSeconds;
}

namespace {
// At least two digits, zero-padded, the sign before them ("05", "-01", "120").
std::string TwoDigits(std::int32_t v) {
    // Widened before the negation, because the smallest 32-bit value has no positive counterpart
    // in 32 bits.
    const long long magnitude = v < 0 ? -static_cast<long long>(v) : v;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%02lld", v < 0 ? "-" : "", magnitude);
    return buf;
}
}  // namespace

std::string GDK_GameController::FormatTime(std::int32_t m, std::int32_t s) {
    return TwoDigits(m) + ":" + TwoDigits(s);
}

void GDK_GameController::GameTimer() {
    GameManager& session = GameManager::Instance();
    const bool counting = session.CurrentGameState != GameState::GameLoose && session.Objectives >= 1;
    // The clock may step from 0 to -1 and then stops. That last step keeps the zero branch below
    // from firing again on later ticks: 1 becomes 0 and fires, the next counted tick gives -1 and
    // matches neither branch.
    if (LevelTime >= 0 && counting) --LevelTime;
    // Division truncates toward zero: 65 gives 1 and 5, shown as 01:05, and -1 gives 0 and -1.
    minutes = LevelTime / 60;
    seconds = LevelTime % 60;
    currentTime = FormatTime(minutes, seconds);
    Text* timer = Interface.TimerText.get();
    if (timer) timer->text = currentTime;
    if (LevelTime >= 1 && LevelTime <= kCountdownSeconds) {
        if (timer) timer->color = Color{1, 0, 0, 1};
        if (GDK_SoundController* s = Sound()) s->PlaySingleSFX(SoundType::CountDown);
    } else if (LevelTime == 0 && session.CurrentGameState != GameState::GameLoose &&
               session.Objectives >= 1) {
        // Running out of time means opposite things: in survival the player has lasted long enough
        // and an objective is completed, in level mode the game is lost with reason 0.
        switch (session.CurrentGameMode) {
            case GameMode::SurvivalMode:
                session.ObjectiveComplete();
                break;
            case GameMode::LevelMode:
                session.GameLoose(0);
                break;
        }
    }
}

void GDK_GameController::SaveRewards(CurrencyTypes RewardType, std::int32_t rewardAmount) {
    if (RewardType != CurrencyTypes::Coins) return;
    std::int32_t& coins = SaveData::Instance().UserCoins;
    // Added in 64 bits so the sum cannot overflow before it is limited: 2147483600 plus 100 is
    // stored as 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(coins) + rewardAmount;
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int32_t>::min();
    coins = static_cast<std::int32_t>(sum > kMax ? kMax : sum < kMin ? kMin : sum);
}

}  // namespace br
