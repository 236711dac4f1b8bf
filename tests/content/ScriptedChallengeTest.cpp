// Challenges played from input scripts the way a person plays them, through the build's own
// scenes from the splash: the main menu's buttons, the selection's panels, the brief, keys and
// the mouse in the world, the outcome screen's way back. Each play passes its challenge, finds
// the coins in the save file on disk and reports the time left. BACKROADS_PLAY_TRACE=1 prints
// the scene, the screens up and where the player is twice a second (for writing scripts).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>

#include "content/BuildList.h"
#include "content/ChallengeUi.h"
#include "content/MissionLayout.h"
#include "levelkit/ChallengeDirector.h"
#include "levelkit/GDK_GameController.h"
#include "platform/core/Engine.h"
#include "platform/io/Application.h"
#include "platform/ui/Ui.h"
#include "session/BuildScenes.h"
#include "session/GDK_SoundController.h"
#include "support/HeadlessWorld.h"
#include "support/SaveFileOnDisk.h"
#include "support/ScriptBeside.h"

namespace br {
namespace {

using namespace br::test;
namespace cpath = content::challenge::path;

struct Play {
    const char* name;
    const char* script;
    // The screen the play ends on, back in the selection.
    const char* endsOn;
    int levelUnlocked;
};

bool Shown(const std::string& p) {
    GameObject* g = Engine::Get().FindByPath(p);
    return g && g->activeInHierarchy();
}

ChallengeDirector* Director() {
    GameObject* g = Engine::Get().FindByPath(cpath::kDirector);
    return g ? g->GetComponent<ChallengeDirector>() : nullptr;
}

void Trace(double at) {
    std::printf("%6.1f s  %-22s", at, Engine::Get().scenes().activeName().c_str());
    for (const char* screen :
         {"Canvas/Consent", "Canvas/MainMenu", "Canvas/Missions", "Canvas/Challenges", "Canvas/Survival",
          cpath::kBrief, cpath::kPause, cpath::kComplete, cpath::kGameComplete, cpath::kFailed})
        if (Shown(screen)) std::printf(" [%s]", screen + 7);
    if (ChallengeDirector* d = Director()) {
        if (GameObject* p = Engine::Get().FindByPath(content::mission::path::kPlayer);
            p && p->activeInHierarchy()) {
            const Transform& t = p->transform();
            std::printf("  at (%.1f %.1f) yaw %.0f", t.position().x, t.position().z, t.eulerAngles().y);
        }
        if (GameObject* m = d->currentMarker())
            std::printf("  marker (%.1f %.1f)", m->transform().position().x, m->transform().position().z);
        if (const GDK_GameController* c = d->Controller.get())
            std::printf("  %d s left  '%s'", c->LevelTime,
                        c->Interface.ObjectiveText ? c->Interface.ObjectiveText->text.c_str() : "");
    }
    std::printf("\n");
}

class ScriptedChallenge : public ::testing::TestWithParam<Play> {};

TEST_P(ScriptedChallenge, PassesFromTheMainMenuAndComesBack) {
    const Play& p = GetParam();
    HeadlessWorld world{50};  // one physics step a frame: a tapped key is seen by exactly one
    const ScriptedInput script = PlayScriptBeside(world, __FILE__, p.script);
    ASSERT_TRUE(script.player);
    world.SetBuildList(content::BuildList());
    world.Load(0);

    const bool trace = std::getenv("BACKROADS_PLAY_TRACE") != nullptr;
    std::optional<ChallengeDirector::Outcome> outcome;
    int timeLeft = 0, coinsEarned = 0;
    const int frames = static_cast<int>((script.endTime + 1) * 50);
    for (int f = 0; f < frames && !script.player->finished(); ++f) {
        world.Frame();
        if (trace && f % 25 == 0) Trace(f / 50.0);
        ChallengeDirector* d = Director();
        if (!outcome && d && d->outcome() != ChallengeDirector::Outcome::NotStarted &&
            d->outcome() != ChallengeDirector::Outcome::Playing) {
            outcome = d->outcome();
            timeLeft = d->Controller ? d->Controller->LevelTime : 0;
            coinsEarned = d->coinsEarned();
        }
    }
    EXPECT_EQ(script.player->missedClicks(), 0);
    ASSERT_TRUE(outcome) << p.name << ": no outcome by the end of the script";
    ASSERT_EQ(*outcome, ChallengeDirector::Outcome::Won) << p.name;
    EXPECT_GT(coinsEarned, 0);
    EXPECT_EQ(Engine::Get().scenes().activeIndex(), BuildIndex(BuildScene::MissionLevelSelection));
    EXPECT_TRUE(Shown(p.endsOn));
    // The selection goes on with the menu's track.
    GDK_SoundController* sound = GDK_SoundController::Instance();
    ASSERT_TRUE(sound && sound->bgAudioSource);
    EXPECT_TRUE(sound->bgAudioSource->isPlaying());
    EXPECT_EQ(sound->bgAudioSource->clip, sound->MainMenuClip);

    const auto onDisk = SaveFileOnDisk::Read(world.dataDir(), IntegrityKeyFromResources(Resources::root()));
    ASSERT_TRUE(onDisk);
    EXPECT_TRUE(onDisk->hashVerifies);
    EXPECT_EQ(onDisk->coins, coinsEarned);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(onDisk->text, m, std::regex("\"LevelUnlocked\": ([0-9]+)")));
    EXPECT_EQ(std::stoi(m[1].str()), p.levelUnlocked);

    const std::string left = GDK_GameController::FormatTime(timeLeft / 60, timeLeft % 60);
    std::printf("%s (%s): passed with %s left, %d coins\n", p.name, p.script, left.c_str(), coinsEarned);
    RecordProperty("time_left", left);
}

INSTANTIATE_TEST_SUITE_P(Challenges, ScriptedChallenge,
                         ::testing::Values(Play{"Challenge1", "challenge1.txt", "Canvas/Challenges", 2},
                                           Play{"Survival", "survival.txt", "Canvas/Survival", 1}),
                         [](const ::testing::TestParamInfo<Play>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace br
