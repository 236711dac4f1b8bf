// The watcher and the chickens in the mission scene: placement, a catch, and the way past unseen.
#include <gtest/gtest.h>

#include "content/MissionLayout.h"
#include "content/MissionScene.h"
#include "content/MissionWildlife.h"
#include "missions/ChickenAi.h"
#include "missions/FieldOfView.h"
#include "missions/LevelManager.h"
#include "missions/PlayerController.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/navigation/NavMesh.h"
#include "platform/physics/navigation/NavMeshAgent.h"
#include "session/BuildScenes.h"
#include "session/SaveData.h"
#include "session/SaveLoadManager.h"
#include "support/HeadlessWorld.h"

namespace br {
namespace {

using namespace br::test;
using namespace br::content;
using namespace br::content::mission;

// Counts a request made while an advertisement is already up as well as those shown in either
// form, so a second report of the same failure raises the total even when no second advertisement
// appears.
int InterstitialRequests(const HeadlessWorld& w) {
    return w.CountLog("Advertising: interstitial shown (Non-personalised ad)") +
           w.CountLog("Advertising: interstitial shown (Personalised ad)") +
           w.CountLog("Advertising: an ad is already on screen; interstitial not shown");
}

// The mission scene with its wildlife (placed here until the scene places it itself).
void BuildSceneWithWildlife(Scene& scene) {
    BuildMissionScene(scene);
    // The anchors are searched for in the scene, so this has to follow BuildMissionScene. The path
    // check keeps a scene that already has its watcher from getting a second set of wildlife.
    if (!scene.FindByPath("Levels/Level3/Watcher")) AddWildlife(scene, FindWildlifeAnchors(scene));
}

class WildlifeScene : public ::testing::Test {
protected:
    // Sixty frames make one second. The patrol loop's 60 * 30 frames and the walking step of 5 /
    // 60 both rest on this number and must change with it.
    HeadlessWorld world{60};
    // Belongs to the scene loaded last; StartLevel looks it up again after every load.
    GameObject* player = nullptr;

