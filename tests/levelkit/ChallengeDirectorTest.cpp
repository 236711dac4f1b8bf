// The director of a kit level visit: the order of set-up, objectives completed by the world one at
// a time with their markers, the outcome from the session state with rewards by the time taken,
// and a level definition with gaps that still plays.
#include "GameControllerFixture.h"
#include "levelkit/ChallengeDirector.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "session/GameManager.h"
#include "session/SaveData.h"

namespace br::test {
namespace {

using namespace GDK::GameController;

// Play only sets the visit up; the director starts it on the first world.Frame(). Tests use the
// gap between the two to set the current level, the failure reasons or a clean log.
class ChallengeDirectorTest : public GameControllerTest {
protected:
    Ref<ChallengeDirector> director;
    std::vector<Ref<GameObject>> markers, items;
    // Raised by each default objective's OnObjectiveComplete. Play does not reset it, so it counts
    // over the whole test.
    int callbacks = 0;

    // Level 1: reach marker 1, collect two items (marker 2 shows their place), reach marker 3.
    // 30 s; coins 30 up to 10 s taken, 10 up to the limit.
    ChallengeDirector& Play(LevelData level = {}, bool useDefault = true) {
        // With useDefault false the level is played just as it was passed in: no markers or items
        // are made, and the three needs stay empty.
        GDK_GameController& gc = Build();
        Scene& s = world.scene();
        GameObject* spawn = s.CreateObject("Spawn");
        spawn->transform().SetPosition({5, 1, 5});
        markers.clear();
        items.clear();
        // Matched to the objectives by index. Only needs[1] gets items, so the first and third
        // objectives are completed by their markers alone.
        std::vector<ChallengeDirector::ObjectiveNeeds> needs(3);
        if (useDefault) {
            level.LevelName = "Test";
            level.LevelObject = s.CreateObject("Root");
            // Starts switched off so that a test can see the director switch it on.
            level.LevelObject->SetActive(false);
            level.PrimaryPlayer = {1, &spawn->transform()};
            level.EnableTimer = true;
            level.Minutes = 0;
            level.Seconds = 30;
            level.EnableRewards = true;
            // The two ranges meet at 10, and the first one holding the time pays: exactly 10 s
            // earns 30 coins, 12 s earns 10.
            level.LevelRewards = {{CurrencyTypes::Coins, {{{0, 10}, 30}, {{10, 30}, 10}}}};
            for (int i = 0; i < 3; ++i) {
                ObjectivesInfo o;
                o.Instruction = "Objective " + std::to_string(i + 1);
                markers.emplace_back(s.CreateObject("Marker" + std::to_string(i + 1)));
                o.ObjectiveMarker = markers.back();
                o.OnObjectiveComplete.push_back([this] { ++callbacks; });
                level.Objectives.push_back(std::move(o));
            }
            for (int i = 0; i < 2; ++i) {
                items.emplace_back(s.CreateObject("Item" + std::to_string(i)));
                needs[1].Collect.push_back(items.back());
            }
        }
        // The level is copied into the controller, so later changes or checks must go through
        // gc.Levels, not `level`.
        gc.Levels = {level};
        auto* d = s.CreateObject("Director")->AddComponent<ChallengeDirector>();
        d->Controller = &gc;
        // The outer list has one entry per level and the inner one an entry per objective. It is
        // filled before the first frame, when the director starts the visit.
        d->Needs = {needs};
        director = d;
        return *d;
    }
    bool MarkerShown(int i) const { return markers[static_cast<size_t>(i)]->activeSelf(); }
};

TEST_F(ChallengeDirectorTest, StartPlacesThePlayerHidesMarkersButTheFirstAndOpensTheBrief) {
    ChallengeDirector& d = Play();
    // Levels are numbered from 1 here, so this one is gc.Levels[0].
    GameManager::Instance().CurrentLevel = 1;
    world.Frame();
    GDK_GameController& gc = c();
    EXPECT_EQ(d.outcome(), ChallengeDirector::Outcome::Playing);
    EXPECT_EQ(gc.currentLevel, 1);
    EXPECT_EQ(gc.MainPlayer.get(), characters[0].get());
    EXPECT_LT(Vector3::Distance(characters[0]->transform().position(), {5, 1, 5}), 1e-4f);
    EXPECT_TRUE(gc.Levels[0].LevelObject->activeSelf());
    // This is the number of objectives still to do, not the total: it drops to 2 once the first is
    // completed.
    EXPECT_EQ(GameManager::Instance().Objectives, 3);
    EXPECT_TRUE(MarkerShown(0));
    EXPECT_FALSE(MarkerShown(1));
    EXPECT_FALSE(MarkerShown(2));
    EXPECT_EQ(gc.Interface.ObjectiveText->text, "Objective 1");
    EXPECT_TRUE(gc.Interface.LevelBrief->activeSelf());
    EXPECT_EQ(gc.Interface.TimerText->text, "00:30");
    EXPECT_EQ(gc.Players[0].PlayerControls->alpha, 1.0f);

    // Frozen by the brief, the timer holds.
    world.Seconds(3);
    EXPECT_EQ(gc.LevelTime, 30);
    gc.HideLevelBrief();
    // LevelTime holds whole seconds. The extra 0.05 carries the run safely past the second tick,
    // so 30 becomes 28 without hanging on rounding at exactly 2 s.
    ASSERT_TRUE(world.GameSeconds(2.05));
    EXPECT_EQ(gc.LevelTime, 28);
}

TEST_F(ChallengeDirectorTest, ObjectivesAreDoneInOrderByMarkersAndItemsAndTheWinPaysByTime) {
    ChallengeDirector& d = Play();
    world.Frame();
    GDK_GameController& gc = c();
    gc.HideLevelBrief();
    // Only the current objective's marker counts. Reaching a later one early neither completes it
    // nor is remembered.
    d.MarkerReached(*markers[1]);  // not the current one
    EXPECT_EQ(d.objectiveIndex(), 0);
    d.MarkerReached(*markers[0]);
    EXPECT_EQ(d.objectiveIndex(), 1);
    EXPECT_FALSE(MarkerShown(0));
    EXPECT_TRUE(MarkerShown(1));
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(GameManager::Instance().Objectives, 2);
    EXPECT_EQ(gc.Interface.ObjectiveText->text, "Objective 2");
    EXPECT_FALSE(gc.Interface.LevelBrief->activeSelf()) << "the brief comes only before the first";

    d.MarkerReached(*markers[1]);
    EXPECT_EQ(d.objectiveIndex(), 1) << "this one asks for its items";
    // An item counts as collected once it is inactive. The director notices this during its frame,
    // so each change needs a world.Frame() before the check.
    items[0]->SetActive(false);
    world.Frame();
    EXPECT_EQ(d.itemsLeft().size(), 1u);
    EXPECT_EQ(d.objectiveIndex(), 1);
    items[1]->SetActive(false);
    world.Frame();
    EXPECT_EQ(d.objectiveIndex(), 2);

    // Takes the visit past 10 s but well short of the 30 s limit, so the win falls in the second
    // range and pays 10 coins instead of 30.
    ASSERT_TRUE(world.GameSeconds(12));
    d.MarkerReached(*markers[2]);
    // The last marker completes the objective; the outcome is checked after one more frame, in
    // which the director picks the win up from the session state.
    world.Frame();
    EXPECT_EQ(d.outcome(), ChallengeDirector::Outcome::Won);
    EXPECT_EQ(callbacks, 3);
    EXPECT_GT(d.timeTaken(), 10.0f);
    EXPECT_EQ(d.coinsEarned(), 10);
    EXPECT_EQ(SaveData::Instance().UserCoins, 10);
    EXPECT_EQ(SaveData::Instance().LevelUnlocked, 2);
    EXPECT_TRUE(gc.Interface.GameComplete->activeSelf()) << "the only level is the last one";
    const int time = gc.LevelTime;
    world.Seconds(3);
    EXPECT_EQ(gc.LevelTime, time) << "the timer stops with the win";
}

TEST_F(ChallengeDirectorTest, TimeUpAndCatchLoseWithTheirReasons) {
    for (bool caught : {false, true}) {
        // Both losses must begin from a fresh session, or the second pass would meet the outcome
        // and state left by the first.
        Relaunch();
        ChallengeDirector& d = Play();
        // The order matters: the first reason is shown when time runs out and the second for a
        // catch.
        c().Reasons = {{{}, "Time"}, {{}, "Caught"}};
        auto* reason = world.scene().CreateObject("ReasonText")->AddComponent<Text>();
        c().Interface.ReasonText = reason;
        world.Frame();
        c().HideLevelBrief();
        // A catch needs no time to pass, while the other case plays 31 s, one more than the
        // level's limit.
        if (caught)
            d.Caught();
        else
            ASSERT_TRUE(world.GameSeconds(31));
        world.Frame();
        EXPECT_EQ(d.outcome(), ChallengeDirector::Outcome::Lost);
        EXPECT_TRUE(c().Interface.LevelFailed->activeSelf());
        EXPECT_TRUE(c().Interface.ReasonPanel->activeSelf());
        EXPECT_EQ(reason->text, caught ? "Caught" : "Time");
        EXPECT_EQ(SaveData::Instance().LevelUnlocked, 1);
        EXPECT_EQ(SaveData::Instance().UserCoins, 0);
    }
}

TEST_F(ChallengeDirectorTest, ALevelWithGapsIsReportedAndStillPlays) {
    LevelData level;
    level.EnableRewards = true;
    level.EnableTimer = true;
    level.Seconds = 5;
    ChallengeDirector& d = Play(level, false);
    // Clears what the set-up logged, since the check below compares the whole list of errors, in
    // order, with the two expected from the start.
    world.ClearLog();
    world.Frame();
    EXPECT_EQ(world.LogLines(LogLevel::Error),
              (std::vector<std::string>{"No Objectives have been defined in the inspector !",
                                        "No Rewards have been defined in the inspector !"}));
    c().HideLevelBrief();
    // Longer than the level's 5 s, so a timer that did count would have run out and lost the level
    // by now.
    world.Seconds(8);
    EXPECT_EQ(d.outcome(), ChallengeDirector::Outcome::Playing) << "no objective, no end by itself";
    EXPECT_EQ(c().LevelTime, 5) << "nothing open: the timer does not count";
}

TEST_F(ChallengeDirectorTest, RewardIsTheFirstRangeHoldingTheTime) {
    // Both ends of a range belong to it, and where two meet the earlier one wins: 10 pays 30, 10.5
    // and 20 pay 20, and 40 still pays 5. A time outside all of them, such as 41 or -1, pays
    // nothing.
    const RewardData reward{CurrencyTypes::Coins, {{{0, 10}, 30}, {{10, 20}, 20}, {{20, 40}, 5}}};
    struct Case {
        float seconds;
        int amount;
    } cases[] = {{0, 30}, {10, 30}, {10.5f, 20}, {20, 20}, {39, 5}, {40, 5}, {41, 0}, {-1, 0}};
    for (const Case& k : cases)
        EXPECT_EQ(ChallengeDirector::ChooseReward(reward, k.seconds), k.amount) << k.seconds;
}

}  // namespace
}  // namespace br::test
