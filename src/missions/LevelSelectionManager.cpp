/*
 * Turns the save record's unlock flags into pressable buttons and a press into a saved choice plus
 * a queued scene change. Both directions go through the one shared SaveData record, which is
 * loaded before its flags are read.
 */
#include "missions/LevelSelectionManager.h"

#include "platform/core/Time.h"
#include "platform/ui/Ui.h"
#include "session/BuildScenes.h"
#include "session/SaveData.h"
#include "session/SaveLoadManager.h"
#include "session/SceneTransitions.h"

namespace br {

void LevelSelectionManager::OnCreate() {
    Time::SetTimeScale(1);
}

void LevelSelectionManager::OnStart() {
    SaveLoadManager::LoadGame();
    const std::vector<bool>& unlocked = SaveData::Instance().Levels;
    // Stops at the shorter list: with 10 buttons and 8 flags, buttons 8 and 9 stay untouched.
    for (size_t i = 0; i < levl.size() && i < unlocked.size(); ++i) {
        if (Button* button = levl[i].LevelBtn.get()) button->interactable = unlocked[i];
    }
}

void LevelSelectionManager::selectLevel(std::int32_t i) {
    // The load waits behind the cover, so the save below is written before the next scene starts.
    FadeAndLoad(BuildIndex(i == 0 ? BuildScene::OpeningCutscene : BuildScene::LoadingScreen), kFadeDuration);
    SaveData::Instance().currentLevel = i;
    SaveLoadManager::SaveGameAndGoOn();
}

void LevelSelectionManager::back() {
    FadeAndLoad(BuildIndex(BuildScene::MainMenu), kFadeDuration);
}

}  // namespace br
