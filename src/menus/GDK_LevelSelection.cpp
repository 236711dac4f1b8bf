/*
 * Builds the numbered level grid, keeps the session's chosen level in step with the highlighted
 * button and starts the fade to the next or previous scene. OnStart loads the settings first,
 * because the grid depends on the playable count and the lock switch. Each click goes through
 * SelectLevel, which writes the level to GameManager and redraws the grid through
 * SwitchLevelState. NextButton then reads the level back from the session, so no selection is
 * stored in this class.
 */
#include "menus/GDK_LevelSelection.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Ui.h"
#include "session/BuildScenes.h"
#include "session/GDK_Settings.h"
#include "session/GDK_SoundController.h"
#include "session/GameManager.h"
#include "session/SaveData.h"
#include "session/SceneTransitions.h"

namespace br {
namespace {
// The button's label: the first text on an active object of its hierarchy.
Text* Label(Button& b) {
    return Ui::FirstText(b.gameObject());
}
}  // namespace

void GDK_LevelSelection::OnCreate() {
    GameManager::Instance().InitializeGame();
    CurrentScene = Scenes::LevelSelection;
}

void GDK_LevelSelection::OnStart() {
    InitializeScene();
    InitializeLevels();
    if (GameManager::Instance().IsSFXControllerAvailable())
        GDK_SoundController::Instance()->PlayMusicLoop(SoundType::MenuMusic);
}

void GDK_LevelSelection::InitializeAds() {
    CurrentScene = Scenes::LevelSelection;
}

void GDK_LevelSelection::InitializeScene() {
    PlayableLevels = GDK_Settings::GetPlayAbleLevels();
    LockLevels = GDK_Settings::GetLevelLockStatus();
    FadeDuration = GDK_Settings::GetFadeDuration();
    if (GameObject* h = HighlightState.get()) h->SetActive(false);
    if (GameObject* info = InfoPanel.get()) info->SetActive(EnableLevelInfo);
}

std::int32_t GDK_LevelSelection::UnlockedLevels() {
    const std::int32_t saved = SaveData::Instance().LevelUnlocked;
    // The inner max keeps the upper bound from falling below 1, which std::clamp does not allow.
    // With 10 playable levels, a saved 0 reads as 1, and both 11 and 14 read as 10, but 11 gives
    // no warning.
    const std::int32_t clamped = std::clamp(saved, 1, std::max(PlayableLevels, 1));
    // Finishing the last playable level records one more than there are: that count is the
    // game's own and is read quietly.
    const bool allDone = saved == PlayableLevels + 1;
    // SwitchLevelState calls this on each selection, and building the grid selects once per
    // button, so without the flag one bad record would repeat the warning many times.
    if (clamped != saved && !allDone && !warnedUnlocked_) {
        warnedUnlocked_ = true;
        Log::Warning("GDK_LevelSelection: the save record unlocks " + std::to_string(saved) +
                     " levels, outside 1 to " + std::to_string(std::max(PlayableLevels, 1)) + "; showing " +
                     std::to_string(clamped));
    }
    return clamped;
}

// Collects the active buttons, numbers and wires them, then selects the starting level. Listeners
// are added, not replaced, so a second call would make buttons that are still there respond twice.
void GDK_LevelSelection::InitializeLevels() {
    std::vector<Button*> found;
    if (GameObject* panel = LevelsPanel.get())
        for (Button* b : Ui::ButtonsUnder(*panel))
            if (b->gameObject().activeInHierarchy()) found.push_back(b);
    // Named 1 to n in hierarchy order, which is then also their order by name: level n is the
    // n-th button.
    int k = 1;
    for (Button* b : found) b->gameObject().name = std::to_string(k++);
    LevelButtons.assign(found.begin(), found.end());

    const bool withSound = GameManager::Instance().IsSFXControllerAvailable();
    // Listeners hold this reference instead of a bare pointer, and do nothing if it yields null
    // when the button is clicked.
    Ref<GDK_LevelSelection> self(this);
    auto click = [] {
        if (GameManager::Instance().IsSFXControllerAvailable())
            GDK_SoundController::Instance()->PlaySingleSFX(SoundType::ButtonPressed);
    };
    for (size_t i = 0; i < LevelButtons.size(); ++i) {
        Button* b = LevelButtons[i].get();
        const std::int32_t n = static_cast<std::int32_t>(i + 1);
        if (Text* label = Label(*b)) {
            if (EnableDynamicLabels) label->text = std::to_string(n);
            // Has to precede SelectLevel below, which switches the labels of closed buttons off
            // again.
            label->SetEnabled(EnableDynamicLabels);
        }
        b->AddListener([self, n] {
            if (GDK_LevelSelection* s = self.get()) s->SelectLevel(n);
        });
        if (withSound) b->AddListener(click);
        // SwitchLevelState enables open buttons other than the selected one. Selecting each level
        // in turn therefore reaches every open button when the grid has at least two; the last
        // selection is replaced after the loop.
        SelectLevel(n);
    }
    if (LevelButtons.empty()) return;
    // With locks on, the furthest open level is preselected: 4 unlocked of 10 selects level 4. The
    // min matters when PlayableLevels is below 1, since UnlockedLevels still returns 1 then.
    SelectLevel(LockLevels ? std::min(UnlockedLevels(), PlayableLevels) : 1);
}

void GDK_LevelSelection::SelectLevel(std::int32_t Level) {
    GameManager::Instance().CurrentLevel = Level;
    if (Text* info = InfoText.get()) {
        // A level without a description shows none rather than the previous level's.
        const bool has = Level >= 1 && static_cast<size_t>(Level) <= LevelInfo.size();
        info->text = has ? LevelInfo[static_cast<size_t>(Level - 1)] : std::string();
    }
    SwitchLevelState(Level);
}

// Example with locks on, 10 playable, 3 unlocked and Level 2: indexes 0 and 2 become clickable,
// index 1 gets the highlight, and those from 3 up are closed with their labels off.
void GDK_LevelSelection::SwitchLevelState(std::int32_t Level) {
    const std::int32_t s = Level - 1;
    const std::int32_t unlocked = UnlockedLevels();
    for (size_t idx = 0; idx < LevelButtons.size(); ++idx) {
        Button* b = LevelButtons[idx].get();
        if (!b) continue;
        const std::int32_t i = static_cast<std::int32_t>(idx);
        const bool open = i < PlayableLevels && (!LockLevels || i < unlocked);
        if (!open) {
            b->interactable = false;
            if (Text* label = Label(*b)) label->SetEnabled(false);
        } else if (i != s) {
            // The selected button's own interactable value is left as it was. There is one
            // highlight object, moved from button to button; if Level names a closed or absent
            // button, it stays where it last was.
            b->interactable = true;
        } else if (GameObject* h = HighlightState.get()) {
            h->SetActive(true);
            h->transform().SetParent(&b->transform(), true);
            if (auto* rect = h->GetComponent<RectTransform>()) {
                // The size is copied after the offsets because both describe the same rectangle
                // and the later write has to win.
                rect->SetOffsetMin({0, 0});
                rect->SetOffsetMax({0, 0});
                if (LockLevels)
                    if (auto* own = b->gameObject().GetComponent<RectTransform>())
                        rect->sizeDelta = own->sizeDelta;
            }
        }
    }
}

void GDK_LevelSelection::ButtonPressed() {
    if (GameManager::Instance().IsSFXControllerAvailable())
        GDK_SoundController::Instance()->PlaySingleSFX(SoundType::ButtonPressed);
}

void GDK_LevelSelection::NextButton() {
    if (StartLoadNextScene) return;
    StartLoadNextScene = true;
    GameManager& session = GameManager::Instance();
    // Recording this scene as the session start also makes the gameplay controller keep the
    // session's mode instead of taking its own ModeType.
    session.SessionStartScene = CurrentScene;
    ButtonPressed();
    if (session.CurrentLevel == 1) {
        FadeAndLoad(BuildIndex(BuildScene::OpeningCutscene), kDefaultFadeDuration);
    } else {
        FadeAndLoadVia(EnableLoadingScreen, NextScene, FadeDuration);
    }
}

void GDK_LevelSelection::BackButton() {
    if (StartLoadNextScene) return;
    ButtonPressed();
    StartLoadNextScene = true;
    LoadPreviousScene();
}

// Does not test the latch itself; BackButton does that before calling. It fades directly to the
// scene, whatever EnableLoadingScreen says.
void GDK_LevelSelection::LoadPreviousScene() {
    FadeAndLoad(PreviousScene, FadeDuration);
}

}  // namespace br
