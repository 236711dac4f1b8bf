/*
 * Forwards load, save and delete requests to SaveLoadManager; a failed save is not reported to the
 * caller.
 */
#include "session/SaveDataEditor.h"

#include "session/SaveLoadManager.h"

namespace br {

void SaveDataEditor::LoadGameData() {
    SaveLoadManager::LoadGame();
}
void SaveDataEditor::SaveGameData() {
    SaveLoadManager::SaveGameAndGoOn();
}
void SaveDataEditor::DeleteGameData() {
    SaveLoadManager::ResetSavedGame();
}

}  // namespace br
