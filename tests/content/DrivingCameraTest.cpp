// The driving camera on a small scene: a car, and what may stand behind it.
#include <gtest/gtest.h>

#include "content/MissionCamera.h"
#include "missions/CameraFollow.h"
#include "platform/physics/Collider.h"
#include "support/HeadlessWorld.h"

namespace br {
namespace {

using namespace br::test;
using content::mission::DrivingCameraAim;

struct Behind {
    const char* name;
    float wallZ;  // 0: nothing behind the car
    bool trigger;
    float expectZ;  // the camera's z; the car is at the origin, facing +z
};

class DrivingCamera : public ::testing::TestWithParam<Behind> {};

TEST_P(DrivingCamera, StaysInFrontOfTheFirstObstacleBehindTheCar) {
    const Behind& c = GetParam();
    HeadlessWorld world{50.0f};
    GameObject* cam = nullptr;
    world.LoadWith([&](Scene& s) {
        GameObject* car = s.CreateObject("Car");
        car->AddComponent<BoxCollider>(Vector3{2, 1.5f, 4});  // its own body never blocks
        s.CreateObject("Seat", &car->transform())->AddComponent<BoxCollider>(Vector3{1, 1, 1});
        if (c.wallZ != 0) {
            GameObject* wall = s.CreateObject("Wall");
            wall->transform().SetPosition({0, 2, c.wallZ});
            wall->AddComponent<BoxCollider>(Vector3{20, 10, 1})->SetTrigger(c.trigger);
        }
        cam = s.CreateObject("DrivingCamera");
        cam->AddComponent<DrivingCameraAim>()->Car = car;
    });
    world.Frames(3);
    const Vector3 at = cam->transform().position();
    EXPECT_NEAR(at.z, c.expectZ, 0.05f);
    EXPECT_NEAR(at.x, 0.0f, 1e-3f);
    // It still looks at the car.
    EXPECT_GT(cam->transform().forward().z, 0.5f);
}

// The default place is 8.5 behind and 3.2 above; the cast starts 1.2 above the car's centre with
// a radius of 0.3, so a wall whose face is at z = -4.5 stops the camera's centre 0.3 before it.
INSTANTIATE_TEST_SUITE_P(MissionCamera, DrivingCamera,
                         ::testing::Values(Behind{"OpenGround", 0, false, -8.5f},
                                           Behind{"WallBehind", -5.0f, false, -4.2f},
                                           Behind{"TriggerVolumeBehind", -5.0f, true, -8.5f},
                                           Behind{"WallBeyondTheCamera", -12.0f, false, -8.5f}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// What the aim remembers of the objects it works with: a copy of the camera aims its own
// follower, and a car whose body is replaced (a larger one) still never blocks its own camera.
TEST(MissionCamera, ACopyAimsItsOwnFollowerAndANewBodyOfTheCarNeverBlocks) {
    HeadlessWorld world{50.0f};
    GameObject *car = nullptr, *cam = nullptr;
    world.LoadWith([&](Scene& s) {
        car = s.CreateObject("Car");
        car->AddComponent<BoxCollider>(Vector3{2, 1.5f, 4});
        cam = s.CreateObject("DrivingCamera");
        cam->AddComponent<CameraFollow>();
        cam->AddComponent<DrivingCameraAim>()->Car = car;
    });
    world.Frames(2);
    GameObject* copy = world.engine().activeScene().Instantiate(*cam, nullptr);
    GameObject* other = world.engine().activeScene().Instantiate(*car, nullptr);
    other->transform().SetPosition({30, 0, 0});
    copy->GetComponent<DrivingCameraAim>()->Car = other;
    world.Frames(2);
    EXPECT_EQ(copy->GetComponent<CameraFollow>()->Target.get(), &other->transform());
    EXPECT_EQ(cam->GetComponent<CameraFollow>()->Target.get(), &car->transform());
    world.engine().DestroyComponentNow(car->GetComponent<BoxCollider>());
    car->AddComponent<BoxCollider>(Vector3{4, 8, 30});  // reaches past the camera's place
    world.Frames(2);
    EXPECT_NEAR(cam->transform().position().z, -8.5f, 0.05f);
}

}  // namespace
}  // namespace br
