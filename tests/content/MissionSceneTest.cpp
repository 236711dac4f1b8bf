// The mission scene as built: its UI paths and their bindings, the start of a play, the layout of
// the five levels, and the loading bay that only the driven truck completes.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "MissionSceneLoad.h"
#include "content/MissionLayout.h"
#include "missions/Getter.h"
#include "missions/LevelManager.h"
#include "missions/MissionTriggers.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneCatalogue.h"
#include "platform/core/Time.h"
#include "platform/packages/touch/TouchInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Ui.h"
#include "session/BuildScenes.h"
#include "session/SaveData.h"
#include "support/HeadlessWorld.h"

namespace br {
namespace {

using namespace br::test;
using namespace br::content::mission;

GameObject* Find(const std::string& p) {
    return Engine::Get().FindByPath(p);
}
bool Shown(const char* p) {
    GameObject* g = Find(p);
    return g && g->activeInHierarchy();
}

class MissionScene : public ::testing::Test {
protected:
    HeadlessWorld world{60};

    void Load(int level) {
        SaveData::Instance().currentLevel = level;
        ASSERT_TRUE(LoadMissionScene(world));
        world.Frame();
    }
    LevelManager& manager() { return *Find(path::kLevelManager)->GetComponent<LevelManager>(); }
};

TEST_F(MissionScene, EveryUiPathExistsAndEveryButtonIsBound) {
    Load(1);
    const std::vector<const char*> objects = {
        path::kObjectiveText, path::kTimerText,        path::kPlayerCanvas,     path::kMoveStick,
        path::kLookPad,       path::kVehicleCanvas,    path::kDriveStick,       path::kTutorialPanel,
        path::kSellPanel,     path::kSellPrice,        path::kSellItems,        path::kRevivePanel,
        path::kReviveText,    path::kPassedPanel,      path::kFailedPanel,      path::kPausePanel,
        path::kPlayerArms,    path::kPlayerCamera,     path::kVehicleCamera,    path::kShopVolume,
        path::kMinimap,       path::kLevelPassedSound, path::kLevelFailedSound, path::kRoads,
        path::kFarm};
    for (const char* p : objects) EXPECT_NE(Find(p), nullptr) << p;
    const std::vector<const char*> buttons = {path::kJump,
                                              path::kRun,
                                              path::kFootE,
                                              path::kGrab,
                                              path::kSellBtn,
                                              path::kFootPause,
                                              path::kBrake,
                                              path::kVehicleE,
                                              path::kVehiclePause,
                                              path::kTutorialContinue,
                                              path::kSell,
                                              path::kSellClose,
                                              path::kReviveVideo,
                                              path::kReviveClose,
                                              path::kPassedRestart,
                                              path::kPassedMainMenu,
                                              path::kPassedLevelSelection,
                                              path::kFailedRestart,
                                              path::kFailedMainMenu,
                                              path::kFailedLevelSelection,
                                              path::kPauseResume,
                                              path::kPauseRestart,
                                              path::kPauseMainMenu,
                                              path::kPauseLevelSelection};
    for (const char* p : buttons) {
        GameObject* g = Find(p);
        ASSERT_NE(g, nullptr) << p;
        Button* b = g->GetComponent<Button>();
        ASSERT_NE(b, nullptr) << p;
        EXPECT_GE(b->listenerCount(), 1u) << p;
    }
    // Every shape that collides can be seen: it shows itself or its model hangs below it.
    for (Collider* c : world.engine().FindObjectsOfType<Collider>(true))
        EXPECT_NE(c->gameObject().GetComponentInChildren<MeshRenderer>(true), nullptr)
            << c->gameObject().path();
    // The farm keeps its points for the animals.
    EXPECT_GE(world.engine().FindObjectsWithTag("waypoint").size(), 3u);
}

TEST_F(MissionScene, LevelZeroStartsWithTheTutorialAndTheOtherLevelsWithTheControls) {
    // The holder is registered before the manager's creation step reaches the controls through it.
    Load(0);
    ASSERT_NE(Getter::instance(), nullptr);
    EXPECT_EQ(Getter::instance()->levelManager.get(), &manager());
    EXPECT_TRUE(Shown(path::kTutorialPanel));
    EXPECT_FALSE(Shown(path::kPlayerCanvas));
    EXPECT_FALSE(Shown(path::kMinimap));
    EXPECT_FALSE(Shown(path::kVehicleCanvas));
    EXPECT_FALSE(Shown(path::kVehicleCamera));
    EXPECT_EQ(manager().Objectivetxt->text, "Walk to the car, just ahead on the street");
    EXPECT_TRUE(world.Click(path::kTutorialContinue));
    EXPECT_FALSE(Shown(path::kTutorialPanel));
    EXPECT_TRUE(Shown(path::kPlayerCanvas));
    EXPECT_TRUE(Shown(path::kMinimap));
    // The grab and sell buttons wait for a pickable in view and for the shop.
    EXPECT_FALSE(Shown(path::kGrab));
    EXPECT_FALSE(Shown(path::kSellBtn));

    Load(3);
    EXPECT_FALSE(Shown(path::kTutorialPanel));
    EXPECT_TRUE(Shown(path::kPlayerCanvas));
    EXPECT_TRUE(Shown(path::kMinimap));
    // The player stands at the level's start, the timer runs.
    const Vector3 start = manager().Levels[3].StartingPosition->position();
    const Vector3 at = Find(path::kPlayer)->transform().position();
    EXPECT_NEAR(at.x, start.x, 0.01f);
    EXPECT_NEAR(at.z, start.z, 0.01f);
    world.Seconds(1);
    EXPECT_EQ(manager().TimerTxt->text, "02:29");
}

TEST_F(MissionScene, ButtonsReachTheManagersOperations) {
    Load(2);
    EXPECT_TRUE(world.Click(path::kFootPause));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(Shown(path::kPausePanel));
    EXPECT_FALSE(Shown(path::kPlayerCanvas));
    EXPECT_TRUE(world.Click(path::kPauseResume));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Shown(path::kPausePanel));
    EXPECT_TRUE(Shown(path::kPlayerCanvas));

