#include "menus/GDK_SplashScreen.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/packages/analytics/Analytics.h"
#include "session/GDK_Settings.h"
#include "session/GDK_SoundController.h"
#include "session/GameManager.h"
#include "session/SceneTransitions.h"

namespace br {

void GDK_SplashScreen::OnStart() {
    Time::SetTimeScale(1);
    // The first use of the settings asset in the process: this loads it.
    fadeDuration = GDK_Settings::GetFadeDuration();
    GDK_Settings::InitializeMaster();
    Analytics::Get().Initialize();
    StartRoutine(Splash());
}

Routine GDK_SplashScreen::Splash() {
    if (GameManager::Instance().IsSFXControllerAvailable())
        GDK_SoundController::Instance()->PlaySingleSFX(SoundType::GameSplash);
    Log::Info("changingscene1");
    co_await WaitForSeconds(waitDuration);
    Log::Info("changingscene");
    FadeAndLoad(NextScene, fadeDuration);
    // The request returns at once: this line does not wait for the change.
    Log::Info("changed");
}

void GDK_SplashScreen::GetVariables() {
    fadeDuration = GDK_Settings::GetFadeDuration();
}

}  // namespace br
