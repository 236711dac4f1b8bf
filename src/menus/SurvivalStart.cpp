/*
 * Turns the two buttons into scene changes, with one shared latch so that only the first press
 * acts.
 */
#include "menus/SurvivalStart.h"

#include "session/GDK_Settings.h"
#include "session/GDK_SoundController.h"
#include "session/GameManager.h"
#include "session/SceneTransitions.h"

namespace br {
namespace {
void Click() {
    if (GameManager::Instance().IsSFXControllerAvailable())
        GDK_SoundController::Instance()->PlaySingleSFX(SoundType::ButtonPressed);
}
}  // namespace

void SurvivalStart::OnStart() {
    FadeDuration = GDK_Settings::GetFadeDuration();
}

void SurvivalStart::Play() {
    if (StartLoadNextScene) return;
    StartLoadNextScene = true;
    Click();
    GameManager& session = GameManager::Instance();
    // The session fields are filled in before the fade is requested, ready for the scenes that
    // follow.
    session.ChallengeVisit = true;
    session.SessionStartScene = Scenes::LevelSelection;
    // GamePlay here makes the loading screen ask for the gameplay track.
    session.NextSceneToLoad = Scenes::GamePlay;
    FadeAndLoad(Scenes::LoadingScreen, FadeDuration);
}

void SurvivalStart::Back() {
    if (StartLoadNextScene) return;
    StartLoadNextScene = true;
    Click();
    FadeAndLoad(PreviousScene, FadeDuration);
}

}  // namespace br
