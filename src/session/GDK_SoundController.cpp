/*
 * Turns a sound kind into a clip on one of two audio sources, one for music and one for effects.
 * OnCreate settles which controller is the shared one that Instance returns. The play, pause and
 * stop methods fetch their source through its Ref on each call and do nothing when that gives
 * null.
 */
#include "session/GDK_SoundController.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/PerEngine.h"

namespace br {
namespace {
using Registered = RegisteredComponent<GDK_SoundController>;
}  // namespace

GDK_SoundController* GDK_SoundController::Instance() {
    return Registered::Get();
}

void GDK_SoundController::OnCreate() {
    // Claim succeeds for the first controller, whose object is then kept across scene loads. A
    // later one ends in DestroyNow, which must stay the last statement because this component goes
    // with its object.
    if (Registered::Claim(this)) {
        Engine::Get().DontDestroyOnLoad(&gameObject());
        return;
    }
    Engine::Get().DestroyNow(&gameObject());
}

void GDK_SoundController::PlayMusicLoop(SoundType soundtype) {
    AudioSource* music = bgAudioSource.get();
    if (!music || music->isPlaying()) return;
    switch (soundtype) {
        case SoundType::MenuMusic:
            // The source may hold a paused track, which the test above lets through; it is stopped
            // before the clip changes.
            music->Stop();
            music->clip = MainMenuClip;
            music->volume = MainMenuVolume;
            music->Play();
            break;
        case SoundType::GamePlayMusic:
            music->Stop();
            music->clip = GamePlayClip;
            music->volume = GamePlayVolume;
            music->Play();
            break;
        default:
            break;
    }
}

void GDK_SoundController::PauseMusicLoop() {
    if (AudioSource* music = bgAudioSource.get()) music->Pause();
}

void GDK_SoundController::UnpauseMusicLoop() {
    if (AudioSource* music = bgAudioSource.get()) music->UnPause();
}

void GDK_SoundController::StopMusicLoop() {
    if (AudioSource* music = bgAudioSource.get()) music->Stop();
}

void GDK_SoundController::PlaySingleSFX(SoundType audioType) {
    AudioSource* sfx = sfxAudioSource.get();
    if (!sfx) return;
    // Only the clip is chosen here; the shared Stop and Play after the switch start it.
    switch (audioType) {
        case SoundType::GameSplash:
            sfx->clip = GameSplash;
            break;
        case SoundType::LevelComplete:
            sfx->clip = LevelComplete;
            break;
        case SoundType::LevelFailed:
            sfx->clip = LevelFailed;
            break;
        case SoundType::ButtonPressed:
            sfx->clip = ButtonPress;
            break;
        case SoundType::CountDown:
            sfx->clip = CountDown;
            break;
        case SoundType::VirtualItemPurchased:
            sfx->clip = VirtualItemPurchase;
            break;
        case SoundType::MenuMusic:
        case SoundType::GamePlayMusic:
            break;
    }
    // Stop first so that a missing clip silences the effect still playing.
    sfx->Stop();
    sfx->Play();
}

}  // namespace br