    // The sell panel: selling with nothing collected leaves it up; closing it hides it.
    Find(path::kSellPanel)->SetActive(true);
    EXPECT_TRUE(world.Click(path::kSell));
    EXPECT_TRUE(Shown(path::kSellPanel));
    EXPECT_TRUE(world.Click(path::kSellClose));
    EXPECT_FALSE(Shown(path::kSellPanel));
    // The shop shows its price and the count it started with.
    EXPECT_EQ(Find(path::kSellPrice)->GetComponent<Text>()->text, "1500");
    EXPECT_EQ(Find(path::kSellItems)->GetComponent<Text>()->text, "0");

    // Declining the revive fails the level.
    Find(path::kRevivePanel)->SetActive(true);
    EXPECT_TRUE(world.Click(path::kReviveClose));
    EXPECT_TRUE(Shown(path::kFailedPanel));
    EXPECT_FALSE(Shown(path::kRevivePanel));

    // Restart loads the mission scene again behind the fade.
    const int loads = world.engine().scenes().loadCount();
    EXPECT_TRUE(world.Click(path::kFailedRestart));
    world.Seconds(1.5f);
    EXPECT_EQ(world.engine().scenes().loadCount(), loads + 1);
    EXPECT_EQ(world.engine().scenes().activeIndex(), BuildIndex(BuildScene::MissionGameplay));
    EXPECT_FALSE(Shown(path::kFailedPanel));
}

TEST_F(MissionScene, TheLevelsAreLaidOutAsTheirPlayNeeds) {
    Load(4);
    LevelManager& m = manager();
    ASSERT_EQ(m.Levels.size(), static_cast<size_t>(kMissionCount));
    for (int i = 0; i < kMissionCount; ++i) {
        SCOPED_TRACE("level " + std::to_string(i));
        const LevelsData& lvl = m.Levels[static_cast<size_t>(i)];
        ASSERT_TRUE(lvl.Level);
        EXPECT_EQ(lvl.Level->activeSelf(), i == 4);
        EXPECT_GT(lvl.TotalTime, 0);
        ASSERT_TRUE(lvl.StartingPosition);
        EXPECT_TRUE(lvl.StartingPosition->IsChildOf(lvl.Level->transform()));
        ASSERT_FALSE(lvl.Checkpoints.empty());
        ASSERT_EQ(lvl.ObjectivesTxt.size(), lvl.Checkpoints.size());
        // The manager removes a finished checkpoint's text by value: texts must differ.
        EXPECT_EQ(std::set<std::string>(lvl.ObjectivesTxt.begin(), lvl.ObjectivesTxt.end()).size(),
                  lvl.ObjectivesTxt.size());
        for (size_t c = 0; c < lvl.Checkpoints.size(); ++c) {
            GameObject* cp = lvl.Checkpoints[c].get();
            ASSERT_NE(cp, nullptr);
            EXPECT_EQ(cp->activeSelf(), c == 0);
            EXPECT_NE(cp->GetComponent<checkpoint>(), nullptr);
            auto* box = cp->GetComponent<BoxCollider>();
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->isTrigger());
        }
        for (const Ref<GameObject>& p : lvl.Pickables) {
            ASSERT_TRUE(p);
            EXPECT_EQ(p->tag(), "Pickable");
            EXPECT_NE(p->GetComponent<Collider>(), nullptr);
            EXPECT_TRUE(p->transform().IsChildOf(lvl.Level->transform()));
        }
    }
    // Level 1: the bay's sensor is above a person's reach. Level 2: three crates in the yard, the
    // counter closed until the sale. Level 4: ten pumpkins in the field.
    EXPECT_GT(m.Levels[1].Checkpoints[1]->GetComponent<BoxCollider>()->bounds().min().y, 2.5f);
    EXPECT_EQ(m.Levels[2].Pickables.size(), 3u);
    EXPECT_FALSE(m.Levels[2].Checkpoints[1]->GetComponent<BoxCollider>()->enabled());
    GameObject* yard = Find("Levels/Level2/Checkpoint0/MissionArea");
    ASSERT_NE(yard, nullptr);
    for (const Ref<GameObject>& p : m.Levels[2].Pickables)
        EXPECT_TRUE(yard->GetComponent<BoxCollider>()->ContainsPoint(p->transform().position()));
    EXPECT_EQ(m.totalpickables, 10);
    GameObject* field = Find("Levels/Level4/MissionArea");
    ASSERT_NE(field, nullptr);
    for (const Ref<GameObject>& p : m.Levels[4].Pickables)
        EXPECT_TRUE(field->GetComponent<BoxCollider>()->ContainsPoint(p->transform().position()));
}

