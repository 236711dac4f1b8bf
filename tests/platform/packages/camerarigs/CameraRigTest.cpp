/*
 * Builds small scenes of camera rigs and checks which rig supplies the view and where it stands.
 * Activation, priority and switching by name choose the rig; follow and look-at targets place it.
 * CameraRigs answers from the rigs' present state when asked, while the brain's copy of the result
 * is read after a frame has run.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "platform/packages/camerarigs/CameraRig.h"
#include "support/HeadlessWorld.h"
#include "support/TestHelpers.h"

using namespace br;

namespace {
using br::test::Need;

// The cutscene's layout: rig 0 active at first, rig 1 waiting inactive, a camera with a brain.
void BuildRigs(Scene& s) {
    GameObject* a = s.CreateObject("RigA");
    a->transform().SetPosition({0, 5, -10});
    a->AddComponent<CameraRig>();
    GameObject* b = s.CreateObject("RigB");
    b->transform().SetPosition({20, 3, 0});
    b->AddComponent<CameraRig>()->fieldOfView = 40;
    // Switched off after the component is added, so RigA is the one active rig when the scene
    // starts.
    b->SetActive(false);
    s.CreateObject("MainCamera")->AddComponent<CameraRigBrain>();
}
}  // namespace

TEST(CameraRigs, OneLiveRigDrivesTheViewAndActivationSwitchesIt) {
    test::HeadlessWorld world;
    world.LoadWith(BuildRigs);
    world.Frame();
    auto* brain = world.engine().FindObjectOfType<CameraRigBrain>();
    EXPECT_EQ(CameraRigs::Live()->rigName(), "RigA");
    EXPECT_EQ(brain->liveRig, "RigA");
    EXPECT_EQ(brain->transform().position(), (Vector3{0, 5, -10}));

    // Switching by activation, as the cutscene does.
    world.engine().FindByPath("RigA")->SetActive(false);
    world.engine().FindByPath("RigB")->SetActive(true);
    world.Frame();
    EXPECT_EQ(brain->liveRig, "RigB");
    EXPECT_EQ(brain->transform().position(), (Vector3{20, 3, 0}));
    EXPECT_FLOAT_EQ(brain->fieldOfView, 40);

    // Switching by name: exactly one rig stays active.
    EXPECT_TRUE(CameraRigs::Activate("RigA"));
    EXPECT_TRUE(world.engine().FindByPath("RigA")->activeSelf());
    EXPECT_FALSE(world.engine().FindByPath("RigB")->activeSelf());
    EXPECT_EQ(CameraRigs::View().rigName, "RigA");

    // An unknown name must leave the current rig alone: it returns false and logs, and RigA still
    // gives the view.
    EXPECT_FALSE(CameraRigs::Activate("NoSuchRig"));
    EXPECT_TRUE(world.LogContains("no camera rig named 'NoSuchRig'"));
    EXPECT_EQ(CameraRigs::View().rigName, "RigA");

    // Both rigs are now inactive, so View() has nothing to describe and says so through valid.
    world.engine().FindByPath("RigA")->SetActive(false);
    EXPECT_FALSE(CameraRigs::View().valid);
}

TEST(CameraRigs, PriorityFirstThenTheRigActivatedLast) {
    test::HeadlessWorld world;
    world.LoadWith(BuildRigs);
    GameObject* b = world.engine().FindByPath("RigB");
    b->SetActive(true);
    EXPECT_EQ(CameraRigs::Live()->rigName(), "RigB") << "equal priority: the later activation wins";
    // RigB would still win on activation order, so this shows that priority is compared first. No
    // frame or new activation is needed for the change to count.
    Need(Need(world.engine().FindByPath("RigA")).GetComponent<CameraRig>()).priority = 11;
    EXPECT_EQ(CameraRigs::Live()->rigName(), "RigA");
}

TEST(CameraRigs, FollowAndLookAtTargetsPlaceTheRig) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene& s) {
        GameObject* car = s.CreateObject("Car");
        car->transform().SetPosition({10, 0, 10});
        auto* rig = s.CreateObject("Chase")->AddComponent<CameraRig>();
        rig->follow = &car->transform();
        rig->followOffset = {0, 2, -6};
        rig->lookAt = &car->transform();
    });
    CameraView v = CameraRigs::View();
    ASSERT_TRUE(v.valid);
    // The car's position plus the offset: {10, 0, 10} + {0, 2, -6} = {10, 2, 4}. The car is not
    // turned here.
    EXPECT_EQ(v.position, (Vector3{10, 2, 4}));
    const Vector3 f = v.rotation * Vector3::forward();
    const Vector3 want = (Vector3{10, 0, 10} - v.position).normalized();
    // Both vectors have length 1, so a dot product of 1 means the same direction; the tolerance
    // absorbs rounding in the rotation.
    EXPECT_NEAR(Vector3::Dot(f, want), 1, 1e-4);
}
