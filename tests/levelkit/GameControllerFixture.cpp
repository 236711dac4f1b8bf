/*
 * Builds the scene the gameplay controller tests run on and keeps handles into it. The constructor
 * calls Relaunch, so a test body starts with a new launch and a new recording fader; Build then
 * creates the objects inside the load callback and returns the controller. ScreenFader takes
 * ownership of the fader, while the fixture keeps a raw pointer that Relaunch renews along with
 * it. The sound queries go through `sound` and answer 0 or null when it is empty.
 */
#include "GameControllerFixture.h"

#include "platform/core/GameObject.h"
#include "session/GDK_SoundController.h"

namespace br::test {

GameControllerTest::GameControllerTest() {
    Relaunch();
}

void GameControllerTest::Relaunch() {
    world.Relaunch();
    auto f = std::make_unique<RecordingFader>();
    // Taken before the move below: afterwards `f` is empty and the pointer could no longer be had
    // from it.
    fader = f.get();
    ScreenFader::Install(std::move(f));
}

GDK_GameController& GameControllerTest::Build(int players, bool withSound) {
    world.LoadWith([&](Scene& s) {
        if (withSound) {
            GameObject* obj = s.CreateObject("SoundController");
            auto* music = obj->AddComponent<AudioSource>();
            music->loop = true;
            auto* effects = obj->AddComponent<AudioSource>();
            auto* sc = obj->AddComponent<GDK_SoundController>();
            sc->bgAudioSource = music;
            sc->sfxAudioSource = effects;
            sc->GamePlayClip = MakeSilentClip("GamePlayClip", 20);
            sc->ButtonPress = MakeSilentClip("ButtonPress", 0.2f);
            sc->CountDown = MakeSilentClip("CountDown", 0.2f);
            sound = sc;
        }
        auto* gc = s.CreateObject("GameController")->AddComponent<GDK_GameController>();
        auto panel = [&](const char* name) {
            GameObject* g = s.CreateObject(name);
            return Ref<GameObject>(g);
        };
        GDK::GameController::GamePlayUI& ui = gc->Interface;
        ui.PauseScreen = panel("Pause");
        ui.LevelBrief = panel("Brief");
        ui.SettingsScreen = panel("Settings");
        ui.LevelComplete = panel("Complete");
        ui.LevelFailed = panel("Failed");
        ui.GameComplete = panel("GameComplete");
        ui.RewardsPanel = panel("Rewards");
        ui.ReasonPanel = panel("Reason");
        ui.GameTimer = panel("Timer");
        ui.TimerText = s.CreateObject("TimerText")->AddComponent<Text>();
        ui.BriefingText = s.CreateObject("BriefingText")->AddComponent<Text>();
        ui.ObjectiveText = s.CreateObject("ObjectiveText")->AddComponent<Text>();
        // A test may call Build more than once; without this, index 0 would still mean a character
        // of the earlier scene.
        characters.clear();
        for (int i = 0; i < players; ++i) {
            GameObject* body = s.CreateObject("Character" + std::to_string(i + 1));
            auto* controls = s.CreateObject("Controls" + std::to_string(i + 1))->AddComponent<CanvasGroup>();
            // Players and `characters` grow together, so index i names the same body in both.
            gc->Players.push_back({body, controls});
            characters.emplace_back(body);
        }
        controller = gc;
    });
    return *controller;
}

int GameControllerTest::EffectPlays(const AudioClip& clip) const {
    GDK_SoundController* s = sound.get();
    AudioSource* sfx = s ? s->sfxAudioSource.get() : nullptr;
    // The count belongs to the source, not to the clip: once the source holds another clip, the
    // answer for the earlier one is 0.
    return sfx && sfx->clip == clip ? sfx->playCount() : 0;
}

AudioSource* GameControllerTest::Music() const {
    GDK_SoundController* s = sound.get();
    return s ? s->bgAudioSource.get() : nullptr;
}

}  // namespace br::test
