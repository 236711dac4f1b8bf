#pragma once
// A gameplay scene for the kit controller's tests: a controller with its panels, a roster of
// characters with control panels, a sound controller with silent clips, and a fader that records
// what it is asked to load instead of loading it.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "levelkit/GDK_GameController.h"
#include "platform/audio/Audio.h"
#include "platform/packages/fader/ScreenFader.h"
#include "support/HeadlessWorld.h"
#include "support/RecordingFader.h"

namespace br {
class GDK_SoundController;
}

namespace br::test {

class GameControllerTest : public ::testing::Test {
protected:
    HeadlessWorld world;
    RecordingFader* fader = nullptr;
    Ref<GDK_GameController> controller;
    Ref<GDK_SoundController> sound;
    std::vector<Ref<GameObject>> characters;

    GameControllerTest();
    // The next launch (fresh session state) on the same data folder, with a new recording fader.
    void Relaunch();
    // The scene: `players` characters, each with a canvas group, and the controller.
    GDK_GameController& Build(int players = 1, bool withSound = true);
    GDK_GameController& c() { return *controller; }
    // Plays of an effect clip so far (0 without a sound controller).
    int EffectPlays(const AudioClip& clip) const;
    AudioSource* Music() const;
};

}  // namespace br::test
