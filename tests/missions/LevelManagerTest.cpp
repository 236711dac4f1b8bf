/*
 * Plays single levels in a small built scene and checks how the level manager moves between
 * running, passed, failed and waiting for a revive. Build() saves the progress and starts the
 * chosen level, and Step() then advances frames of 0.02 s, so 50 steps make a second. Objects are
 * destroyed at the end of a frame and noticed in the next one, which is why many tests step twice
 * before they look. Save data and advertising are reached through shared instances, so tests set
 * them up before the call that uses them.
 */
#include <optional>

#include <gtest/gtest.h>

#include "MissionFixture.h"
#include "platform/core/Time.h"
#include "platform/packages/ads/Advertising.h"
#include "platform/packages/ads/LocalAdvertising.h"
#include "platform/physics/Collider.h"
#include "session/SaveData.h"
#include "session/SaveLoadManager.h"

namespace br::test {
namespace {

// An input time and the exact text expected for it.
struct TimerCase {
    float seconds;
    const char* shown;
};

// Splitting first would turn 119.7 into 1 minute and 59.7 seconds, shown as 01:60. Rounding first
// gives 120, hence 02:00. Halves go up, so 0.5 shows 00:01, and the minutes grow past two digits
// at 6000 seconds.
TEST(LevelTimerText, TheWholeTimeIsRoundedBeforeItIsSplit) {
    const TimerCase cases[] = {
        {125.0f, "02:05"}, {119.7f, "02:00"}, {119.5f, "02:00"},  {119.4f, "01:59"},
        {120.0f, "02:00"}, {59.5f, "01:00"},  {0.4f, "00:00"},    {0.5f, "00:01"},
        {61.0f, "01:01"},  {600.0f, "10:00"}, {5999.4f, "99:59"}, {6000.0f, "100:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(LevelManager::FormatTimer(c.seconds), c.shown) << c.seconds;
}

using LevelManagerTest = MissionTest;

TEST_F(LevelManagerTest, TutorialLevelStartsWithPanelUpControlsHiddenAndTimerRunning) {
    // The arguments of Lv are the number of checkpoints, the number of pickables, the seconds on
    // the clock and the objective texts. With an empty list the texts are numbered, as in
    // "Objective 0" below.
    Build({Lv(2, 0, 125, {})}, 0);
    EXPECT_TRUE(Level().Level->activeSelf());
    EXPECT_TRUE(tutorialPanel->activeSelf());
    EXPECT_FALSE(playerCanvas->activeSelf());
    EXPECT_FALSE(minimap->activeSelf());
    Step();
    // The clock already runs behind the tutorial panel. The 124.98 seconds left round back to 125,
    // so the text still shows the full time.
    EXPECT_FLOAT_EQ(manager->time, 125.0f - 0.02f);
    EXPECT_EQ(timer->text, "02:05");
    EXPECT_EQ(objective->text, "Objective 0");
    EXPECT_EQ(player->transform().position(), (Vector3{0, 0, 5}));

    manager->Continue();
    EXPECT_FALSE(tutorialPanel->activeSelf());
    EXPECT_TRUE(playerCanvas->activeSelf());
    EXPECT_TRUE(minimap->activeSelf());
}

TEST_F(LevelManagerTest, TheClockTextFollowsTheSecondsAndOutlastsAnotherWrite) {
    Build({Lv(), Lv(1, 0, 2, {})}, 1);
    Step();
    EXPECT_EQ(timer->text, "00:02");
    Step(20);  // 1.58 s left
    EXPECT_EQ(timer->text, "00:02");
    Step(10);  // 1.38 s left
    EXPECT_EQ(timer->text, "00:01");
    // Stands for some other code writing to the label. The second shown has not changed since the
    // last step, so a manager that skipped the write whenever its own number stayed the same would
    // leave this text up.
    timer->text = "elsewhere";
    Step();
    EXPECT_EQ(timer->text, "00:01");
    manager->time += 60;  // more time, as a revive gives
    Step();
    EXPECT_EQ(timer->text, "01:01");
}

TEST_F(LevelManagerTest, OtherLevelsStartWithoutTutorial) {
    Build({Lv(), Lv(1, 0, 60, {})}, 1);
    EXPECT_EQ(manager->CurrentLevel, 1);
    EXPECT_FALSE(tutorialPanel->activeSelf());
    EXPECT_TRUE(playerCanvas->activeSelf());
    EXPECT_FALSE(manager->Levels[0].Level->activeSelf());
    EXPECT_TRUE(manager->Levels[1].Level->activeSelf());
}

// Index 9 does not exist in a scene of two levels. The fallback changes which level is played and
// leaves the rest of the save alone, as the coins set before Build show.
TEST_F(LevelManagerTest, SavedLevelOutsideTheSceneFallsBackToLevelZeroAndKeepsProgress) {
    SaveData::Instance().UserCoins = 77;
    Build({Lv(), Lv()}, 9);
    EXPECT_EQ(manager->CurrentLevel, 0);
    EXPECT_TRUE(world.LogContains("playing level 0"));
    EXPECT_EQ(SaveData::Instance().UserCoins, 77);
    EXPECT_TRUE(manager->Levels[0].Level->activeSelf());
}

// The first step takes the time to -0.02, which must still read 00:00. LevelFailed is set as soon
// as the offer appears, before the player has accepted or declined it.
TEST_F(LevelManagerTest, ZeroTimeOffersReviveOnFirstStep) {
    Build({Lv(), Lv(1, 0, 0, {})}, 1);
    Step();
    EXPECT_EQ(timer->text, "00:00");
    EXPECT_TRUE(revivePanel->activeSelf());
    EXPECT_TRUE(manager->LevelFailed);
    EXPECT_FALSE(playerCanvas->activeSelf());
}

// The text is removed at the same index as its checkpoint, which keeps the two lists in line. With
// index 1 gone, C moves into that place and becomes the active goal, although A is still in the
// list.
TEST_F(LevelManagerTest, DestroyedMiddleCheckpointTakesItsTextAndActivatesTheNext) {
    Build({Lv(), Lv(3, 0, 300, {"A", "B", "C"})}, 1);
    Step();
    world.engine().Destroy(Checkpoint(1, 1));
    Step();  // destroyed at the end of this frame
    Step();  // swept here
    EXPECT_EQ(Level().Checkpoints.size(), 2u);
    EXPECT_EQ(Level().ObjectivesTxt, (std::vector<std::string>{"A", "C"}));
    EXPECT_TRUE(Checkpoint(1, 2)->activeSelf());
    EXPECT_EQ(objective->text, "C");
}

TEST_F(LevelManagerTest, CompletingTheLastCheckpointPassesSavesAndSchedulesOneInterstitial) {
    Build({Lv(), Lv(1, 0, 300, {})}, 1);
    Step();
    world.engine().Destroy(Checkpoint(1, 0));
    Step(2);
    EXPECT_TRUE(manager->LevelPassed);
    EXPECT_TRUE(passedPanel->activeSelf());
    EXPECT_TRUE(passedSound->activeSelf());
    EXPECT_FALSE(playerCanvas->activeSelf());
    // Passing level 1 unlocks the entry after it, index 2.
    EXPECT_TRUE(SaveData::Instance().Levels[2]);
    EXPECT_TRUE(manager->IsInvoking("showAds"));
    EXPECT_FALSE(Advertising::Get().fullScreenAdShown());
    world.Seconds(1.0f);
    EXPECT_TRUE(Advertising::Get().fullScreenAdShown());

    // The saved file carries the unlock.
    SaveData::ClearInstance();
    SaveLoadManager::LoadGame();
    EXPECT_TRUE(SaveData::Instance().Levels[2]);
}

// Level 4 is the last of five, so the next index, 5, lies outside the list, which must not grow.
// The log is cleared first because Build saves as well, and its message would satisfy the check on
// its own.
TEST_F(LevelManagerTest, PassingTheLastLevelUnlocksNothingButStillSaves) {
    Build({Lv(), Lv(), Lv(), Lv(), Lv(1, 0, 300, {})}, 4);
    Step();
    world.ClearLog();
    world.engine().Destroy(Checkpoint(4, 0));
    Step(2);
    EXPECT_TRUE(manager->LevelPassed);
    EXPECT_EQ(SaveData::Instance().Levels.size(), 5u);
    EXPECT_TRUE(world.LogContains("Saving Contents"));
    EXPECT_TRUE(manager->IsInvoking("showAds"));
}

// The saved list is one entry short. If there were five missions, it would hold four, the player
// would pass index 3, and the unlock would go to index 4, which the list does not have yet. It
// must grow to take it.
TEST_F(LevelManagerTest, APlayerOfABuildWithOneMissionFewerUnlocksTheNewOneByPassingTheirLast) {
    SaveData::Instance().Levels.assign(kMissionCount - 1, true);  // saved by Build below
    std::vector<LevelSetup> levels(kMissionCount, Lv());
    Build(levels, kMissionCount - 2);
    Step();
    world.engine().Destroy(Checkpoint(kMissionCount - 2, 0));
    Step(2);
    ASSERT_TRUE(manager->LevelPassed);
    SaveData::ClearInstance();
    SaveLoadManager::LoadGame();
    EXPECT_EQ(SaveData::Instance().Levels, std::vector<bool>(kMissionCount, true));
}

// Marking the area as reached closes the first checkpoint while pickables are left. An inactive
// pickable counts as collected and is dropped from the list; once the list is empty, the
// checkpoint opens and the mark is cleared.
TEST_F(LevelManagerTest, MissionAreaHoldsTheCheckpointClosedUntilThePickablesAreGone) {
    Build({Lv(), Lv(1, 2, 300, {})}, 1);
    Step();
    Level().ReachedMissionArea = true;
    Step();
    EXPECT_FALSE(FirstCheckpointOpen());
    Pickable(1, 0)->SetActive(false);
    Step();
    EXPECT_FALSE(FirstCheckpointOpen());
    EXPECT_EQ(Level().Pickables.size(), 1u);
    Pickable(1, 1)->SetActive(false);
    Step();
    EXPECT_TRUE(FirstCheckpointOpen());
    EXPECT_FALSE(Level().ReachedMissionArea);
}

// Removing index 0 shifts the second pickable into its place, but the pass goes on at index 1 and
// so misses it until the next step. Tests that switch off several neighbours at once have to allow
// for the extra steps.
TEST_F(LevelManagerTest, PruningLooksAtAMovedEntryOnlyInTheNextStep) {
    Build({Lv(), Lv(1, 3, 300, {})}, 1);
    Step();
    Pickable(1, 0)->SetActive(false);
    Pickable(1, 1)->SetActive(false);
    Step();
    EXPECT_EQ(Level().Pickables.size(), 2u);  // the second moved into the freed place
    Step();
    EXPECT_EQ(Level().Pickables.size(), 1u);
}

TEST_F(LevelManagerTest, HalfCollectionRuleOpensLevelFourOnceAtExactlyFive) {
    Build({Lv(), Lv(), Lv(), Lv(), Lv(1, 10, 300, {})}, 4);
    Step();
    Level().ReachedMissionArea = true;
    for (int i = 0; i < 4; ++i) Pickable(4, i)->SetActive(false);
    // Four neighbours need three steps to go, since each pass skips the entry that moves up: 10,
    // then 8, 7 and 6. The fourth step is to spare.
    Step(4);
    EXPECT_EQ(Level().Pickables.size(), 6u);
    EXPECT_FALSE(FirstCheckpointOpen());
    Pickable(4, 4)->SetActive(false);
    Step();
    EXPECT_TRUE(manager->collectdHalf);
    EXPECT_TRUE(FirstCheckpointOpen());
    EXPECT_FALSE(Level().ReachedMissionArea);

    // Once fired it stays fired: a new mark closes the checkpoint again.
    Level().ReachedMissionArea = true;
    Step();
    EXPECT_FALSE(FirstCheckpointOpen());
}

// One pass drops indices 0, 2 and 4 and skips the ones that move up, leaving 7. The rule looks at
// the length of the list, not at how many pickables are inactive, so six collected do not fire it
// here.
TEST_F(LevelManagerTest, HalfCollectionRuleNeedsExactlyFive) {
    Build({Lv(), Lv(), Lv(), Lv(), Lv(1, 10, 300, {})}, 4);
    Step();
    Level().ReachedMissionArea = true;
    for (int i = 0; i < 6; ++i) Pickable(4, i)->SetActive(false);  // six in one step: 10 -> 7 -> 5
    Step();
    EXPECT_EQ(Level().Pickables.size(), 7u);
    EXPECT_FALSE(manager->collectdHalf);
}

TEST_F(LevelManagerTest, SellItemsNeedsTheWholeInventory) {
    Build({Lv(), Lv(1, 2, 300, {})}, 1);
    Step();
    sellPanel->SetActive(true);
    // Closed by hand, as no mission area is marked in this test. No step runs between the two
    // sales, so the level still lists both pickables and an inventory of one is not enough.
    Level().Checkpoints.front()->GetComponent<BoxCollider>()->SetEnabled(false);
    inventory->items.push_back(Pickable(1, 0));
    manager->SellItems();
    EXPECT_TRUE(sellPanel->activeSelf());
    EXPECT_FALSE(FirstCheckpointOpen());
    inventory->items.push_back(Pickable(1, 1));
    manager->SellItems();
    EXPECT_FALSE(sellPanel->activeSelf());
    EXPECT_TRUE(FirstCheckpointOpen());
}

TEST_F(LevelManagerTest, APassedLevelStopsItsTimerAndCannotBeFailed) {
    Build({Lv(), Lv(1, 0, 1, {})}, 1);
    Step();
    world.engine().Destroy(Checkpoint(1, 0));
    Step(2);
    ASSERT_TRUE(manager->LevelPassed);
    const float left = manager->time;
    const std::string shown = timer->text;
    // Six seconds would outlast both the second on the clock and the five-second revive countdown,
    // so a timer still running after the pass would have ended in a failure by now.
    Step(6 * 50);
    EXPECT_FLOAT_EQ(manager->time, left);
    EXPECT_EQ(timer->text, shown);
    EXPECT_FALSE(revivePanel->activeSelf());
    EXPECT_FALSE(manager->LevelFailed);
    manager->levelFailed();  // the watcher's call
    EXPECT_FALSE(failedPanel->activeSelf());
    EXPECT_FALSE(failedSound->activeSelf());
    EXPECT_TRUE(passedPanel->activeSelf());
}

// Fifty steps of 0.02 use up the one second exactly. In the last step the clock runs out and makes
// the offer before the missing checkpoint is noticed, so the pass has to take the offer back, or
// its countdown would later fail a level that was passed.
TEST_F(LevelManagerTest, APassInTheStepThatRunsOutOfTimeWithdrawsTheOffer) {
    Build({Lv(), Lv(1, 0, 1, {})}, 1);
    Step(48);
    world.engine().Destroy(Checkpoint(1, 0));
    Step(2);  // destroyed at the end of step 49; step 50 runs out of time and passes
    ASSERT_TRUE(manager->LevelPassed);
    EXPECT_FALSE(revivePanel->activeSelf());
    Step(6 * 50);
    EXPECT_FALSE(failedPanel->activeSelf());
    EXPECT_TRUE(passedPanel->activeSelf());
}

// A video that is not completed ends the offer as the countdown would, whether the player closed
// it while the countdown ran, it reported a skip after the countdown had expired, or it could not be
// shown at all.
struct UncompletedVideoCase {
    const char* name;
    // Without a value no result is scripted, and the video is ended by the test closing it.
    std::optional<RewardedResult> outcome;
    int closeByPlayerAfterSteps;  // < 0: the video closes by itself
};

class UncompletedVideo : public MissionTest, public ::testing::WithParamInterface<UncompletedVideoCase> {};

TEST_P(UncompletedVideo, EndsTheOfferWithTheFailedPanel) {
    Build({Lv(), Lv(1, 0, 0, {})}, 1);
    Step();
    ASSERT_TRUE(revivePanel->activeSelf());
    // The reference cast throws if another advertising backend is in place, so the test stops here
    // instead of scripting the wrong object.
    auto& ads = dynamic_cast<LocalAdvertising&>(Advertising::Get());
    ads.SetRewardedOutcome(GetParam().outcome);
    manager->Revive();
    if (GetParam().closeByPlayerAfterSteps >= 0) {
        // Ten steps are 0.2 s, well inside the five-second countdown, so a failed panel after the
        // close comes from the video's result and not from the time running out.
        Step(GetParam().closeByPlayerAfterSteps);
        EXPECT_FALSE(failedPanel->activeSelf());
        ASSERT_TRUE(ads.CloseFullScreenAd());
    }
    ASSERT_TRUE(world.RunUntil([&] { return failedPanel->activeSelf(); }, 60.0f));
    EXPECT_TRUE(world.LogContains(" -> Completed False"));
    EXPECT_FALSE(revivePanel->activeSelf());
    EXPECT_FALSE(manager->check);
    EXPECT_TRUE(failedSound->activeSelf());
    EXPECT_EQ(timer->text, "00:00");
    EXPECT_TRUE(manager->IsInvoking("showAds"));
}

INSTANTIATE_TEST_SUITE_P(LevelManagerTest, UncompletedVideo,
                         ::testing::Values(UncompletedVideoCase{"ClosedEarly", std::nullopt, 10},
                                           UncompletedVideoCase{"SkippedAfterTheCountdown",
                                                                RewardedResult::Skipped, -1},
                                           UncompletedVideoCase{"NotShown", RewardedResult::Failed, -1}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(LevelManagerTest, DecliningTheReviveFails) {
    Build({Lv(), Lv(1, 0, 1, {})}, 1);
    // Fifty steps use up the second; one more makes sure that the offer is there even if the float
    // subtractions leave a tiny remainder.
    Step(51);
    ASSERT_TRUE(revivePanel->activeSelf());
    manager->CloseReviveMe();
    EXPECT_FALSE(revivePanel->activeSelf());
    EXPECT_TRUE(failedPanel->activeSelf());
    EXPECT_TRUE(failedSound->activeSelf());
    EXPECT_FALSE(SaveData::Instance().Levels[2]);
}

TEST_F(LevelManagerTest, CountdownShowsWholeSecondsAndFailsAtZero) {
    Build({Lv(), Lv(1, 0, 0, {})}, 1);
    Step();  // offer made
    Step();  // countdown runs from the next step
    EXPECT_EQ(reviveText->text, "5");
    // 26 countdown steps have run by now, or 0.52 s of the five.
    Step(25);
    EXPECT_EQ(reviveText->text, "4");  // 4.48 rounds to 4
    Step(5 * 50);
    EXPECT_TRUE(failedPanel->activeSelf());
    EXPECT_FALSE(revivePanel->activeSelf());
}

// The tolerance on the time allows for steps that ran after it was restored. The countdown is back
// at 5, ready for another offer. The `check` flag is still set at that moment and is cleared
// later, together with LevelFailed, so code that reads either must expect them to outlast the
// return to play.
TEST_F(LevelManagerTest, CompletedReviveRestoresTimeAndClearsTheFlagsTwoSecondsLater) {
    Build({Lv(), Lv(1, 0, 0, {})}, 1);
    Step();
    auto& ads = dynamic_cast<LocalAdvertising&>(Advertising::Get());
    ads.SetRewardedOutcome(RewardedResult::Completed);
    manager->Revive();
    EXPECT_TRUE(manager->check);
    ASSERT_TRUE(world.RunUntil([&] { return manager->time > 100.0f; }, 10.0f));
    EXPECT_NEAR(manager->time, 120.0f, 0.1f);
    EXPECT_FALSE(revivePanel->activeSelf());
    EXPECT_FLOAT_EQ(manager->reviveTime, 5.0f);
    EXPECT_TRUE(playerCanvas->activeSelf());
    EXPECT_TRUE(world.LogContains("Closed rewarded from: "));
    EXPECT_TRUE(world.LogContains(" -> Completed True"));
    EXPECT_TRUE(manager->check);
    world.Seconds(2.1f);
    EXPECT_FALSE(manager->check);
    EXPECT_FALSE(manager->LevelFailed);
    EXPECT_FALSE(failedPanel->activeSelf());
}

// CompleteMethod is called directly, with no step after it, so the time is exactly 120. The
// on-foot canvas was hidden by the offer and must not come back while the player sits in a car.
TEST_F(LevelManagerTest, CompletedReviveWhileDrivingKeepsOnFootControlsHidden) {
    Build({Lv(), Lv(1, 0, 0, {})}, 1);
    Step();
    getter->inCar = true;
    manager->CompleteMethod(true, "HouseAds");
    EXPECT_FALSE(playerCanvas->activeSelf());
    EXPECT_FLOAT_EQ(manager->time, 120.0f);
}

// The pending video holds back the failure, since its result may still arrive after the five
// seconds. If it is a completion, it restores the time without bringing the offer back.
TEST_F(LevelManagerTest, ReviveCompletedAfterTheCountdownExpiredStillRestoresTime) {
    Build({Lv(), Lv(1, 0, 0, {})}, 1);
    Step();
    manager->Revive();  // check set: expiry hides the panel without failing
    Step(6 * 50);
    EXPECT_FALSE(revivePanel->activeSelf());
    EXPECT_FALSE(failedPanel->activeSelf());
    manager->CompleteMethod(true, "HouseAds");
    EXPECT_FLOAT_EQ(manager->time, 120.0f);
    EXPECT_FALSE(revivePanel->activeSelf());
}

// Failing twice is not filtered here: each call schedules its own ad. A caller that may report the
// same failure repeatedly has to latch it itself, as the watcher does with catchReported.
TEST_F(LevelManagerTest, TwoFailuresScheduleTwoInterstitials) {
    Build({Lv(), Lv()}, 1);
    Step();
    manager->levelFailed();
    manager->levelFailed();
    world.Seconds(1.1f);
    // Both calls came due: one ad went up, the second request found it on screen.
    EXPECT_EQ(world.CountLog("Advertising: interstitial shown (Non-personalised ad)") +
                  world.CountLog("Advertising: interstitial shown (Personalised ad)"),
              1);
    EXPECT_EQ(world.CountLog("Advertising: an ad is already on screen; interstitial not shown"), 1);
}

// Pausing sets the global time scale to 0. Frames go on running, but the time they pass to the
// clock is zero, so a hundred steps leave it unchanged.
TEST_F(LevelManagerTest, PauseFreezesTimerAndResumeRestoresControls) {
    Build({Lv(), Lv(1, 0, 100, {})}, 1);
    Step();
    manager->GamePaused();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(pausePanel->activeSelf());
    EXPECT_FALSE(playerCanvas->activeSelf());
    float t = manager->time;
    Step(100);
    EXPECT_FLOAT_EQ(manager->time, t);
    manager->GameResume();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(playerCanvas->activeSelf());
    EXPECT_FALSE(pausePanel->activeSelf());
}

}  // namespace
}  // namespace br::test
