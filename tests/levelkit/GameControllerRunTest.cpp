// The kit gameplay controller in play: the one-second timer with its countdown and time-up, the
// time bonus, rewards, the pause, settings and brief panels, and the three transitions with their
// latch.
#include <limits>

#include "GameControllerFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/io/Files.h"
#include "session/GDK_SoundController.h"
#include "session/GameManager.h"
#include "session/SaveData.h"
#include "session/SaveLoadManager.h"

namespace br::test {
namespace {

// Compares exactly, without a tolerance, so it suits a colour that is assigned outright and not
// one reached by blending.
bool IsRed(const Color& c) {
    return c.r == 1 && c.g == 0 && c.b == 0 && c.a == 1;
}

class GameControllerRunTest : public GameControllerTest {};

// Each row is one tick from a set state. 16 goes to 15, which turns the text red and beeps once;
// 61 goes to 60, shown as "01:00", with neither. Reaching 0 is no longer part of the countdown:
// level mode loses there, while survival takes one objective off (2 to 1) and plays on. With no
// objective open the time stands still, but the text is still written.
TEST_F(GameControllerRunTest, TimerTickCountsShowsAndWarns) {
    struct Case {
        const char* what;
        GameMode mode;
        int objectives;
        int time;
        int after;
        const char* shown;
        bool red;
        int beeps;
        GameState state;
        int objectivesAfter;
    } cases[] = {
        {"into the countdown", GameMode::LevelMode, 1, 16, 15, "00:15", true, 1, GameState::None, 1},
        {"above the countdown", GameMode::LevelMode, 1, 61, 60, "01:00", false, 0, GameState::None, 1},
        {"time up in level mode", GameMode::LevelMode, 1, 1, 0, "00:00", false, 0, GameState::GameLoose, 1},
        {"time up in survival", GameMode::SurvivalMode, 2, 1, 0, "00:00", false, 0, GameState::None, 1},
        {"survival past zero", GameMode::SurvivalMode, 1, 0, -1, "00:-01", false, 0, GameState::None, 1},
        {"nothing open", GameMode::LevelMode, 0, 30, 30, "00:30", false, 0, GameState::None, 0},
    };
    for (const Case& k : cases) {
        // Each case on its own launch: a later scene's sound controller gives way to the launch's
        // first one, and the fixture would be left without one to count the beeps on.
        Relaunch();
        GDK_GameController& gc = Build();
        GameManager& session = GameManager::Instance();
        session.CurrentGameMode = k.mode;
        session.Objectives = k.objectives;
        session.CurrentGameState = GameState::None;
        gc.LevelTime = k.time;
        // Any colour that is not red will do; it lets the check tell a tick that leaves the colour
        // alone from one that sets it.
        const Color before{0.2f, 0.3f, 0.4f, 1};
        gc.Interface.TimerText->color = before;
        // Called directly in place of the repeating invoke, so exactly one second is counted and
        // no frames need to run.
        gc.GameTimer();
        EXPECT_EQ(gc.LevelTime, k.after) << k.what;
        EXPECT_EQ(gc.Interface.TimerText->text, k.shown) << k.what;
        EXPECT_EQ(gc.currentTime, k.shown) << k.what;
        EXPECT_EQ(IsRed(gc.Interface.TimerText->color), k.red) << k.what;
        EXPECT_EQ(EffectPlays(sound->CountDown), k.beeps) << k.what;
        EXPECT_EQ(session.CurrentGameState, k.state) << k.what;
        EXPECT_EQ(session.Objectives, k.objectivesAfter) << k.what;
    }
}

// Runs the timer beyond its end in both modes. In level mode the ticks give 0, 0, 0, 0; in
// survival they give 0, -1, -1, -1. The time-up work must happen once, or survival would lose a
// second objective and level mode would report the loss again.
TEST_F(GameControllerRunTest, AfterTimeUpLaterTicksChangeNothing) {
    for (GameMode mode : {GameMode::LevelMode, GameMode::SurvivalMode}) {
        Relaunch();
        GDK_GameController& gc = Build();
        GameManager& session = GameManager::Instance();
        session.CurrentGameMode = mode;
        // Chosen so that one objective is still open at the end in both modes. With none open the
        // timer stops for that reason alone, and the hold after time-up would go untested.
        session.Objectives = mode == GameMode::SurvivalMode ? 2 : 1;
        gc.LevelTime = 1;
        world.ClearLog();
        for (int i = 0; i < 4; ++i) gc.GameTimer();
        // Level mode: held at 0 by GameLoose. Survival: one objective done at 0, then one more
        // second to -1, where counting stops.
        EXPECT_EQ(gc.LevelTime, mode == GameMode::LevelMode ? 0 : -1) << ToString(mode);
        EXPECT_EQ(session.Objectives, 1) << ToString(mode);
        // The controller logs this line when the loss is triggered again, so a count of 0 shows
        // that the later ticks stop before reaching it.
        EXPECT_EQ(world.CountLog("Game loose is being called multiple times !"), 0);
    }
}

// Traces 11 to 10 by a tick, 10 to 40 by the bonus and 40 to 39 by the next tick. The text stays
// red at 39 because a tick above the countdown does not put the earlier colour back.
TEST_F(GameControllerRunTest, TimeBonusAddsThirtySecondsAndKeepsTheRed) {
    GDK_GameController& gc = Build();
    GameManager::Instance().Objectives = 1;
    gc.LevelTime = 11;
    gc.GameTimer();
    // An assertion that ends the test: if the text never turned red, the last check would say
    // nothing about keeping it.
    ASSERT_TRUE(IsRed(gc.Interface.TimerText->color));
    gc.IncreaseTime();
    EXPECT_EQ(gc.LevelTime, 40);
    gc.GameTimer();
    EXPECT_EQ(gc.Interface.TimerText->text, "00:39");
    EXPECT_TRUE(IsRed(gc.Interface.TimerText->color));
}

// The coin total is a 32-bit signed number, and adding past its range is undefined in C++, so the
// sum has to be clamped. The rows cover both ends: the maximum less 5 plus 50 stays at the
// maximum, and the minimum plus 5 less 50 stays at the minimum. A currency other than coins leaves
// the 10 as it was.
TEST_F(GameControllerRunTest, RewardsCreditCoinsOnlySaturateAndWriteNothing) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    struct Case {
        CurrencyTypes type;
        std::int32_t before, amount, after;
    } cases[] = {{CurrencyTypes::Other, 10, 50, 10},
                 {CurrencyTypes::Coins, 10, 50, 60},
                 {CurrencyTypes::Coins, kMax - 5, 50, kMax},
                 {CurrencyTypes::Coins, kMax, kMax, kMax},
                 {CurrencyTypes::Coins, kMin + 5, -50, kMin}};
    Build();
    for (const Case& k : cases) {
        SaveData::Instance().UserCoins = k.before;
        // A static call that works on the shared SaveData, which is why the controller returned by
        // Build is not kept.
        GDK_GameController::SaveRewards(k.type, k.amount);
        EXPECT_EQ(SaveData::Instance().UserCoins, k.after) << k.before << " + " << k.amount;
    }
    EXPECT_FALSE(Files::ReadAll(SaveLoadManager::GetFilePath())->find("\"UserCoins\": 60") !=
                 std::string::npos)
        << "coins reach the file with the next save only";
}

// The steps form one run and their order matters: a resume can only be seen to restart the music
// if the step before it paused it. Pause and settings freeze time and silence the music, and their
// counterparts undo both.
TEST_F(GameControllerRunTest, PanelsFreezeAndThawWithTheirSoundsAndMusic) {
    GDK_GameController& gc = Build();
    AudioSource& music = *Music();
    // Music has to be playing first, or the expectation that a pause stops it would hold without
    // the pause doing anything.
    sound->PlayMusicLoop(SoundType::GamePlayMusic);
    ASSERT_TRUE(music.isPlaying());
    GameManager& session = GameManager::Instance();
    struct Step {
        // A pointer to a member function, so that one loop can drive four different operations on
        // the same controller.
        void (GDK_GameController::*op)();
        const char* what;
        float scale;
        GameState state;
        bool musicPlaying;
    } steps[] = {
        {&GDK_GameController::PauseGame, "pause", GDK_GameController::kFrozenTimeScale, GameState::GamePaused,
         false},
        {&GDK_GameController::ResumeGame, "resume", 1, GameState::GameResumed, true},
        {&GDK_GameController::OpenSettings, "settings", GDK_GameController::kFrozenTimeScale,
         GameState::GamePaused, false},
        {&GDK_GameController::CloseSettings, "close settings", 1, GameState::GameResumed, true},
    };
    int clicks = 0;
    for (const Step& k : steps) {
        (gc.*k.op)();
        EXPECT_EQ(Time::timeScale(), k.scale) << k.what;
        EXPECT_EQ(session.CurrentGameState, k.state) << k.what;
        EXPECT_EQ(music.isPlaying(), k.musicPlaying) << k.what;
        // The count runs on over the whole sequence, from 1 after the pause to 4 after closing the
        // settings, so a missing or doubled click shows at the step that caused it.
        EXPECT_EQ(EffectPlays(sound->ButtonPress), ++clicks) << k.what;
    }
    gc.PauseGame();
    EXPECT_TRUE(gc.Interface.PauseScreen->activeSelf());
    gc.ResumeGame();
    EXPECT_FALSE(gc.Interface.PauseScreen->activeSelf());

    // The brief leaves the music alone both ways.
    gc.Levels.resize(1);
    // The smallest level the brief can open on. `currentLevel` counts from 1, so 1 refers to
    // Levels[0].
    gc.Levels[0].Objectives.resize(1);
    gc.currentLevel = 1;
    gc.ObjectiveInstruction();
    EXPECT_TRUE(music.isPlaying());
    gc.HideLevelBrief();
    EXPECT_TRUE(music.isPlaying());
    EXPECT_FALSE(music.isPaused());
}

// The load string is the target scene followed by the fade time. With a loading screen that scene
// is loaded and the real target goes into NextSceneToLoad; without one the target is loaded
// directly. Next at level 3 of 10 raises the session level to 4, while at level 10 of 10 it stays
// at 10 and leads to level selection. Survival has no following level and also goes to level
// selection.
TEST_F(GameControllerRunTest, TransitionsPickTheirTargetAndOnlyTheFirstGoes) {
    struct Case {
        const char* what;
        void (GDK_GameController::*op)();
        GameMode mode;
        bool loadingScreen;
        int current, playable;
        std::string load;
        Scenes nextToLoad;
        int sessionLevelAfter;
    } cases[] = {
        {"next after the last", &GDK_GameController::LoadNextLevel, GameMode::LevelMode, true, 10, 10,
         "LoadingScreen@0.75", Scenes::LevelSelection, 10},
        {"next after level 3", &GDK_GameController::LoadNextLevel, GameMode::LevelMode, true, 3, 10,
         "LoadingScreen@0.75", Scenes::GamePlay, 4},
        {"next directly", &GDK_GameController::LoadNextLevel, GameMode::LevelMode, false, 3, 10,
         "GamePlay@0.75", Scenes::SplashScreen, 4},
        {"next in survival", &GDK_GameController::LoadNextLevel, GameMode::SurvivalMode, false, 3, 10,
         "LevelSelection@0.75", Scenes::SplashScreen, 3},
        {"replay through loading", &GDK_GameController::LoadCurrentLevel, GameMode::LevelMode, true, 3, 10,
         "LoadingScreen@0.75", Scenes::GamePlay, 3},
        {"replay directly", &GDK_GameController::LoadCurrentLevel, GameMode::LevelMode, false, 3, 10,
         "Test@0.75", Scenes::SplashScreen, 3},
        {"back", &GDK_GameController::LoadPreviousLevel, GameMode::LevelMode, true, 3, 10,
         "LoadingScreen@0.75", Scenes::LevelSelection, 3},
        {"back directly", &GDK_GameController::LoadPreviousLevel, GameMode::LevelMode, false, 3, 10,
         "LevelSelection@0.75", Scenes::SplashScreen, 3},
    };
    for (const Case& k : cases) {
        // The latch and the play counts must start anew for each row, since the presses at the end
        // of a row leave the latch closed.
        Relaunch();
        GDK_GameController& gc = Build();
        // Drops whatever was requested up to here, so that the list compared below holds only the
        // load of this transition.
        fader->loads.clear();
        GameManager& session = GameManager::Instance();
        session.CurrentGameMode = k.mode;
        session.CurrentLevel = k.current;
        gc.EnableLoadingScreen = k.loadingScreen;
        gc.PreviousScene = Scenes::LevelSelection;
        gc.NextScene = Scenes::GamePlay;
        // The controller keeps its own level number beside the session's; both are set so that
        // they agree before the press.
        gc.currentLevel = k.current;
        gc.PlayableLevels = k.playable;
        gc.FadeDuration = 0.75f;
        // Gives the transition a running timer to cancel. Without it, the IsInvoking check would
        // pass even if nothing were cancelled.
        gc.InvokeRepeating("GameTimer", 1, 1);
        // These buttons can be pressed while a panel has time frozen, so the transition has to
        // bring the scale back to 1 itself.
        Time::SetTimeScale(GDK_GameController::kFrozenTimeScale);
        (gc.*k.op)();
        EXPECT_EQ(fader->loads, std::vector<std::string>{k.load}) << k.what;
        EXPECT_EQ(session.NextSceneToLoad, k.nextToLoad) << k.what;
        EXPECT_EQ(session.CurrentLevel, k.sessionLevelAfter) << k.what;
        EXPECT_EQ(Time::timeScale(), 1.0f) << k.what;
        EXPECT_FALSE(gc.IsInvoking()) << k.what;
        EXPECT_EQ(EffectPlays(sound->ButtonPress), 1) << k.what;
        if (k.op == &GDK_GameController::LoadNextLevel) {
            EXPECT_EQ(session.SessionStartScene, Scenes::LoadingScreen) << k.what;
        }
        // A second press during the fade, of any of the three, is ignored.
        gc.LoadNextLevel();
        gc.LoadCurrentLevel();
        gc.LoadPreviousLevel();
        EXPECT_EQ(fader->loads.size(), 1u) << k.what;
        // The level is checked again because a repeated next could advance it without loading:
        // from 3 the session must stay at 4 and not reach 5.
        EXPECT_EQ(session.CurrentLevel, k.sessionLevelAfter) << k.what;
    }
}

}  // namespace
}  // namespace br::test
