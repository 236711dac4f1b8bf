// The farm animal's walk, stops and draws, frame by frame.
#include <gtest/gtest.h>

#include "missions/ChickenAi.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "support/HeadlessWorld.h"
#include "support/TestHelpers.h"

namespace br::test {
namespace {

class ChickenAiTest : public ::testing::Test {
protected:
    HeadlessWorld world{60.0f};
    ScriptedDraws draws;
    ChickenAi* chicken = nullptr;
    Animator* anim = nullptr;
    std::vector<GameObject*> points;

    // Waypoints at `at` (tagged "waypoint"), the animal at `start`; its first draw is `first`.
    void Build(std::vector<Vector3> at, Vector3 start = {}, int first = 0) {
        draws.next.push_back(first);
        world.LoadWith([&](Scene& s) {
            for (size_t i = 0; i < at.size(); ++i) {
                GameObject* w = s.CreateObject("Waypoint" + std::to_string(i));
                w->SetTag("waypoint");
                w->transform().SetPosition(at[i]);
                points.push_back(w);
            }
            GameObject* c = s.CreateObject("Chicken");
            c->transform().SetPosition(start);
            anim = c->AddComponent<Animator>();
            chicken = c->AddComponent<ChickenAi>();
            chicken->anim = anim;
        });
    }
    Vector3 Position() const { return chicken->transform().position(); }
    // Frames until the animal stands on its goal and has begun eating.
    bool WalkToGoal(float maxSeconds = 120) {
        return world.RunUntil([&] { return chicken->oneTime; }, maxSeconds);
    }
};

TEST(ChickenAiStep, IsFixedPerFrameWhateverTheFrameRate) {
    struct Case {
        float fps;
        float unitsPerSecond;
    };
    for (Case c : {Case{60, 0.6f}, Case{30, 0.3f}, Case{120, 1.2f}}) {
        HeadlessWorld w(c.fps);
        ScriptedDraws d;
        ChickenAi* ai = nullptr;
        w.LoadWith([&](Scene& s) {
            s.CreateObject("Far")->SetTag("waypoint");
            s.objects().back()->transform().SetPosition({0, 0, 50});
            ai = s.CreateObject("Chicken")->AddComponent<ChickenAi>();
        });
        w.Seconds(1.0f);
        // The first frame also runs the start, which moves nothing before its frame step.
        EXPECT_NEAR(ai->transform().position().z, c.unitsPerSecond, 1e-3f) << c.fps << " fps";
        EXPECT_NEAR(ai->distance, 50 - c.unitsPerSecond + ChickenAi::kStep, 1e-3f) << c.fps << " fps";
    }
}

TEST_F(ChickenAiTest, WalksEatsIdlesAndDrawsTheNextGoal) {
    Build({{0, 0, 0.05f}, {0.5f, 0, 0.05f}}, {}, 0);
    world.Frame();
    EXPECT_EQ(chicken->WayPoints.size(), 2u);
    EXPECT_TRUE(anim->GetBool("Walk"));
    EXPECT_FALSE(anim->GetBool("Eat"));
    EXPECT_NEAR(Position().z, 0.01f, 1e-6f);
    EXPECT_NEAR(chicken->transform().forward().z, 1.0f, 1e-5f);

    // Four more steps leave it a rounding error short; the sixth lands exactly on the waypoint.
    world.Frames(4);
    EXPECT_GT(chicken->distance, 0.0f);
    world.Frame();
    EXPECT_EQ(Position(), (Vector3{0, 0, 0.05f}));
    EXPECT_FALSE(chicken->oneTime);
    world.Frame();  // standing on it: starts eating
    EXPECT_EQ(chicken->distance, 0.0f);
    EXPECT_TRUE(chicken->oneTime);
    EXPECT_TRUE(anim->GetBool("Eat"));
    EXPECT_TRUE(anim->GetBool("Walk"));  // cleared only when the meal ends

    draws.next.push_back(1);
    world.GameSeconds(1.9);
    EXPECT_TRUE(anim->GetBool("Eat"));
    world.GameSeconds(0.15);
    EXPECT_TRUE(anim->GetBool("Idle"));
    EXPECT_FALSE(anim->GetBool("Eat"));
    EXPECT_FALSE(anim->GetBool("Walk"));
    EXPECT_TRUE(chicken->IsInvoking("ChangePosition"));
    EXPECT_EQ(chicken->currentway, 0);

    world.GameSeconds(2.9);
    EXPECT_EQ(chicken->currentway, 0);
    EXPECT_EQ(Position(), (Vector3{0, 0, 0.05f}));
    world.GameSeconds(0.15);
    EXPECT_EQ(chicken->currentway, 1);
    world.Frame();
    EXPECT_FALSE(chicken->oneTime);
    EXPECT_TRUE(anim->GetBool("Walk"));
    EXPECT_TRUE(anim->GetBool("Idle"));  // left set; the animator leaves the pose on "Walk"
    EXPECT_GT(Position().x, 0.0f);
    ASSERT_TRUE(WalkToGoal(1));
    EXPECT_EQ(Position(), (Vector3{0.5f, 0, 0.05f}));
}

TEST_F(ChickenAiTest, DrawingTheSameWaypointEatsAgainWithoutMoving) {
    Build({{0, 0, 0.02f}}, {}, 0);
    ASSERT_TRUE(WalkToGoal(1));
    const Vector3 at = Position();
    world.GameSeconds(5.05);  // 2 s eating, 3 s idle, then the draw (a single waypoint: index 0)
    world.Frame();
    EXPECT_TRUE(chicken->oneTime);
    EXPECT_TRUE(anim->GetBool("Eat"));
    EXPECT_EQ(Position(), at);
    world.GameSeconds(2.05);
    EXPECT_FALSE(anim->GetBool("Eat"));
    EXPECT_EQ(Position(), at);
}

TEST_F(ChickenAiTest, WalksOnWhileTimeIsFrozenButItsPausesWait) {
    Build({{0, 0, 0.5f}, {0, 0, -3}}, {}, 0);
    Time::SetTimeScale(0);
    world.Frames(30);
    EXPECT_NEAR(Position().z, 0.3f, 1e-4f);
    ASSERT_TRUE(WalkToGoal(2));
    EXPECT_TRUE(anim->GetBool("Eat"));
    world.Seconds(10);
    EXPECT_TRUE(anim->GetBool("Eat"));
    EXPECT_FALSE(anim->GetBool("Idle"));
    EXPECT_FALSE(chicken->IsInvoking("ChangePosition"));

    Time::SetTimeScale(1);
    draws.next.push_back(1);
    world.GameSeconds(5.05);
    EXPECT_EQ(chicken->currentway, 1);
    EXPECT_TRUE(anim->GetBool("Idle"));
}

TEST_F(ChickenAiTest, UsesOnlyTheWaypointsActiveWhenItStarts) {
    Build({{0, 0, 1}, {0, 0, 2}}, {}, 1);
    GameObject* hidden = nullptr;
    world.scene();  // built: add an inactive one and, after the start, a new one
    hidden = CreateObject("Hidden");
    hidden->SetTag("waypoint");
    hidden->SetActive(false);
    world.Frame();
    ASSERT_EQ(chicken->WayPoints.size(), 2u);
    EXPECT_EQ(chicken->currentway, 1);

    GameObject* late = CreateObject("Late");
    late->SetTag("waypoint");
    late->transform().SetPosition({5, 0, 0});
    hidden->SetActive(true);
    // Every later draw asks for the largest index the animal knows: never the late ones.
    int highest = -1;
    Random::ScopedIntSource top([&](int, int hi) {
        highest = std::max(highest, hi);
        return hi - 1;
    });
    ASSERT_TRUE(WalkToGoal(5));
    world.GameSeconds(5.05);
    EXPECT_EQ(highest, 2);
    EXPECT_EQ(chicken->WayPoints.size(), 2u);
    EXPECT_EQ(chicken->currentway, 1);
}

TEST_F(ChickenAiTest, LooksAtAHigherWaypointWithATilt) {
    Build({{0, 3, 4}});
    world.Frame();
    const Vector3 f = chicken->transform().forward();
    const Vector3 toGoal = (Vector3{0, 3, 4} - Position()).normalized();
    EXPECT_NEAR(f.y, toGoal.y, 1e-4f);
    EXPECT_NEAR(f.z, toGoal.z, 1e-4f);
    EXPECT_GT(f.y, 0.5f);

    // Turned away by someone else on the way, it faces its goal again with the next step.
    world.Frames(5);
    chicken->transform().SetEulerAngles({0, 180, 0});
    world.Frame();
    const Vector3 again = chicken->transform().forward();
    EXPECT_NEAR(again.y, toGoal.y, 1e-4f);
    EXPECT_NEAR(again.z, toGoal.z, 1e-4f);
}

TEST_F(ChickenAiTest, ArrivesUnderAParentWhosePlacementRoundsItsSteps) {
    // With its parent at this offset, the world-to-local round trip of the landing step puts the
    // animal 4e-6 units short of the goal, wherever it is asked to go: that must count as arrived.
    constexpr float kParentX = -2.7928450107574463f;
    constexpr float kGoalX = 62.13699722290039f;
    ChickenAi* ai = nullptr;
    world.LoadWith([&](Scene& s) {
        GameObject* w = s.CreateObject("Waypoint");
        w->SetTag("waypoint");
        w->transform().SetPosition({kGoalX, 0, 0});
        GameObject* farm = s.CreateObject("Farm");
        farm->transform().SetPosition({kParentX, 0, 0});
        GameObject* c = s.CreateObject("Chicken", &farm->transform());
        c->transform().SetPosition({kGoalX - 0.1f, 0, 0});
        ai = c->AddComponent<ChickenAi>();
    });
    EXPECT_TRUE(world.RunUntil([&] { return ai->oneTime; }, 1));
    EXPECT_EQ(ai->distance, 0.0f);
    EXPECT_NEAR(ai->transform().position().x, kGoalX, 1e-5f);
}

TEST_F(ChickenAiTest, FollowsAWaypointThatMovesOrWhoseParentMoves) {
    ChickenAi* ai = nullptr;
    GameObject* pen = nullptr;
    GameObject* w = nullptr;
    world.LoadWith([&](Scene& s) {
        pen = s.CreateObject("Pen");
        w = s.CreateObject("Waypoint", &pen->transform());
        w->SetTag("waypoint");
        w->transform().SetLocalPosition({0, 0, 1});
        ai = s.CreateObject("Chicken")->AddComponent<ChickenAi>();
    });
    world.Frames(10);  // distances are taken before each step: 1.00, 0.99, ... 0.91
    EXPECT_NEAR(ai->distance, 0.91f, 1e-4f);
    w->transform().SetLocalPosition({0, 0, -1});
    world.Frame();
    EXPECT_NEAR(ai->distance, 1.10f, 1e-4f);
    EXPECT_LT(ai->transform().forward().z, -0.999f);  // it turned round
    pen->transform().SetPosition({0, 0, 2});
    world.Frame();
    EXPECT_NEAR(ai->distance, 0.91f, 1e-4f);
    EXPECT_GT(ai->transform().forward().z, 0.999f);
    EXPECT_TRUE(world.RunUntil([&] { return ai->oneTime; }, 2));
    EXPECT_EQ(ai->transform().position(), (Vector3{0, 0, 1}));
}

TEST_F(ChickenAiTest, WithoutWaypointsItStandsStillAndSaysSo) {
    Build({}, {1, 0, 1});
    world.Frames(10);
    EXPECT_EQ(Position(), (Vector3{1, 0, 1}));
    EXPECT_FALSE(anim->GetBool("Walk"));
    EXPECT_EQ(world.CountLog(LogLevel::Warning,
                             "ChickenAi: no active object tagged \"waypoint\"; 'Chicken' stands still"),
              1);
}

TEST_F(ChickenAiTest, AGoalDestroyedOnTheWayCountsAsReached) {
    Build({{0, 0, 5}, {0, 0, -1}}, {}, 0);
    world.Frames(10);
    Destroy(points[0]);
    world.Frame();
    world.Frame();
    const Vector3 at = Position();
    EXPECT_TRUE(chicken->oneTime);
    EXPECT_TRUE(anim->GetBool("Eat"));
    draws.next.push_back(1);
    world.GameSeconds(5.05);
    world.Frame();
    EXPECT_EQ(chicken->currentway, 1);
    EXPECT_LT(Position().z, at.z);
    EXPECT_EQ(
        world.CountLog(LogLevel::Warning, "ChickenAi: waypoint 0 of 'Chicken' is gone; it stops where it is"),
        1);
}

}  // namespace
}  // namespace br::test
