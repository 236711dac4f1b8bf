#include "menus/GDK_LoadingScreen.h"

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/packages/fader/ScreenFader.h"
#include "platform/ui/Ui.h"
#include "session/BuildScenes.h"
#include "session/GDK_Settings.h"
#include "session/GDK_SoundController.h"
#include "session/GameManager.h"

namespace br {
namespace {
GDK_SoundController* Sound() {
    return GameManager::Instance().IsSFXControllerAvailable() ? GDK_SoundController::Instance() : nullptr;
}
}  // namespace

float GDK_LoadingScreen::fill() const {
    if (Image* bar = LoadingBar.get()) return bar->fillAmount;
    return fill_;
}

void GDK_LoadingScreen::SetFill(float value) {
    fill_ = value;
    if (Image* bar = LoadingBar.get()) bar->fillAmount = value;
}

void GDK_LoadingScreen::OnStart() {
    InitializeScene();
    StartRoutine(StartLevelLoad());
}

void GDK_LoadingScreen::InitializeScene() {
    FadeDuration = GDK_Settings::GetFadeDuration();
    SetFill(0);
    // No change while music plays; paused music starts the menu track from its beginning.
    if (GDK_SoundController* sound = Sound()) sound->PlayMusicLoop(SoundType::MenuMusic);
}

Routine GDK_LoadingScreen::StartLevelLoad() {
    co_await WaitForSeconds(DelayTime);
    // Always the gameplay scene, whatever the session names.
    const int gameplay = BuildIndex(BuildScene::MissionGameplay);
    Async = Engine::Get().scenes().LoadSceneAsync(gameplay);
    if (!Async) {
        Log::Error("GDK_LoadingScreen: the gameplay scene (build index " + std::to_string(gameplay) +
                   ") is not in the build; the loading screen stays");
        co_return;
    }
    Async->allowSceneActivation = false;
    // The condition captures only `this` (the routine ends with the component): GCC 12 destroys
    // the captures of a lambda written inside a co_await once too often when the routine is
    // stopped while it waits (see WaitUntil in Routine.h).
    co_await WaitUntil([this] { return !Async || Async->isDone(); });
}

void GDK_LoadingScreen::OnFrame() {
    if (!Async || Async->isDone()) return;
    const float dt = Time::deltaTime();
    float value = fill();
    if (value < 0.8f) {
        SetFill(Mathf::Lerp(value, Async->progress(), dt));
        return;
    }
    if (value < 1.0f) {
        value = Mathf::Lerp(value, 1.0f, 5.0f * dt);
        SetFill(value);
    }
    if (value >= 0.98f && Async->progress() >= 0.9f && !LevelLoadComplete) {
        LevelLoadComplete = true;
        StartRoutine(ActivateLevel());
    }
}

Routine GDK_LoadingScreen::ActivateLevel() {
    if (GameManager::Instance().NextSceneToLoad == Scenes::GamePlay) {
        if (GDK_SoundController* sound = Sound()) sound->PlayMusicLoop(SoundType::GamePlayMusic);
    }
    ScreenFader::Get().Cover(FadeDuration);
    co_await WaitForSeconds(FadeDuration + 0.2f);
    if (Async) Async->allowSceneActivation = true;
    ScreenFader::Get().Uncover(FadeDuration);
}

}  // namespace br