    // Sets the level in the save record and writes it to disk before loading, so the scene comes
    // up on that level. It may be called again within a test, but pointers taken from the earlier
    // scene must then be fetched anew.
    void StartLevel(int level) {
        BuildSceneBuilders builders;
        builders[BuildScene::MissionGameplay] = BuildSceneWithWildlife;
        world.SetBuildList(MakeBuildList(std::move(builders)));
        SaveData::Instance().currentLevel = level;
        // The bound is inclusive: StartLevel(1) sets Levels[0] and Levels[1]. The level must
        // therefore be a valid index into Levels.
        for (int i = 0; i <= level; ++i) SaveData::Instance().Levels[static_cast<size_t>(i)] = true;
        EXPECT_TRUE(SaveLoadManager::SaveGame());
        world.Load(BuildIndex(BuildScene::MissionGameplay));
        player = world.engine().FindByPath(path::kPlayer);
        world.Frame();
    }
    LevelManager& manager() { return *Engine::Get().FindObjectOfType<LevelManager>(); }
    // The path finds the watcher even while his level is inactive, so a non-null result does not
    // mean that he is running.
    FieldOfView* watcher() {
        GameObject* g = world.engine().FindByPath("Levels/Level3/Watcher");
        return g ? g->GetComponent<FieldOfView>() : nullptr;
    }
    GameObject* failedPanel() { return world.engine().FindByPath(path::kFailedPanel); }
    // The player is moved by the test alone: controls off, body kinematic.
    void TakeOverPlayer() {
        // Call after StartLevel, which sets `player`. With the body left dynamic, gravity and
        // contacts would shift the player between the positions the test sets.
        player->GetComponent<PlayerController>()->SetEnabled(false);
        player->GetComponent<Rigidbody>()->isKinematic = true;
    }
};

TEST_F(WildlifeScene, TheWatcherPatrolsHisLevelOnTheMeshAndTheChickensRoamTheFarm) {
    // Seeded before the scene is built, so random draws made during the load repeat from run to
    // run too.
    Random::InitState(11);
    StartLevel(wildlife::kWatcherLevel);
    FieldOfView* fov = watcher();
    ASSERT_NE(fov, nullptr);
    ASSERT_TRUE(NavMesh::isBuilt());
    auto* agent = fov->gameObject().GetComponent<NavMeshAgent>();
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_EQ(fov->Player.get(), player);
    EXPECT_EQ(fov->LevelManager.get(), &manager());

    auto chickens = world.engine().FindObjectsOfType<ChickenAi>();
    ASSERT_EQ(chickens.size(), static_cast<size_t>(wildlife::kChickenCount));
    for (ChickenAi* c : chickens) {
        // The farm's own six points; the watcher's patrol points carry no tag.
        EXPECT_EQ(c->WayPoints.size(), 6u);
        const Vector3 p = c->transform().position();  // inside the farm's fence
        EXPECT_TRUE(p.x > 68 && p.x < 92 && p.z > 68 && p.z < 92) << p.x << ", " << p.z;
    }

    // He walks his patrol: out of the start, standing at points, never out of the alley.
    const Vector3 start = fov->transform().position();
    float farthest = 0;
    bool stood = false;
    int ate = 0;  // chickens that have stopped at a waypoint at least once
    std::vector<bool> stopped(chickens.size());
    for (int i = 0; i < 60 * 30; ++i) {
        world.Frame();
        // oneTime is polled every frame because a stop may begin and end within the run. The
        // `stopped` flag counts each chicken once, however many waypoints it stops at.
        for (size_t c = 0; c < chickens.size(); ++c)
            if (chickens[c]->oneTime && !stopped[c]) {
                stopped[c] = true;
                ++ate;
            }
        const Vector3 p = fov->transform().position();
        // The greatest distance is kept, not the last one, since a patrol may have brought him
        // back near his start by the final frame.
        farthest = std::max(farthest, Vector3::Distance(p, start));
        stood = stood || fov->oneTime;
        // Checked on every frame, so a short excursion fails as well: z must stay between -30.5
        // and -27.5, and x between 12 and 34.
        ASSERT_NEAR(p.z, -29, 1.5f);
        ASSERT_GE(p.x, 12.0f);
        ASSERT_LE(p.x, 34.0f);
    }
    EXPECT_GT(farthest, 5.0f);
    EXPECT_TRUE(stood);
    EXPECT_FALSE(fov->PlayerFound);
    EXPECT_FALSE(failedPanel()->activeSelf());
    // More than half of the chickens must have stopped, by integer division: out of 5, at least 3.
    EXPECT_GT(ate, wildlife::kChickenCount / 2);
}

TEST_F(WildlifeScene, OtherLevelsHaveNoWatcherButTheChickens) {
    StartLevel(1);
    FieldOfView* fov = watcher();
    ASSERT_NE(fov, nullptr);
    EXPECT_FALSE(fov->gameObject().activeInHierarchy());
    world.Seconds(3);
    // His object is present but inactive, so even after three seconds his component must not have
    // started.
    EXPECT_FALSE(fov->started());
    for (ChickenAi* c : world.engine().FindObjectsOfType<ChickenAi>())
        EXPECT_TRUE(c->anim->GetBool("Walk") || c->oneTime);
}

TEST_F(WildlifeScene, WalkingIntoHisViewGetsThePlayerChasedCaughtAndTheMissionFailedOnce) {
    StartLevel(wildlife::kWatcherLevel);
    TakeOverPlayer();
    FieldOfView* fov = watcher();
    world.Seconds(2);
    // Step out in front of him, six units ahead.
    const Transform& w = fov->transform();
    // `w` refers to his live transform, so this takes his place and heading at this moment, and
    // the distance check further down reads where he has got to by then. The kinematic player
    // stays where he is put, which leaves the watcher to close the six units.
    player->transform().SetPosition(w.position() + w.forward() * 6 + Vector3{0, 1, 0});
    ASSERT_TRUE(world.RunUntil([&] { return fov->PlayerFound; }, 0.5f));
    auto* anim = fov->gameObject().GetComponent<Animator>();
    EXPECT_TRUE(anim->GetBool("Runing"));
    ASSERT_TRUE(world.RunUntil([&] { return failedPanel()->activeSelf(); }, 5));
    EXPECT_TRUE(fov->catchReported);
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed_f"), 0.55f);
    EXPECT_TRUE(world.engine().FindByPath(path::kLevelFailedSound)->activeSelf());
    // He stays on the player for seconds: one report, one advertisement.
    world.Seconds(6);
    EXPECT_LE(Vector3::Distance(w.position(), player->transform().position()), 2.0f);
    // The six seconds give a repeated report time to show, and InterstitialRequests would count it
    // even if the advertisement were refused.
    EXPECT_EQ(InterstitialRequests(world), 1);
}

TEST_F(WildlifeScene, TheWayRoundTheHousesPassesTheLevelUnseen) {
    // Each seed gives the random draws another sequence, so the route is tried against more than
    // one run of the patrol.
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        Random::InitState(seed);
        StartLevel(wildlife::kWatcherLevel);
        TakeOverPlayer();
        FieldOfView* fov = watcher();
        // Walking pace, one straight leg after another.
        const float step = 5.0f / 60.0f;
        // Entry 0 is never a target: the first leg runs from where the level placed the player
        // straight to entry 1.
        for (size_t leg = 1; leg < std::size(wildlife::kStealthRoute); ++leg) {
            const Vector3 to = wildlife::kStealthRoute[leg];
            for (;;) {
                // The loop ends on exact equality, so it needs MoveTowards to return `to` itself
                // once no more than a step is left: with 0.05 to go and a step of about 0.083, it
                // lands on the point instead of passing it.
                const Vector3 at = Vector3::MoveTowards(player->transform().position(), to, step);
                player->transform().SetPosition(at);
                world.Frame();
                ASSERT_FALSE(fov->PlayerFound) << "seen at " << at.x << ", " << at.z;
                if (at == to) break;
            }
            world.Seconds(0.2f);
        }
        world.Seconds(0.5f);
        EXPECT_TRUE(manager().LevelPassed);
        EXPECT_FALSE(failedPanel()->activeSelf());
    }
}

}  // namespace
}  // namespace br
