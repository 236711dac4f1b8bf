/*
 * Runs the start screen: creation readies the session and consent, the first frame sets screens
 * and music, and button handlers lead to other scenes. Both run buttons meet in StartRun, which
 * writes the mode into the GameManager session before LoadNextScene reads it back to choose a
 * target. Runs and player selection share the StartLoadNextScene latch, so the first press wins
 * and nothing here clears it.
 */
#include "menus/GDK_MainMenu.h"

#include "platform/core/GameObject.h"
#include "platform/io/Application.h"
#include "platform/packages/ads/Advertising.h"
#include "platform/packages/dialogs/NativeDialogs.h"
#include "platform/packages/touch/TouchInput.h"
#include "session/BuildScenes.h"
#include "session/GDK_Settings.h"
#include "session/GDK_SoundController.h"
#include "session/GameManager.h"
#include "session/SaveData.h"
#include "session/SaveLoadManager.h"
#include "session/SceneTransitions.h"

namespace br {
namespace {
// An empty reference is skipped, so a scene that lacks one of the screens still works.
void SetActive(const Ref<GameObject>& screen, bool on) {
    if (GameObject* g = screen.get()) g->SetActive(on);
}
// Null while the session reports no sound controller; callers test the pointer and carry on
// silently.
GDK_SoundController* Sound() {
    return GameManager::Instance().IsSFXControllerAvailable() ? GDK_SoundController::Instance() : nullptr;
}
}  // namespace

void GDK_MainMenu::OnCreate() {
    // Comes first because the steps below already use the session.
    GameManager::Instance().InitializeGame();
    // Music paused by a mission continues where it stopped.
    if (GDK_SoundController* sound = Sound()) sound->UnpauseMusicLoop();
    InitializePrivacy();
    InitializeAds();
}

void GDK_MainMenu::OnStart() {
    InitializeScene();
    InitializeSound();
    Advertising::Get().ShowBanner(BannerPosition::Top, BannerType::SmartBanner);
}

void GDK_MainMenu::OnFrame() {
    // The device's back key: Android's, and Escape on the desktop. iOS devices have none.
    if (Application::platform() == RuntimePlatform::IPhonePlayer) return;
    if (TouchInput::Get().GetKey("Escape")) OpenExitScreen();
}

void GDK_MainMenu::InitializePrivacy() {
    // Sets the state both ways, so a stored decision also hides a screen that the scene left
    // visible.
    SetActive(GDPRScreen, !Advertising::Get().consentDecisionStored());
}

void GDK_MainMenu::InitializeAds() {
    // StartRun later copies this value into SessionStartScene.
    CurrentScene = Scenes::MainMenu;
    GameManager& session = GameManager::Instance();
    if (session.FirstLaunch) session.FirstLaunch = false;
}

void GDK_MainMenu::InitializeScene() {
    FadeDuration = GDK_Settings::GetFadeDuration();
    SetActive(SettingsScreen, false);
    SetActive(ExitScreen, false);
}

void GDK_MainMenu::InitializeSound() {
    if (GDK_SoundController* sound = Sound()) sound->PlayMusicLoop(SoundType::MenuMusic);
}

void GDK_MainMenu::ButtonPressed() {
    if (GDK_SoundController* sound = Sound()) sound->PlaySingleSFX(SoundType::ButtonPressed);
}

void GDK_MainMenu::StartRun(GameMode mode) {
    // Tested before the click and the session writes, so a second press during the fade is silent
    // and cannot switch the mode of the run already starting.
    if (StartLoadNextScene) return;
    ButtonPressed();
    StartLoadNextScene = true;
    GameManager& session = GameManager::Instance();
    session.SessionStartScene = CurrentScene;
    // Must be set before LoadNextScene, which takes the mode from the session and not from a
    // parameter.
    session.CurrentGameMode = mode;
    LoadNextScene();
}

void GDK_MainMenu::PlayLevelsMode() {
    StartRun(GameMode::LevelMode);
}

void GDK_MainMenu::PlaySurvivalMode() {
    StartRun(GameMode::SurvivalMode);
}

void GDK_MainMenu::OpenPlayerSelection() {
    if (StartLoadNextScene) return;
    ButtonPressed();
    // Taking the latch here also blocks both run buttons while the fade is under way.
    StartLoadNextScene = true;
    FadeAndLoad(Scenes::PlayerSelection, FadeDuration);
}

void GDK_MainMenu::LoadNextScene() {
    GameManager& session = GameManager::Instance();
    const Scenes target = session.CurrentGameMode == GameMode::SurvivalMode ? SurvivalModeScene : NextScene;
    if (EnableLoadingScreen) {
        // Written before the scene change because the loading screen compares it with GamePlay
        // when choosing whether to ask for the gameplay track.
        session.NextSceneToLoad = target;
        FadeAndLoad(Scenes::LoadingScreen, FadeDuration);
        return;
    }
    // Both modes go to the mission level selection.
    FadeAndLoad(BuildIndex(BuildScene::MissionLevelSelection), FadeDuration);
}

void GDK_MainMenu::OpenSettingsScreen() {
    ButtonPressed();
    SetActive(SettingsScreen, true);
}

void GDK_MainMenu::CloseSettingsScreen() {
    ButtonPressed();
    SetActive(SettingsScreen, false);
}

// Also reached from OnFrame, so the back key gives the same click as the button.
void GDK_MainMenu::OpenExitScreen() {
    ButtonPressed();
    SetActive(ExitScreen, true);
}

void GDK_MainMenu::CloseExitScreen() {
    ButtonPressed();
    SetActive(ExitScreen, false);
}

void GDK_MainMenu::ExitGame() {
    Application::Quit();
}

void GDK_MainMenu::PrivacyDialogue() {
    SetActive(GDPRScreen, true);
}

void GDK_MainMenu::OpenMoreGames() {
    ButtonPressed();
    Application::OpenURL(GDK_Settings::GetMoreGamesURL());
}

void GDK_MainMenu::RateGame() {
    if (GDK_Settings::IsAmazonDevice()) {
        Application::OpenURL(GDK_Settings::GetRateUsURL());
        // Leaves here so that the store page and the native review request never both appear.
        return;
    }
    NativeDialogs::Get().RequestReview();
}

void GDK_MainMenu::ResetGame() {
    SaveData::ClearInstance();
    SaveLoadManager::ResetSavedGame();
    // A default record has to be in place before LoadGame, since that is what gets written when
    // there is no file.
    SaveData::SetInstance(SaveData());
    // Writes the default record when ResetSavedGame found no file to replace.
    SaveLoadManager::LoadGame();
}

void GDK_MainMenu::ShareGame() {
    ButtonPressed();
    // The dialog calls back only while this menu exists.
    NativeDialogs::Get().Share(
        ShareMessage, [this](ShareResult result) { FinishedSharing(result); }, this);
}

void GDK_MainMenu::FinishedSharing(ShareResult result) {
    if (result == ShareResult::Closed) return;
    NativeDialogs::Get().ShowAlert("Share Successfull", "Thank you for sharing our game.", "Ok");
}

}  // namespace br
