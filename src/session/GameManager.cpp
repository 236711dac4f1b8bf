#include "session/GameManager.h"

#include <memory>

#include "platform/core/Log.h"
#include "session/GDK_SoundController.h"
#include "session/SaveData.h"
#include "session/SaveLoadManager.h"

namespace br {
namespace {
std::unique_ptr<GameManager> instance;
}  // namespace

GameManager& GameManager::Instance() {
    if (!instance) instance = std::make_unique<GameManager>();
    return *instance;
}

void GameManager::ResetForTests() {
    instance.reset();
}

void GameManager::InitializeGame() {
    if (GameInitialized) return;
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
