// The cutscene car: its frame-rate-bound drive along the waypoints, the arrival rule, the ending's
// timeline (cover dip, camera switch, `cube`, load of the loading scene) and the skip button.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "missions/CarAi.h"
#include "platform/core/GameObject.h"
#include "platform/packages/fader/ScreenFader.h"
#include "session/BuildScenes.h"
#include "support/HeadlessWorld.h"

namespace br::test {
namespace {

class CarAiTest : public ::testing::Test {
protected:
    HeadlessWorld world;
    Ref<CarAi> car;
    std::vector<Ref<GameObject>> waypoints;
    Ref<GameObject> rig0, rig1, cube;
    int loadingLoads = 0;

    // A cutscene (build index 3) with the car at `start` and waypoints at these positions.
    void Build(Vector3 start, std::vector<Vector3> route, Quaternion facing = {}) {
        BuildSceneBuilders b;
        b[BuildScene::OpeningCutscene] = [this, start, route, facing](Scene& s) {
            GameObject* obj = s.CreateObject("Car");
            obj->transform().SetPositionAndRotation(start, facing);
            car = obj->AddComponent<CarAi>();
            waypoints.clear();
            for (size_t i = 0; i < route.size(); ++i) {
                GameObject* w = s.CreateObject("Waypoint" + std::to_string(i));
                w->transform().SetPosition(route[i]);
                car->waypoints.push_back(w);
                waypoints.push_back(w);
            }
            rig0 = s.CreateObject("Rig0");
            rig1 = s.CreateObject("Rig1");
            rig1->SetActive(false);
            cube = s.CreateObject("cube");
            cube->SetActive(false);
            car->VirtualCamera = {rig0, rig1};
            car->cube = cube;
        };
        b[BuildScene::LoadingScreen] = [this](Scene&) { ++loadingLoads; };
        world.SetBuildList(MakeBuildList(std::move(b)));
        world.Load(3);
    }
    Vector3 carPosition() const { return car->transform().position(); }
    // A straight route up the z axis with waypoints at these distances.
    static std::vector<Vector3> Along(std::vector<float> zs) {
        std::vector<Vector3> out;
        for (float z : zs) out.push_back({0, 0, z});
        return out;
    }
    // Steps until the ending has started; returns the game time then.
    double RunToEnding() {
        EXPECT_TRUE(world.RunUntil([&] { return car && car->currentwaypoint == 5; }, 30));
        return world.engine().time().time;
    }
};

TEST_F(CarAiTest, TheCarMovesAFifthOfAUnitEveryFrameWhateverTheFrameRate) {
    for (float fps : {30.0f, 60.0f, 144.0f}) {
        SCOPED_TRACE(fps);
        world.SetFps(fps);
        const Quaternion facing = Quaternion::Euler(0, 30, 0);
        Build({0, 0, 0}, Along({100, 200, 300, 400, 500}), facing);
        world.Frames(10);
        EXPECT_NEAR(carPosition().z, 2.0f, 1e-4f);
        EXPECT_NEAR(carPosition().x, 0.0f, 1e-5f);
        EXPECT_NEAR(Quaternion::Dot(car->transform().rotation(), facing), 1.0f, 1e-6f)
            << "the car is not turned";
        EXPECT_NEAR(car->distance, 100.0f - 1.8f, 1e-3f) << "measured before the frame's move";
    }
}

TEST_F(CarAiTest, ACarStartingNearTheFirstWaypointCountsItAtOnce) {
    Build({0, 0, 0}, Along({0.8f, 10, 20, 30, 40}));
    world.Frame();
    EXPECT_EQ(car->currentwaypoint, 1);
    EXPECT_TRUE(car->oneTime);
    world.Frame();
    // Now it heads for waypoint 1, far enough away to clear the arrival flag.
    EXPECT_FALSE(car->oneTime);
    EXPECT_NEAR(car->distance, 10.0f - 0.2f, 1e-4f);
    EXPECT_NEAR(carPosition().z, 0.4f, 1e-4f);
}

TEST_F(CarAiTest, ARouteOfFewerThanFourWaypointsOnlyEndsByTheSkipButton) {
    Build({0, 0, 0}, Along({5, 10, 15}));
    world.Seconds(20);
    EXPECT_EQ(car->currentwaypoint, 3);
    // Counted within a unit of the last waypoint, the car drives no further.
    const Vector3 stopped = carPosition();
    EXPECT_GT(stopped.z, 14.0f);
    EXPECT_LT(stopped.z, 15.0f);
    world.Seconds(1);
    EXPECT_EQ(carPosition(), stopped);
    EXPECT_FALSE(ScreenFader::Get().busy());
    EXPECT_FALSE(cube->activeSelf());
    EXPECT_EQ(loadingLoads, 0);
    car->SkipCutscene();
    EXPECT_TRUE(world.RunUntil([&] { return loadingLoads == 1; }, 3));
}

TEST_F(CarAiTest, TheEndingRunsOnItsTimeline) {
    struct Case {
        std::vector<float> route;
        bool drivesOn;  // toward waypoints[5] during the ending
    };
    for (const Case& c : {Case{{5, 10, 15, 20, 25}, false}, Case{{5, 10, 15, 20, 25, 200}, true}}) {
        SCOPED_TRACE(c.route.size());
        loadingLoads = 0;
        Build({0, 0, 0}, Along(c.route));
        const double t0 = RunToEnding();
        const Vector3 atEnd = carPosition();
        EXPECT_NEAR(atEnd.z, 20.0f - 0.8f, 0.2f) << "within a unit of the fourth waypoint";
        EXPECT_TRUE(car->oneTime);
        auto elapsed = [&] { return world.engine().time().time - t0; };
        // 0-1 s: the cover fades in; the camera has not switched yet.
        ASSERT_TRUE(world.RunUntil([&] { return elapsed() >= 0.5; }, 2));
        EXPECT_NEAR(ScreenFader::Get().coverAlpha(), 0.5f, 0.05f);
        EXPECT_TRUE(rig0->activeSelf());
        EXPECT_FALSE(cube->activeSelf());
        // At 1 s, behind the full cover: cube on, rig 0 off, rig 1 on.
        ASSERT_TRUE(world.RunUntil([&] { return cube->activeSelf(); }, 2));
        EXPECT_NEAR(elapsed(), 1.0, 0.02);
        EXPECT_GT(ScreenFader::Get().coverAlpha(), 0.95f);
        EXPECT_FALSE(rig0->activeSelf());
        EXPECT_TRUE(rig1->activeSelf());
        // 1-2 s: it fades out again.
        ASSERT_TRUE(world.RunUntil([&] { return elapsed() >= 2.05; }, 2));
        EXPECT_LT(ScreenFader::Get().coverAlpha(), 0.01f);
        EXPECT_EQ(carPosition() == atEnd, !c.drivesOn);
        EXPECT_FALSE(car->leaving());
        // At 3 s the fade-and-load to the loading scene starts; it loads 1 s later.
        ASSERT_TRUE(world.RunUntil([&] { return car->leaving(); }, 2));
        EXPECT_NEAR(elapsed(), 3.0, 0.02);
        ASSERT_TRUE(world.RunUntil([&] { return loadingLoads == 1; }, 2));
        EXPECT_NEAR(elapsed(), 4.0, 0.05);
        world.Seconds(3);
        EXPECT_EQ(loadingLoads, 1);
    }
}

TEST_F(CarAiTest, SkippingAtAnyTimeLeavesForTheLoadingSceneOnce) {
    struct Case {
        const char* name;
        double skipAfterEnding;  // < 0: while still driving
    };
    for (Case c : {Case{"while driving", -1}, Case{"during the cover dip", 0.5},
                   Case{"after the switch", 2.5}, Case{"after the ending's own load", 3.2}}) {
        SCOPED_TRACE(c.name);
        loadingLoads = 0;
        Build({0, 0, 0}, Along({5, 10, 15, 20, 25, 200}));
        if (c.skipAfterEnding < 0) {
            world.Seconds(0.5f);
        } else {
            const double t0 = RunToEnding();
            world.RunUntil([&] { return world.engine().time().time - t0 >= c.skipAfterEnding; }, 5);
        }
        car->SkipCutscene();
        EXPECT_TRUE(car->leaving());
        ASSERT_TRUE(world.RunUntil([&] { return loadingLoads == 1; }, 5));
        world.Seconds(4);
        EXPECT_EQ(loadingLoads, 1) << "the loading scene starts once";
    }
}

TEST_F(CarAiTest, AMissingWaypointStopsTheCarWithoutHarm) {
    Build({0, 0, 0}, Along({5, 10, 15, 20, 25}));
    ASSERT_TRUE(world.RunUntil([&] { return car->currentwaypoint == 1; }, 5));
    world.Frames(3);
    Destroy(waypoints[1].get());
    world.Frame();
    const Vector3 stopped = carPosition();
    const float lastDistance = car->distance;
    world.Seconds(2);
    EXPECT_EQ(carPosition(), stopped);
    EXPECT_EQ(car->distance, lastDistance);
    EXPECT_EQ(car->currentwaypoint, 1);
    EXPECT_TRUE(world.LogLines(LogLevel::Error).empty());
}

}  // namespace
}  // namespace br::test
