// The camera helpers: a follower that closes a fixed fraction of the gap to its goal each physics
// step, and a label that faces the main camera after mirroring itself once.
#include <gtest/gtest.h>

#include "missions/CameraFollow.h"
#include "missions/LookAtCamera.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "support/HeadlessWorld.h"

namespace br::test {
namespace {

// The tolerance applies to each axis by itself, not to the distance between the points.
void ExpectNear(Vector3 a, Vector3 b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class CameraFollowTest : public ::testing::Test {
protected:
    HeadlessWorld world{50.0f};  // one physics step of 0.02 s per frame
    Ref<GameObject> target;
    Ref<CameraFollow> follower;

    // The follower's goal is the target's position minus the offset: a target at the origin with
    // offset (0, -5, 10) gives (0, 5, -10). The follower starts with a tilted rotation so that any
    // turning would show.
    void Build(Vector3 followerAt, Vector3 targetAt, Vector3 offset, float smoothDamp) {
        world.LoadWith([=, this](Scene& s) {
            target = s.CreateObject("Car");
            target->transform().SetPosition(targetAt);
            GameObject* cam = s.CreateObject("VehicleCamera");
            cam->transform().SetPositionAndRotation(followerAt, Quaternion::Euler(20, 45, 0));
            auto* f = cam->AddComponent<CameraFollow>();
            f->Target = &target->transform();
            f->targetOffset = offset;
            f->SmoothDamp = smoothDamp;
            follower = f;
        });
    }
    Vector3 at() const { return follower->transform().position(); }
};

TEST_F(CameraFollowTest, SettlesAtTheTargetLessTheOffsetWithoutTurning) {
    Build({20, 0, 0}, {0, 0, 0}, {0, -5, 10}, 10);
    world.Frame();
    EXPECT_EQ(follower->Self.get(), &follower->transform());
    // Each step closes 10 x 0.02 = a fifth of the gap.
    const Vector3 goal{0, 5, -10};
    // Taken after the first frame, so the check on the next step does not depend on whether the
    // follower already moved in its first one.
    const Vector3 before = at();
    world.Frame();
    ExpectNear(at(), before + (goal - before) * 0.2f, 1e-4f);
    // Three seconds are 150 steps, and 0.8 to the power of 150 leaves practically nothing of the
    // gap.
    world.Seconds(3);
    ExpectNear(at(), goal, 1e-3f);
    // A dot product of 1 means that both quaternions describe the same rotation.
    EXPECT_NEAR(Quaternion::Dot(follower->transform().rotation(), Quaternion::Euler(20, 45, 0)), 1.0f, 1e-6f);
}

TEST_F(CameraFollowTest, TheWeightIsClampedBetweenStandingStillAndJumping) {
    struct Case {
        float smoothDamp;
        bool onGoalEveryStep;
        bool moves;
    };
    // The weight is SmoothDamp x 0.02, held between 0 and 1: -3 gives -0.06 and counts as 0, 50
    // gives exactly 1, and 400 gives 8 and counts as 1. Unclamped, -3 would drive the follower
    // away from its goal and 400 would throw it far past.
    for (Case c :
         {Case{0, false, false}, Case{-3, false, false}, Case{50, true, true}, Case{400, true, true}}) {
        SCOPED_TRACE(c.smoothDamp);
        Build({3, 4, 5}, {0, 0, 0}, {0, -5, 10}, c.smoothDamp);
        for (int i = 0; i < 5; ++i) {
            // The target jumps 7 units before each frame, so a follower that is on its goal every
            // time must have closed the whole gap in a single step.
            target->transform().SetPosition({static_cast<float>(i) * 7, 0, 0});
            world.Frame();
            if (c.onGoalEveryStep) ExpectNear(at(), Vector3{static_cast<float>(i) * 7, 5, -10}, 1e-5f);
            if (!c.moves) {
                EXPECT_EQ(at(), (Vector3{3, 4, 5}));
            }
        }
    }
}

TEST_F(CameraFollowTest, StopsWhereItIsWhenTheTargetGoesOrWasNeverSet) {
    Build({20, 0, 0}, {0, 0, 0}, {}, 10);
    // Five steps leave at least 6.6 of the 20 units (20 x 0.8^5), so the follower is still well on
    // its way when the target goes.
    world.Frames(5);
    Destroy(target.get());
    world.Frame();
    // Read one frame after Destroy, which leaves open whether the follower still moves in the
    // frame of the destruction itself.
    const Vector3 stopped = at();
    world.Frames(20);
    EXPECT_EQ(at(), stopped);

    Build({1, 2, 3}, {0, 0, 0}, {}, 10);
    // Cleared before the first frame runs, so the follower never sees a target.
    follower->Target.reset();
    world.Frames(20);
    EXPECT_EQ(at(), (Vector3{1, 2, 3}));
}

TEST_F(CameraFollowTest, FollowsOnlyWhilePlayRuns) {
    Build({20, 0, 0}, {0, 0, 0}, {}, 10);
    world.Frame();
    // Frames go on at time scale 0 but game time stands still. The gap is still at least 16 units
    // here, so any step would be seen.
    world.engine().time().timeScale = 0;
    const Vector3 frozen = at();
    world.Frames(10);
    EXPECT_EQ(at(), frozen) << "no physics step at time scale 0";
}

class LookAtCameraTest : public ::testing::Test {
protected:
    HeadlessWorld world;
    Ref<GameObject> label, camera;

    // Without a camera the label stands alone in the scene, and Misalignment must not be called,
    // since it reads the camera's position.
    void Build(bool withCamera) {
        world.LoadWith([=, this](Scene& s) {
            if (withCamera) {
                camera = s.CreateObject("Main Camera");
                camera->SetTag("MainCamera");
                camera->transform().SetPosition({0, 10, -20});
                camera->AddComponent<Camera>();
            }
            label = s.CreateObject("ShopLabel");
            label->transform().SetPosition({5, 3, 10});
            // Not 1, so the tests can tell that mirroring sets the scale to (-1, 1, 1) and does
            // not just flip the x axis, which would give (-2, 2, 2).
            label->transform().SetLocalScale({2, 2, 2});
            label->AddComponent<LookAtCamera>();
        });
    }
    // The label's forward axis against the direction to the camera.
    float Misalignment() const {
        const Vector3 toCamera = camera->transform().position() - label->transform().position();
        return Vector3::Angle(label->transform().forward(), toCamera);
    }
};

TEST_F(LookAtCameraTest, MirrorsItselfOnceAndFacesTheMainCameraEveryFrame) {
    Build(true);
    EXPECT_EQ(label->transform().localScale(), (Vector3{2, 2, 2}));
    world.Frame();
    EXPECT_EQ(label->transform().localScale(), (Vector3{-1, 1, 1}));
    EXPECT_LT(Misalignment(), 0.05f);
    // Moves the camera to the label's other side, from z -20 to z 40 with the label at z 10, so a
    // label that had turned only once would now face away.
    camera->transform().SetPosition({-30, 2, 40});
    world.Frame();
    EXPECT_LT(Misalignment(), 0.05f);
    // A scale set later is kept: the mirroring happens once.
    label->transform().SetLocalScale({3, 3, 3});
    world.Frame();
    EXPECT_EQ(label->transform().localScale(), (Vector3{3, 3, 3}));
}

TEST_F(LookAtCameraTest, WithoutACameraItOnlyMirrors) {
    Build(false);
    const Quaternion before = label->transform().rotation();
    world.Frames(3);
    EXPECT_EQ(label->transform().localScale(), (Vector3{-1, 1, 1}));
    // Compared exactly: with no camera to face, the rotation must not be touched at all, while the
    // mirroring still takes place.
    EXPECT_EQ(label->transform().rotation(), before);
}

}  // namespace
}  // namespace br::test