// The loading bay of level 1 waits for the truck's load: neither the player (jumping) nor the car
// nor an empty truck completes it.
TEST_F(MissionScene, OnlyTheDrivenTruckCompletesTheLoadingBay) {
    Load(1);
    LevelManager& m = manager();
    // Done with the first checkpoint: the bay becomes the current one.
    world.engine().Destroy(m.Levels[1].Checkpoints[0].get());
    world.Frames(3);
    ASSERT_EQ(m.Objectivetxt->text, "Drive the truck to the warehouse's loading bay, north-east");
    Ref<GameObject> bay = m.Levels[1].Checkpoints[0];
    ASSERT_TRUE(bay);
    const Vector3 centre = bay->GetComponent<BoxCollider>()->bounds().center;

    struct Visitor {
        const char* path;
        float height;
        Vector3 parking;  // where it goes afterwards, out of the way
    };
    for (const Visitor& v :
         {Visitor{path::kPlayer, 1.0f, {72, 1, 60}}, Visitor{path::kCar, 0.8f, {72, 0.8f, 10}},
          Visitor{path::kTruck, 1.0f, {72, 1, -8}}}) {
        SCOPED_TRACE(v.path);
        GameObject* g = Find(v.path);
        g->transform().SetPosition({centre.x, v.height, centre.z});
        for (int jump = 0; jump < 4; ++jump) {
            world.PressButton("Jump");
            world.Seconds(0.75f);
        }
        EXPECT_TRUE(bay && m.Levels[1].Checkpoints.size() == 1);
        g->transform().SetPosition(v.parking);
        world.Seconds(0.5f);
    }
    EXPECT_FALSE(m.LevelPassed);
}

