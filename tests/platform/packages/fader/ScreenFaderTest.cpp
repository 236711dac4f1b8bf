/*
 * Steps a 60 fps world frame by frame and compares the fader's cover alpha with the active scene.
 * Requests return at once and are queued; the frames that follow cover the screen, load under full
 * cover and uncover again. Each test scene holds an Arrival component that notes in gVisits how
 * covered the screen was while the scene was being built, which is the moment the tests care
 * about. Durations are therefore checked as frame counts: 0.5 s is 30 frames.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/packages/fader/LocalScreenFader.h"
#include "platform/packages/fader/ScreenFader.h"
#include "support/HeadlessWorld.h"

namespace br {
namespace {

struct SceneVisit {
    std::string scene;
    float alphaAtCreation;
    std::int64_t frame;
};
// Global because the Arrival components are created by scene loading and hold no link to the
// fixture. SetUp must clear it, or visits from an earlier test would be counted.
std::vector<SceneVisit> gVisits;

// Records when its scene's objects are created and how covered the screen was then.
class Arrival : public Component {
public:
    // Runs while the scene is being loaded, so the alpha noted here belongs to the load itself and
    // not to the end of the frame.
    void OnCreate() override {
        gVisits.push_back(
            {gameObject().scene()->name(), ScreenFader::Get().coverAlpha(), Time::frameCount()});
    }
};

class ScreenFaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        gVisits.clear();
        std::vector<SceneDefinition> list;
        for (const char* name : {"First", "Second", "Third"})
            list.push_back({name, [](Scene& s) { s.CreateObject("Marker")->AddComponent<Arrival>(); }});
        world.SetBuildList(std::move(list));
        world.Load(0);
        // Loading First has just recorded a visit of its own; dropping it leaves only the visits a
        // test causes.
        gVisits.clear();
    }
    ScreenFader& fader() { return ScreenFader::Get(); }
    std::string active() { return world.engine().scenes().activeName(); }

    test::HeadlessWorld world{60.0f};
};

TEST_F(ScreenFaderTest, FadeAndLoadCoversLoadsUnderFullCoverThenUncovers) {
    fader().FadeAndLoad("Second", 0.5f);
    // The call returns at once: nothing has changed yet.
    EXPECT_EQ(fader().coverAlpha(), 0.0f);
    EXPECT_TRUE(fader().busy());
    EXPECT_EQ(active(), "First");

    world.Frames(15);  // a quarter second: half covered
    // 15 of 30 frames gives 0.5. One frame is worth 1/30, about 0.033, so the tolerance of 0.02
    // does not hide a whole frame of error.
    EXPECT_NEAR(fader().coverAlpha(), 0.5f, 0.02f);
    EXPECT_EQ(active(), "First");

    ASSERT_TRUE(world.RunUntil([&] { return active() == "Second"; }, 2.0f));
    ASSERT_EQ(gVisits.size(), 1u);
    EXPECT_EQ(gVisits[0].alphaAtCreation, 1.0f);
    // Cover (0.5 s = 30 frames) and then the load at the next frame's end.
    EXPECT_GE(gVisits[0].frame, 30);
    EXPECT_LE(gVisits[0].frame, 32);
    EXPECT_EQ(fader().coverAlpha(), 1.0f);

    world.Frames(15);
    // Wider than before: 0.04 lets the uncover be one frame (0.033) off from the frame in which
    // the scene became active.
    EXPECT_NEAR(fader().coverAlpha(), 0.5f, 0.04f);
    ASSERT_TRUE(world.RunUntil([&] { return !fader().busy(); }, 2.0f));
    EXPECT_EQ(fader().coverAlpha(), 0.0f);
    EXPECT_EQ(gVisits.size(), 1u);
}

TEST_F(ScreenFaderTest, RunsOnUnscaledTimeWhilePlayIsFrozen) {
    // Scaled time stays at 0 from here, as the last check confirms. A fader that counted it would
    // never finish and RunUntil would give up after its limit.
    Time::SetTimeScale(0);
    // Scenes are also addressed by their zero-based place in the build list, so 2 is Third.
    fader().FadeAndLoad(2, 0.25f);
    ASSERT_TRUE(world.RunUntil([&] { return !fader().busy(); }, 2.0f));
    EXPECT_EQ(active(), "Third");
    EXPECT_EQ(fader().coverAlpha(), 0.0f);
    EXPECT_EQ(world.engine().time().time, 0.0);
}

TEST_F(ScreenFaderTest, RequestsRunOneAfterAnotherInOrder) {
    fader().FadeAndLoad("Second", 0.1f);
    fader().FadeAndLoad(2, 0.1f);
    fader().Cover(0.1f);
    ASSERT_TRUE(world.RunUntil([&] { return !fader().busy(); }, 3.0f));
    ASSERT_EQ(gVisits.size(), 2u);
    EXPECT_EQ(gVisits[0].scene, "Second");
    EXPECT_EQ(gVisits[1].scene, "Third");
    EXPECT_EQ(gVisits[0].alphaAtCreation, 1.0f);
    EXPECT_EQ(gVisits[1].alphaAtCreation, 1.0f);
    // The second chain waits for the first to uncover: 0.1 s out, 0.1 s in = at least 12 frames.
    EXPECT_GE(gVisits[1].frame - gVisits[0].frame, 12);
    EXPECT_EQ(fader().coverAlpha(), 1.0f);  // the trailing single cover
}

TEST_F(ScreenFaderTest, UnknownSceneIsLoggedAndTheScreenUncoversAgain) {
    // Neither this name nor index 17 is in the list of three scenes. The failed load must still be
    // followed by the uncover, or the player would be left behind a covered screen and the next
    // request would be stuck.
    fader().FadeAndLoad("PlayerSelection", 0.1f);
    fader().FadeAndLoad(17, 0.1f);
    ASSERT_TRUE(world.RunUntil([&] { return !fader().busy(); }, 3.0f));
    EXPECT_EQ(active(), "First");
    EXPECT_EQ(fader().coverAlpha(), 0.0f);
    EXPECT_TRUE(world.LogContains("PlayerSelection"));
    EXPECT_TRUE(gVisits.empty());
}

TEST_F(ScreenFaderTest, ZeroAndInvalidDurationsAreImmediate) {
    // None of these can be counted down sensibly: comparisons with NaN are false and infinity
    // never runs out. All four must act like a duration of 0.
    for (float d :
         {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(d);
        gVisits.clear();
        // Alternates between First and Second, so each round asks for a scene other than the
        // active one and gets exactly one visit.
        fader().FadeAndLoad(active() == "First" ? 1 : 0, d);
        world.Frame();  // cover at once, load asked for
        EXPECT_EQ(fader().coverAlpha(), 1.0f);
        world.Frame();  // loaded, then uncovered at once
        EXPECT_EQ(gVisits.size(), 1u);
        EXPECT_EQ(fader().coverAlpha(), 0.0f);
        EXPECT_FALSE(fader().busy());
    }
}

TEST_F(ScreenFaderTest, SingleCoverAndUncoverStartFromTheCurrentAlpha) {
    fader().Cover(0.5f);
    world.Frames(15);
    EXPECT_NEAR(fader().coverAlpha(), 0.5f, 0.02f);
    // 15 frames would complete the cover; the extra 5 show that alpha stops at exactly 1.
    world.Frames(20);
    EXPECT_EQ(fader().coverAlpha(), 1.0f);
    EXPECT_FALSE(fader().busy());

    // Covering an already covered screen keeps it covered for the step's duration.
    fader().Cover(0.2f);
    fader().Uncover(0.4f);
    // 0.2 s is 12 frames of holding. The next 12 are half of the uncover's 24 frames, hence 0.5
    // below.
    world.Frames(12);
    EXPECT_EQ(fader().coverAlpha(), 1.0f);
    world.Frames(12);
    EXPECT_NEAR(fader().coverAlpha(), 0.5f, 0.03f);
    world.Frames(20);
    EXPECT_EQ(fader().coverAlpha(), 0.0f);
    EXPECT_EQ(active(), "First");
}

TEST(ScreenFaderEngineTest, EachEngineHasAFreshFader) {
    {
        // The inner scope ends this engine before the next one starts, so a fader that outlived it
        // would still report an alpha of 1 below.
        test::HeadlessWorld world;
        ScreenFader::Get().Cover(0);
        world.Frame();
        EXPECT_EQ(ScreenFader::Get().coverAlpha(), 1.0f);
    }
    test::HeadlessWorld world;
    EXPECT_EQ(ScreenFader::Get().coverAlpha(), 0.0f);
    EXPECT_FALSE(ScreenFader::Get().busy());
}

}  // namespace
}  // namespace br
