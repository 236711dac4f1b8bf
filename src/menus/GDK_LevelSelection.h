#pragma once
// The kit level selection: turns the buttons of a panel into a numbered level grid, closes the
// levels that are locked or beyond the playable count, frames the selected level, shows its
// description, and on next hands the level to the session and moves on behind a fade.
//
// Creation: the session's InitializeGame. First frame: InitializeScene, InitializeLevels and the
// menu track. Level n is the n-th button (1-based) and is stored as n in GameManager::CurrentLevel.
// Next: level 1 always opens build index 3 (the scene that opens the first level) with 0.5 s
// fades; any other level goes through the loading scene or straight to NextScene. Back fades to
// PreviousScene. The first press of next or back latches both.
//
// The saved unlocked count is read as at least 1 and at most the playable levels (a saved value
// outside is logged once and clamped for this scene only; the record keeps it). One past the
// playable levels, which finishing the last one records, is clamped without a warning.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "session/SessionTypes.h"

namespace br {

class Button;
class Text;

class GDK_LevelSelection : public Component {
public:
    Scenes PreviousScene = Scenes::MainMenu;
    Scenes NextScene = Scenes::GamePlay;
    bool EnableLoadingScreen = true;
    bool EnableLevelInfo = true;
    bool EnableDynamicLabels = true;
    Ref<GameObject> LevelsPanel;
    Ref<GameObject> HighlightState;
    Ref<GameObject> InfoPanel;
    Ref<Text> InfoText;
    // One description per level button, entry n-1 for level n.
    std::vector<std::string> LevelInfo;
    float FadeDuration = 0.5f;
    std::int32_t PlayableLevels = 10;
    bool LockLevels = false;
    std::vector<Ref<Button>> LevelButtons;
    Scenes CurrentScene = Scenes::LevelSelection;
    bool StartLoadNextScene = false;

    void OnCreate() override;
    void OnStart() override;

    void InitializeAds();
    void InitializeScene();
    void InitializeLevels();
    void SelectLevel(std::int32_t Level);
    void SwitchLevelState(std::int32_t Level);
    void ButtonPressed();
    void NextButton();
    void BackButton();
    void LoadPreviousScene();

    // The saved unlocked count as this scene reads it (see above).
    std::int32_t UnlockedLevels();

private:
    bool warnedUnlocked_ = false;
};

}  // namespace br
