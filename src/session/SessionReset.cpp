/*
 * Resets the session's shared objects in turn, clearing the live save record between the integrity
 * key and the settings, so one test's state does not reach the next.
 */
#include "session/SessionReset.h"

#include "platform/packages/dialogs/AppStoreSettings.h"
#include "session/GDK_Settings.h"
#include "session/GDK_SoundController.h"
#include "session/GameManager.h"
#include "session/SaveData.h"
#include "session/SaveIntegrityKey.h"

namespace br {

void ResetSessionForTests() {
    GameManager::ResetForTests();
    ResetSaveIntegrityKeyForTests();
    SaveData::ClearInstance();
    GDK_Settings::ResetForTests();
    AppStoreSettings::ResetForTests();
    GDK_SoundController::ResetForTests();
}

}  // namespace br
