/*
 * Keeps the shared session values and guards their changes: loading happens once, objectives stop
 * at 0 and a repeated loss leaves the state alone.
 */
#include "session/GameManager.h"

#include "platform/core/Log.h"
#include "platform/core/PerEngine.h"
#include "session/GDK_SoundController.h"
#include "session/SaveData.h"
#include "session/SaveLoadManager.h"

namespace br {

GameManager& GameManager::Instance() {
    return PerEngine<GameManager>();
}

void GameManager::InitializeGame() {
    if (GameInitialized) return;
    // The default record goes in before the load; GameInitialized is set after it, so the load
    // runs while the flag is still false.
    SaveData::SetInstance(SaveData());
    SaveLoadManager::LoadGame();
    GameInitialized = true;
}

void GameManager::ObjectiveComplete() {
    if (Objectives > 0) --Objectives;
}

void GameManager::GameLoose(int /*reasonIndex*/) {
    if (CurrentGameState == GameState::GameLoose) {
        Log::Warning("Game loose is being called multiple times !");
        return;
    }
    CurrentGameState = GameState::GameLoose;
}

bool GameManager::IsSFXControllerAvailable() const {
    return GDK_SoundController::Instance() != nullptr;
}

}  // namespace br