// The names of the drawn pieces of the scene, other than those of `own`, whose shape's box grown by
// `margin` holds `point`.
std::vector<std::string> PiecesAround(Vector3 point, float margin, const Transform& own) {
    std::vector<std::string> out;
    for (MeshRenderer* m : Engine::Get().FindObjectsOfType<MeshRenderer>()) {
        const Transform& t = m->transform();
        if (!m->visible || &t == &own || t.IsChildOf(own)) continue;
        const Vector3 local = t.InverseTransformPoint(point) - m->center;
        const Vector3 scale = t.lossyScale();
        const float axes[][3] = {
            {local.x, m->size.x, scale.x}, {local.y, m->size.y, scale.y}, {local.z, m->size.z, scale.z}};
        bool inside = true;
        for (const auto& a : axes)
            inside = inside && std::fabs(a[0]) < a[1] * 0.5f + margin / std::fabs(a[2]);
        if (inside) out.push_back(m->gameObject().name);
    }
    return out;
}

// Getting in with E hands the view to the driving camera, behind and above the vehicle driven and
// clear of every drawn piece of the world (a canopy without a collider included), and getting out
// hands it back to the player's eyes.
TEST_F(MissionScene, TheDrivingCameraShowsTheVehicleThePlayerGotInto) {
    struct Case {
        const char* vehicle;
        bool truck;
        float reach;   // from its centre line to the player's place, within the probe's reach
        float behind;  // clear of its rear: how far behind its origin the camera settles, at least
    } cases[] = {{path::kCar, false, 1.7f, 3.0f}, {path::kTruck, true, 1.9f, 4.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vehicle);
        Load(1);
        world.Frames(2);
        Transform& v = Find(c.vehicle)->transform();
        GameObject* player = Find(path::kPlayer);
        Transform& arms = Find(path::kPlayerArms)->transform();
        // Beside the vehicle, facing its flank.
        const Vector3 side = v.right() * -1.0f;
        const Vector3 at = v.position() + side * c.reach + Vector3{0, 1.6f - v.position().y, 0};
        const Quaternion facing = Quaternion::LookRotation(side * -1.0f, Vector3::up());
        player->transform().SetPositionAndRotation(at, facing);
        arms.SetPositionAndRotation(at, facing);
        ASSERT_TRUE(world.RunUntil(
            [&] {
                return Getter::instance()->nearTruck == c.truck && (Getter::instance()->nearCar || c.truck);
            },
            1.0f));
        Camera* onFoot = Camera::main();
        ASSERT_NE(onFoot, nullptr);

        TouchInput::Get().PressKey("E", 0);  // what the window makes of the key
        world.Seconds(1.5f);
        ASSERT_TRUE(Getter::instance()->inCar);
        EXPECT_EQ(Getter::instance()->inTruck, c.truck);
        Camera* driving = Camera::main();
        ASSERT_NE(driving, nullptr);
        EXPECT_EQ(&driving->gameObject(), Find(path::kVehicleCamera));
        const Vector3 eye = driving->transform().position();
        const Vector3 local = v.InverseTransformPoint(eye);
        EXPECT_LT(local.z, -c.behind) << "not behind the " << c.vehicle;
        EXPECT_GT(local.y, 2.0f);
        EXPECT_GT(Vector3::Dot(driving->transform().forward(), (v.position() - eye).normalized()), 0.9f);
        EXPECT_EQ(PiecesAround(eye, driving->nearClipPlane, v), std::vector<std::string>{})
            << "the camera at (" << eye.x << ", " << eye.y << ", " << eye.z << ") is inside them";

        TouchInput::Get().PressKey("E", 0);
        world.Seconds(0.5f);
        EXPECT_FALSE(Getter::instance()->inCar);
        EXPECT_EQ(Camera::main(), onFoot);
    }
}

// The drawn body turns with its vehicle, whatever heading the vehicle is parked at (the truck faces
// east), so what the player sees is where the colliders are.
TEST_F(MissionScene, EachVehiclesBodyLiesAlongItsColliders) {
    Load(1);
    for (const char* vehicle : {path::kCar, path::kTruck}) {
        SCOPED_TRACE(vehicle);
        const Transform& v = Find(vehicle)->transform();
        const Transform* body = v.Find("Body");
        ASSERT_NE(body, nullptr);
        EXPECT_GT(Vector3::Dot(body->forward(), v.forward()), 0.999f);
        EXPECT_NEAR(v.InverseTransformPoint(body->position()).x, 0.0f, 1e-3f);
    }
}

}  // namespace
}  // namespace br
