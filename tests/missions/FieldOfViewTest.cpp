// The watcher: its view cone, line of sight, patrol pauses and draws, and the catch.
#include <gtest/gtest.h>

#include "MissionFixture.h"
#include "missions/FieldOfView.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/navigation/NavMesh.h"
#include "platform/physics/navigation/NavMeshAgent.h"
#include "support/TestHelpers.h"

namespace br::test {
namespace {

// These are layer numbers, while the watcher's masks hold one bit per layer, so Make() shifts
// them: layer 10 becomes 1u << 10 = 1024. kOtherLayer is in neither mask, so a collider moved
// there is neither seen nor able to block a view.
constexpr int kTargetLayer = 10;
constexpr int kObstacleLayer = 9;
constexpr int kOtherLayer = 4;

// Counts requests, not ads that appeared. A request made while an ad is on screen leaves only the
// third message, so leaving that line out would let a repeated request go unnoticed.
int InterstitialRequests(const HeadlessWorld& w) {
    return w.CountLog("Advertising: interstitial shown (Non-personalised ad)") +
           w.CountLog("Advertising: interstitial shown (Personalised ad)") +
           w.CountLog("Advertising: an ad is already on screen; interstitial not shown");
}

// A mission scene with a level manager (level 1 is played) and a watcher at the origin facing +z
// with a 90 degree cone of radius 10, seeing layer 10 and blocked by layer 9. Without `withAgent`
// it has no navigation agent and stays where it is put.
class FieldOfViewTest : public MissionTest {
protected:
    FieldOfView* fov = nullptr;
    Animator* anim = nullptr;
    // Stays null unless Make(true) runs. Without an agent the watcher keeps its place, so tests
    // can rely on exact distances and angles.
    NavMeshAgent* agent = nullptr;
    GameObject* watcher = nullptr;
    ScriptedDraws draws;

