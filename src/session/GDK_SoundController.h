#pragma once
// Plays the game's background music and its short effects by kind. A component on a scene object
// that survives scene loads: the first controller created in the engine (the run) becomes
// Instance(), and a later copy destroys its whole object at once, so every scene may carry one
// without doubling the sound. Main thread only; callers check
// GameManager::IsSFXControllerAvailable() first.
//
// Music never switches tracks while a track is playing (a paused track counts as not playing).
#include "platform/audio/Audio.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "session/SessionTypes.h"

namespace br {

class GDK_SoundController : public Component {
public:
    Ref<AudioSource> bgAudioSource;   // music
    Ref<AudioSource> sfxAudioSource;  // effects, one at a time
    AudioClip GamePlayClip;
    AudioClip MainMenuClip;
    AudioClip GameSplash;
    AudioClip LevelComplete;
    AudioClip LevelFailed;
    AudioClip ButtonPress;
    AudioClip CountDown;
    AudioClip VirtualItemPurchase;
    float MainMenuVolume = 1;  // 0..1, given to the music source with the menu track
    float GamePlayVolume = 1;  // 0..1, given to the music source with the gameplay track

    // The singleton; null before the first controller was created and after its object is gone.
    static GDK_SoundController* Instance();

    void OnCreate() override;

    // Starts the menu or gameplay track, unless the music source is playing. Other kinds: nothing.
    void PlayMusicLoop(SoundType soundtype);
    // Pauses the music, keeping its position.
    void PauseMusicLoop();
    // Continues paused music from its position; nothing if it is not paused.
    void UnpauseMusicLoop();
    void StopMusicLoop();
    // Plays the effect of this kind from the start on the effect source, cutting off the one still
    // playing. The music kinds choose no clip: the effect source replays its current clip.
    void PlaySingleSFX(SoundType audioType);
};

}  // namespace br
