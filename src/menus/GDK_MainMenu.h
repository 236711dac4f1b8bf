#pragma once
// The main menu's controller: the first scene that reads the save file, the consent screen, and the
// start of every run. Its operations are bound to the menu's buttons in the scene.
//
// Creation: the session's InitializeGame (save record and file), the music paused by a mission
// continues, the consent screen is shown exactly while no consent decision is stored, and the
// menu marks the first launch as over. First frame: the fade duration from the settings asset,
// settings and exit screens hidden, the menu track, a smart banner at the top. Every frame: the
// device's back key (Escape; there is none on iOS) opens the exit screen.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "session/SessionTypes.h"

namespace br {

enum class ShareResult;

class GDK_MainMenu : public Component {
public:
    // Duration of the fade-and-load; replaced at start by the settings asset's.
    float FadeDuration = 0.5f;
    // A run has been started from this menu: further play and survival requests are ignored.
    bool StartLoadNextScene = false;
    // Go through the loading screen instead of the mission level selection.
    bool EnableLoadingScreen = false;
    // Targets of play and survival when the loading screen is used.
    Scenes NextScene = Scenes::GamePlay;
    Scenes SurvivalModeScene = Scenes::GamePlay;
    // Not read by the menu's operations; the scene shows the survival button by it.
    bool EnableSurvivalMode = true;
    // The text offered to the share sheet.
    std::string ShareMessage;
    Ref<GameObject> GDPRScreen;
    Ref<GameObject> SettingsScreen;
    Ref<GameObject> ExitScreen;
    // This menu's own scene; set at creation.
    Scenes CurrentScene = Scenes::MainMenu;

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

    // --- bound to buttons -------------------------------------------------------------------------
    void PlayLevelsMode();
    void PlaySurvivalMode();
    // The garage (the kit's player selection), behind a fade; latched like the runs.
    void OpenPlayerSelection();
    void OpenSettingsScreen();
    void CloseSettingsScreen();
    void OpenExitScreen();
    void CloseExitScreen();
    void ExitGame();
    // Shows the consent screen (also after a decision, so that it can be changed).
    void PrivacyDialogue();
    void OpenMoreGames();
    void RateGame();
    // Progress back to the defaults; the file is rewritten. The session state stays as it is.
    void ResetGame();
    // Offers ShareMessage to the native share sheet; FinishedSharing reports the result.
    void ShareGame();
    // For a result other than closed: the one-button "Share Successfull" alert.
    void FinishedSharing(ShareResult result);

    // --- steps -------------------------------------------------------------------------------------
    void ButtonPressed();
    void LoadNextScene();
    void InitializePrivacy();
    void InitializeAds();
    void InitializeScene();
    void InitializeSound();

private:
    void StartRun(GameMode mode);
};

}  // namespace br