    // Must run before the other helpers, which use `fov` and the scene. It can be called again in
    // the same test to start over with fresh components and panels.
    void Make(bool withAgent = false) {
        Build({Lv(), Lv()}, 1);
        Step();  // the manager has placed the player at the level's start
        if (withAgent) {
            GameObject* ground = CreateObject("Ground");
            // The box is 1 high and centred at y = -0.5, so its top lies at y = 0, the height at
            // which the watcher stands. It reaches 30 units each way, enough for the goals the
            // tests set.
            ground->transform().SetPosition({0, -0.5f, 0});
            ground->AddComponent<BoxCollider>(Vector3{60, 1, 60});
            ground->AddComponent<NavMeshStatic>();
            EXPECT_TRUE(NavMesh::Build());
        }
        watcher = CreateObject("Watcher");
        anim = watcher->AddComponent<Animator>();
        if (withAgent) agent = watcher->AddComponent<NavMeshAgent>();
        fov = watcher->AddComponent<FieldOfView>();
        fov->agent = agent;
        fov->Player = player;
        fov->LevelManager = manager;
        fov->viewRadius = 10;
        fov->viewAngle = 90;
        fov->targetMask = 1u << kTargetLayer;
        fov->obstacleMask = 1u << kObstacleLayer;
    }
    // Appends to the watcher's list, so the order of the calls fixes the indices that
    // CurrentWaypoint and the scripted draws refer to.
    GameObject* Waypoint(Vector3 at) {
        GameObject* w = CreateObject("Waypoint" + std::to_string(fov->Waypoints.size()));
        w->transform().SetPosition(at);
        fov->Waypoints.emplace_back(w);
        return w;
    }
    GameObject* Target(const std::string& name, Vector3 at, int layer = kTargetLayer) {
        GameObject* t = CreateObject(name);
        t->SetLayer(layer);
        t->transform().SetPosition(at);
        // The collider is what the search finds, so its radius counts towards the range: centred
        // 10.2 away it begins at 9.95 and is inside a radius of 10, while at 10.4 it begins at
        // 10.15 and is outside.
        t->AddComponent<SphereCollider>(0.25f);
        return t;
    }
    GameObject* Wall(Vector3 at, Vector3 size, int layer = kObstacleLayer) {
        GameObject* w = CreateObject("Wall");
        w->SetLayer(layer);
        w->transform().SetPosition(at);
        w->AddComponent<BoxCollider>(size);
        return w;
    }
    // One frame with the colliders where they stand now; true if `t` was seen in it.
    bool SeenInOneFrame(GameObject* t) {
        // Tests move objects through their transforms just before calling this, so the colliders
        // must be brought up to date before the frame looks for them.
        Physics::SyncTransforms();
        Step();
        // The list holds transforms, not game objects, hence the comparison with the address of
        // the target's transform.
        for (auto& v : fov->visibleTargets)
            if (v.get() == &t->transform()) return true;
        return false;
    }
};

TEST_F(FieldOfViewTest, SeesInsideTheConeOnlyStrictlyWithinHalfTheAngle) {
    Make();
    Waypoint({0, 0, 0});
    struct Case {
        const char* what;
        Vector3 at;
        bool seen;
    };
    // Sideways offset at depth 5 for an angle of 44.9 degrees, about 4.983. The edge cases use an
    // offset equal to the depth, which is exactly 45 degrees and must not be seen.
    const float in = 5 * std::tan(44.9f * Mathf::Deg2Rad);
    const Case cases[] = {
        {"straight ahead", {0, 0, 5}, true},
        {"exactly at half the angle, to the side", {5, 0, 5}, false},
        {"exactly at half the angle, on the other side", {-3, 0, 3}, false},
        {"just inside half the angle", {in, 0, 5}, true},
        {"exactly at half the angle, above", {0, 5, 5}, false},
        {"just inside half the angle, above", {0, in, 5}, true},
        {"below, far off the facing", {0, -6, 2}, false},
        {"behind", {0, 0, -5}, false},
        {"at the edge of the sphere (its collider reaches in)", {0, 0, 10.2f}, true},
        {"beyond the sphere", {0, 0, 10.4f}, false},
    };
    GameObject* t = Target("Target", {0, 0, 5});
    for (const Case& c : cases) {
        // A sighting sets this flag and losing sight does not clear it, so without the reset one
        // seen case would make the later unseen ones fail.
        fov->PlayerFound = false;
        t->transform().SetPosition(c.at);
        EXPECT_EQ(SeenInOneFrame(t), c.seen) << c.what;
        EXPECT_EQ(fov->PlayerFound, c.seen) << c.what;
    }
    // A collider on a layer outside the target mask is never seen.
    fov->PlayerFound = false;
    t->SetLayer(kOtherLayer);
    t->transform().SetPosition({0, 0, 5});
    EXPECT_FALSE(SeenInOneFrame(t));
    EXPECT_TRUE(fov->visibleTargets.empty());
}

// A yaw of 90 degrees turns +z to +x. East is then straight ahead and North is 90 degrees off,
// past the limit of 45, though both are well within the radius. A cone fixed to the world's axes
// would list North instead.
TEST_F(FieldOfViewTest, TheConeTurnsWithTheWatcher) {
    Make();
    Waypoint({0, 0, 0});
    watcher->transform().SetEulerAngles({0, 90, 0});
    GameObject* east = Target("East", {6, 0, 0});
    GameObject* north = Target("North", {0, 0, 6});
    Physics::SyncTransforms();
    Step();
    ASSERT_EQ(fov->visibleTargets.size(), 1u);
    EXPECT_EQ(fov->visibleTargets[0].get(), &east->transform());
    (void)north;
}

TEST_F(FieldOfViewTest, ObstaclesOnTheObstacleLayersBlockTheLineOfSight) {
    Make();
    Waypoint({0, 0, 0});
    GameObject* t = Target("Target", {0, 0, 8});
    // The wall spans z = 3.75 to 4.25, between the watcher and the target at 8. When it is moved
    // to z = 9 its near face is at 8.75, which checks that the line of sight ends at the target
    // and not at the view radius.
    GameObject* wall = Wall({0, 0, 4}, {4, 3, 0.5f});
    EXPECT_FALSE(SeenInOneFrame(t));
    Step(20);
    EXPECT_FALSE(fov->PlayerFound);
    EXPECT_FALSE(anim->GetBool("Runing"));

    // The same wall on another layer is no obstacle; a wall behind the target does not count.
    wall->SetLayer(kOtherLayer);
    EXPECT_TRUE(SeenInOneFrame(t));
    fov->PlayerFound = false;
    wall->SetLayer(kObstacleLayer);
    wall->transform().SetPosition({0, 0, 9});
    EXPECT_TRUE(SeenInOneFrame(t));
    // PlayerFound was cleared between the two sightings, so no chasing frame has run yet: the
    // sighting itself sets this flag.
    EXPECT_TRUE(anim->GetBool("Runing"));
}

TEST_F(FieldOfViewTest, EveryVisibleTargetIsListedButTheChaseIsForThePlayer) {
    Make(true);
    Waypoint({0, 0, -10});
    // About 21 units away and behind the watcher, so the player cannot be what is seen. The
    // decoys, roughly 10 degrees off the facing, start the chase, yet the destination checked
    // below is the player's place.
    player->transform().SetPosition({-15, 1, -15});
    GameObject* a = Target("DecoyA", {1, 0.5f, 6});
    GameObject* b = Target("DecoyB", {-1, 0.5f, 6});
    Physics::SyncTransforms();
    Step();
    EXPECT_EQ(fov->visibleTargets.size(), 2u);
    EXPECT_TRUE(fov->PlayerFound);
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed_f"), 0.3f);  // the chase starts next frame
    Step();
    EXPECT_FLOAT_EQ(agent->speed, FieldOfView::kChaseSpeed);
    EXPECT_NEAR(agent->destination().x, -15, 0.6f);
    EXPECT_NEAR(agent->destination().z, -15, 0.6f);
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed_f"), 0.55f);
    EXPECT_TRUE(anim->GetBool("Runing"));
    // Seeing nothing any more does not end the chase.
    Destroy(a);
    Destroy(b);
    Step(50);
    EXPECT_TRUE(fov->PlayerFound);
    EXPECT_TRUE(fov->visibleTargets.empty());
    // The distance was 15 * sqrt(2), about 21.2, at the start. Less than 20 after the decoys are
    // gone shows that the watcher is still closing in.
    EXPECT_LT(Vector3::Distance(watcher->transform().position(), {-15, 0, -15}), 20.0f);
}

// With no agent the watcher stays at the origin, so `away` is the exact distance. Setting
// PlayerFound by hand enters the chase directly, where the reach is tested. Each case needs its
// own scene because the failed panel and catchReported stay set after a catch.
TEST_F(FieldOfViewTest, CatchesThePlayerWithinTwoUnitsInclusive) {
    struct Case {
        float away;
        bool caught;
    };
    for (Case c : {Case{2.0f, true}, Case{2.01f, false}, Case{0.5f, true}}) {
        SCOPED_TRACE(c.away);
        Make();  // a fresh scene for each case
        Waypoint({0, 0, 0});
        fov->PlayerFound = true;
        player->transform().SetPosition({0, 0, -c.away});  // behind it: no sighting needed
        Step();
        EXPECT_EQ(failedPanel->activeSelf(), c.caught);
        EXPECT_EQ(fov->catchReported, c.caught);
    }
}

TEST_F(FieldOfViewTest, ACatchIsReportedOnceHoweverLongThePlayerStaysWithinReach) {
    Make(true);
    Waypoint({0, 0, -10});
    player->transform().SetPosition({0, 1, 6});
    player->AddComponent<CapsuleCollider>(0.4f, 1.8f)->SetTrigger(true);
    // The layer and the collider together make the player visible. Being a trigger does not hide
    // it from the search.
    player->SetLayer(kTargetLayer);
    Physics::SyncTransforms();
    // Seen, chased and caught; then it stays within reach for five seconds.
    ASSERT_TRUE(world.RunUntil([&] { return fov->catchReported; }, 5));
    EXPECT_TRUE(failedPanel->activeSelf());
    world.Seconds(5);
    // Confirms that the player is still within reach after the five seconds. Otherwise the single
    // request counted next would prove nothing: each failure reported to the level manager
    // schedules an interstitial of its own, so a report per frame would show as further requests.
    EXPECT_LE(Vector3::Distance(watcher->transform().position(), player->transform().position()), 2.0f);
    EXPECT_EQ(InterstitialRequests(world), 1);
    // The chase itself goes on as before.
    EXPECT_FLOAT_EQ(agent->speed, FieldOfView::kChaseSpeed);
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed_f"), 0.55f);
}

// Each case starts a new pause at waypoint 0, half a unit away, with the latch cleared by hand.
// The pause lasts two game seconds, so nothing has changed after 1.9 and the draw is done after
// 2.05. A draw equal to the current index is repeated once, and the second result stands whatever
// it is.
TEST_F(FieldOfViewTest, PausesAtAWaypointThenDrawsTheNextOneAtMostTwice) {
    struct Case {
        std::vector<int> draws;
        int next;
        int drawn;
    };
    const Case cases[] = {
        {{2}, 2, 1},     // a different waypoint: kept at once
        {{0, 1}, 1, 2},  // the same one: drawn again
        {{0, 0}, 0, 2},  // the same twice: kept
    };
    Make();
    GameObject* w0 = Waypoint({0, 0, 0.5f});
    Waypoint({0, 0, 20});
    Waypoint({20, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        fov->CurrentWaypoint = 0;
        fov->oneTime = false;
        watcher->transform().SetPosition(w0->transform().position() + Vector3{0, 0, -0.5f});
        draws.next.assign(c.draws.begin(), c.draws.end());
        // The count runs on through the whole test, so it is set back to measure this case's draws
        // alone.
        draws.calls = 0;
        Step();
        EXPECT_TRUE(fov->oneTime);
        EXPECT_FLOAT_EQ(anim->GetFloat("Speed_f"), 0.0f);
        EXPECT_FLOAT_EQ(fov->distance, 0.5f);
        world.GameSeconds(1.9);
        EXPECT_EQ(fov->CurrentWaypoint, 0);
        world.GameSeconds(0.15);
        EXPECT_EQ(fov->CurrentWaypoint, c.next);
        EXPECT_EQ(draws.calls, c.drawn);
        EXPECT_FLOAT_EQ(anim->GetFloat("Speed_f"), 0.3f);
        // Standing still far from the new goal clears the latch; near the old one it stays set.
        EXPECT_EQ(fov->oneTime, c.next == 0);
    }
}

// After the pause both draws give index 0 again. The watcher is still near that goal, so the latch
// stays set and no second pause begins, which is why the count is still 2 after ten more seconds.
// The walking value 0.3 stays in the animator although the watcher no longer moves.
TEST_F(FieldOfViewTest, WithASingleWaypointItStandsThereAfterOnePause) {
    Make(true);
    Waypoint({0, 0, 5});
    world.GameSeconds(8);
    EXPECT_LE(fov->distance, 1.0f);
    EXPECT_EQ(draws.calls, 2);  // one pause: the draw and its repeat, both the only waypoint
    const Vector3 at = watcher->transform().position();
    world.GameSeconds(10);
    EXPECT_EQ(draws.calls, 2);
    EXPECT_TRUE(fov->oneTime);
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed_f"), 0.3f);
    EXPECT_LT(Vector3::Distance(watcher->transform().position(), at), 0.05f);
    EXPECT_FALSE(fov->PlayerFound);
}

// The sighting does not cancel the pause's timer. When it ends, the scripted draw still moves
// CurrentWaypoint to 1 and writes the walking speed, even though the chase has taken over in the
// meantime.
TEST_F(FieldOfViewTest, APauseBegunBeforeASightingStillEndsAndMovesTheWaypoint) {
    Make();
    Waypoint({0, 0, 0});
    Waypoint({0, 0, 30});
    draws.next = {1};
    Step();
    EXPECT_TRUE(fov->oneTime);
    GameObject* t = Target("Target", {0, 0, 5});
    EXPECT_TRUE(SeenInOneFrame(t));
    Step();
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed_f"), 0.55f);
    world.GameSeconds(2.05);
    EXPECT_EQ(fov->CurrentWaypoint, 1);
    // The pause's own 0.3 lasts only until the next chasing frame.
    Step();
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed_f"), 0.55f);
}

// Angles run clockwise from +z, as x = sin and z = cos. A global angle is used as it is, while a
// local one has the watcher's yaw added: 30 + 15 gives 45 degrees and 0.7071 on both axes. The
// height is exactly 0, but x and z need a tolerance, since the sine of 180 degrees in floats is
// not quite zero.
TEST_F(FieldOfViewTest, DirFromAngleGivesHorizontalUnitDirections) {
    Make();
    struct Case {
        float yaw, angle;
        bool global;
        Vector3 dir;
    };
    const Case cases[] = {
        {0, 0, true, {0, 0, 1}},
        {0, 90, true, {1, 0, 0}},
        {0, -90, true, {-1, 0, 0}},
        {90, 0, true, {0, 0, 1}},
        {90, 0, false, {1, 0, 0}},
        {90, -90, false, {0, 0, 1}},
        {30, 15, false, {0.70710677f, 0, 0.70710677f}},
        {0, 180, true, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        watcher->transform().SetEulerAngles({0, c.yaw, 0});
        const Vector3 d = fov->DirFromAngle(c.angle, c.global);
        EXPECT_NEAR(d.x, c.dir.x, 1e-5f) << c.yaw << " " << c.angle;
        EXPECT_EQ(d.y, 0.0f);
        EXPECT_NEAR(d.z, c.dir.z, 1e-5f) << c.yaw << " " << c.angle;
    }
}

// Takes settings away one stage at a time and runs five frames in each, so a warning repeated per
// frame would be counted five times. A catch without a level manager still sets catchReported, and
// the failed panel stays down because nobody was told.
TEST_F(FieldOfViewTest, MissingSceneSettingsAreLoggedOnceAndDoneWithout) {
    Make();
    fov->Player = nullptr;
    fov->LevelManager = nullptr;
    Step(5);  // no waypoint, no agent
    fov->PlayerFound = true;
    Step(5);  // no player
    EXPECT_EQ(
        world.CountLog(LogLevel::Warning, "FieldOfView: 'Watcher' has no waypoint 0 to walk to; it stands"),
        1);
    EXPECT_EQ(world.CountLog(LogLevel::Warning,
                             "FieldOfView: 'Watcher' has seen a target but has no player to run after"),
              1);
    fov->Player = player;
    player->transform().SetPosition({0, 0, 1});
    Step(5);
    EXPECT_TRUE(fov->catchReported);
    EXPECT_EQ(
        world.CountLog(LogLevel::Warning, "FieldOfView: 'Watcher' has no navigation agent; it cannot move"),
        1);
    EXPECT_EQ(world.CountLog(LogLevel::Warning,
                             "FieldOfView: 'Watcher' caught the player but has no level manager to tell"),
              1);
    EXPECT_FALSE(failedPanel->activeSelf());

    fov->viewRadius = -1;
    // With the earlier lines gone, comparing the whole list also proves that none of the previous
    // warnings is logged a second time.
    world.ClearLog();
    Step(5);
    EXPECT_EQ(
        world.LogLines(LogLevel::Warning),
        std::vector<std::string>{"FieldOfView: 'Watcher' has a view radius of -1.000000; it sees nothing"});
}

// The cone accepts angles strictly below half the view angle, so a result rounded to just under 45
// would let a target on the edge be seen; hence the exact comparisons. The length of the second
// vector does not matter, and a zero vector gives 0 instead of a NaN.
TEST(FieldOfViewAngle, IsExactOnTheEdgesThatTheConeTests) {
    EXPECT_EQ(FieldOfView::AngleBetween({0, 0, 1}, Vector3{1, 0, 1}.normalized()), 45.0f);
    EXPECT_EQ(FieldOfView::AngleBetween({0, 0, 1}, Vector3{0, 3, 3}.normalized()), 45.0f);
    EXPECT_EQ(FieldOfView::AngleBetween({0, 0, 1}, {1, 0, 0}), 90.0f);
    EXPECT_EQ(FieldOfView::AngleBetween({0, 0, 1}, {0, 0, -2}), 180.0f);
    EXPECT_EQ(FieldOfView::AngleBetween({0, 0, 1}, {0, 0, 0}), 0.0f);
    EXPECT_NEAR(FieldOfView::AngleBetween({0, 0, 1}, {0.5f, 0, 0.8660254f}), 30.0f, 1e-5f);
}

}  // namespace
}  // namespace br::test
