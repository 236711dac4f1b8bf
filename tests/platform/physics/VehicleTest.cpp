// The car and truck controllers: driving on flat ground, and resting while disabled.
#include <cmath>

#include "PhysicsTestKit.h"
#include "platform/physics/internal/VehicleRuntime.h"
#include "platform/physics/vehicles/VehicleController.h"

using namespace br;
using namespace br::test;

class VehicleTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Ground({400, 1, 400});
    }

    // A car as a scene builds one: a body with several colliders on children, all tagged "Player".
    VehicleController* MakeCar(Vector3 at, const VehicleSettings& settings = VehicleSettings::Car(),
                               const char* tag = "Player") {
        GameObject* car = Make("Car", at);
        Body(car, false, 1200);
        GameObject* chassis = Make("Chassis", {0, 0.5f, 0}, &car->transform());
        chassis->SetTag(tag);
        chassis->AddComponent<BoxCollider>(Vector3{1.8f, 0.7f, 4.2f});
        GameObject* cabin = Make("Cabin", {0, 1.1f, -0.3f}, &car->transform());
        cabin->SetTag(tag);
        cabin->AddComponent<BoxCollider>(Vector3{1.6f, 0.5f, 2.0f});
        auto* vc = car->AddComponent<VehicleController>(settings);
        vc->SetEnabled(false);
        return vc;
    }
    Vector3 Pos(VehicleController* vc) { return vc->transform().position(); }
};

TEST_F(VehicleTest, ADisabledCarRestsOnItsWheelsAndIgnoresTheDrivingInput) {
    // A checkpoint volume around the parked car: the wheels stand on the ground, not on it.
    Box("Checkpoint", {0, 1, 0}, {6, 2, 8}, true);
    VehicleController* car = MakeCar({0, 0.8f, 0});
    Steps(150);
    ASSERT_TRUE(car->ready());
    for (int w = 0; w < VehicleController::wheelCount; ++w) EXPECT_TRUE(car->WheelOnGround(w)) << w;
    const Vector3 parked = Pos(car);
    EXPECT_GT(parked.y, 0.3f);  // carried by the suspension, not lying on the ground
    EXPECT_LT(parked.y, 0.7f);
    world.SetAxis("Vertical", 1);
    world.SetAxis("Horizontal", 1);
    Steps(150);
    EXPECT_LT(Vector3::Distance(Pos(car), parked), 0.02f);
    EXPECT_NEAR(car->currentSpeed(), 0.0f, 0.05f);
    // Its colliders keep the tags the scene gave them.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(parked + Vector3{0, 5, 0}, Vector3::down(), hit, 10, Physics::AllLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->tag(), "Player");
    EXPECT_EQ(hit.rigidbody(), car->gameObject().GetComponent<Rigidbody>());
}

TEST_F(VehicleTest, ACarAcceleratesSteersAndStops) {
    VehicleController* car = MakeCar({0, 0.8f, 0});
    Steps(50);
    car->SetEnabled(true);
    const Vector3 start = Pos(car);

    world.SetAxis("Vertical", 1);
    Steps(150);  // three seconds of full throttle
    const float speed = car->currentSpeed();
    EXPECT_GT(speed, 8.0f);
    EXPECT_GT(Pos(car).z - start.z, 12.0f);
    EXPECT_NEAR(Pos(car).x, start.x, 0.3f);

    // Steering right turns the heading towards +x.
    world.SetAxis("Horizontal", 1);
    Steps(50);
    EXPECT_GT(car->steerAngle(), 20.0f);
    const Vector3 heading = car->transform().forward();
    EXPECT_GT(heading.x, 0.2f);
    EXPECT_NEAR(Vector3::Angle(car->transform().up(), Vector3::up()), 0.0f, 10.0f);  // still on its wheels

    // Braking brings it to a stop, and it stays stopped.
    world.SetAxis("Horizontal", 0);
    world.SetAxis("Vertical", -1);
    ASSERT_TRUE(world.RunUntil([&] { return car->currentSpeed() < 0.3f; }, 5.0f));
    world.SetAxis("Vertical", 0);
    world.HoldButton("Jump");
    Steps(50);
    const Vector3 stopped = Pos(car);
    Steps(50);
    EXPECT_LT(Vector3::Distance(Pos(car), stopped), 0.05f);

    // Reverse when slow.
    world.HoldButton("Jump", false);
    world.SetAxis("Vertical", -1);
    Steps(100);
    EXPECT_LT(car->currentSpeed(), -1.0f);
}

TEST_F(VehicleTest, DisablingTheControllerWhileDrivingBringsTheCarToRest) {
    VehicleController* car = MakeCar({0, 0.8f, 0});
    Steps(50);
    car->SetEnabled(true);
    world.SetAxis("Vertical", 1);
    Steps(100);
    ASSERT_GT(car->currentSpeed(), 5.0f);
    car->SetEnabled(false);  // the player gets out; the key stays held
    ASSERT_TRUE(world.RunUntil([&] { return std::abs(car->currentSpeed()) < 0.05f; }, 5.0f));
    const Vector3 rest = Pos(car);
    Steps(100);
    EXPECT_LT(Vector3::Distance(Pos(car), rest), 0.05f);
}

TEST_F(VehicleTest, TheTruckDrivesWithItsOwnPresetNextToTheCar) {
    VehicleController* car = MakeCar({0, 0.8f, 0});
    VehicleController* truck = MakeCar({10, 1.0f, 0}, VehicleSettings::Truck(), "Truck");
    truck->gameObject().name = "Truck";
    Steps(100);
    ASSERT_TRUE(truck->ready());
    truck->SetEnabled(true);
    world.SetAxis("Vertical", 1);
    const Vector3 carAt = Pos(car);
    Steps(150);
    // Three seconds at the truck's own (gentler) acceleration.
    const float bound = truck->settings().engineAcceleration * 3.0f;
    EXPECT_GT(truck->currentSpeed(), 0.6f * bound);
    EXPECT_LT(truck->currentSpeed(), bound + 0.2f);
    EXPECT_LT(Vector3::Distance(Pos(car), carAt), 0.02f);  // only the enabled controller drives
}

TEST_F(VehicleTest, AControllerWithoutABodyIsLoggedOnceAndDoesNothing) {
    GameObject* g = Make("Wreck", {0, 1, 0});
    auto* vc = g->AddComponent<VehicleController>();
    world.SetAxis("Vertical", 1);
    Steps(10);
    EXPECT_FALSE(vc->ready());
    EXPECT_EQ(world.CountLog(
                  LogLevel::Warning,
                  "VehicleController: 'Wreck' needs a Rigidbody that is not kinematic on the same object; "
                  "it does not drive"),
              1);
    // Once a body is there, it drives.
    Body(g, false, 1000);
    g->AddComponent<BoxCollider>(Vector3{1.8f, 0.6f, 4}, Vector3{0, 0.5f, 0});
    Steps(50);
    EXPECT_TRUE(vc->ready());
}

// A vehicle that nobody drives goes to sleep once it has settled, and wakes in the very step in
// which it is driven, hit or loses its ground, carried by its suspension from that step on.
TEST_F(VehicleTest, AParkedCarSleepsAndWakesInTheStepItIsDrivenOrHit) {
    VehicleController* car = MakeCar({0, 0.8f, 0});
    auto* rb = car->gameObject().GetComponent<Rigidbody>();
    Steps(100);
    ASSERT_TRUE(rb->IsSleeping());
    const Vector3 parked = Pos(car);

    // Driven: the first step with the controller enabled already pushes it forwards.
    car->SetEnabled(true);
    world.SetAxis("Vertical", 1);
    Steps(1);
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_GT(car->currentSpeed(), 0.05f);
    world.SetAxis("Vertical", 0);
    car->SetEnabled(false);
    ASSERT_TRUE(world.RunUntil([&] { return rb->IsSleeping(); }, 5.0f));

    // Hit: a crate thrown at its side wakes it; it stays on its wheels and settles again.
    GameObject* crate = Box("Crate", Pos(car) + Vector3{-4, 0.6f, 0}, {0.8f, 0.8f, 0.8f});
    Body(crate, false, 300)->SetVelocity({12, 0, 0});
    ASSERT_TRUE(world.RunUntil([&] { return !rb->IsSleeping(); }, 2.0f));
    Steps(25);
    EXPECT_GT(Pos(car).y, 0.3f);
    EXPECT_LT(Pos(car).y, 0.7f);
    EXPECT_GT(Vector3::Distance(Pos(car), parked), 0.01f);  // the crate moved it
    ASSERT_TRUE(world.RunUntil([&] { return rb->IsSleeping(); }, 5.0f));

    // Its ground gone, it falls.
    const float restingY = Pos(car).y;
    world.engine().DestroyNow(world.engine().FindByPath("Ground"));
    Steps(10);
    EXPECT_LT(Pos(car).y, restingY - 0.1f);
}

// The wheel models go where Bullet puts the wheels, spinning and steering with them: each step the
// visuals are compared with Bullet's own wheel transforms worked out afresh.
TEST_F(VehicleTest, TheWheelModelsFollowTheWheelsAsBulletPlacesThem) {
    VehicleController* car = MakeCar({0, 0.8f, 0});
    for (int i = 0; i < VehicleController::wheelCount; ++i)
        car->wheelVisuals[static_cast<size_t>(i)] =
            Ref<Transform>(&Make("Wheel" + std::to_string(i), {0, 0, 0}, &car->transform())->transform());
    Steps(20);
    car->SetEnabled(true);
    btRaycastVehicle* vehicle = nullptr;
    for (auto& v : PhysicsWorld::Get().impl().vehicles)
        if (v.controller == car && v.runtime) vehicle = v.runtime->vehicle.get();
    ASSERT_NE(vehicle, nullptr);
    float spun = 0;
    for (int step = 0; step < 200; ++step) {
        world.SetAxis("Vertical", step < 150 ? 1.0f : -1.0f);
        world.SetAxis("Horizontal", step < 60 ? 0.0f : step < 120 ? 1.0f : -0.6f);
        Steps(1);
        for (int i = 0; i < VehicleController::wheelCount; ++i) {
            vehicle->updateWheelTransform(i, false);
            const btTransform& want = vehicle->getWheelTransformWS(i);
            const Transform& got = *car->wheelVisuals[static_cast<size_t>(i)].get();
            EXPECT_LT(Vector3::Distance(got.position(), physics::FromBt(want.getOrigin())), 1e-4f)
                << step << " " << i;
            for (Vector3 axis : {Vector3::right(), Vector3::up(), Vector3::forward()})
                EXPECT_LT(Vector3::Distance(got.rotation() * axis,
                                            physics::FromBt(want.getBasis() * physics::ToBt(axis))),
                          1e-3f)
                    << step << " " << i;
        }
        spun = std::max(spun, std::abs(vehicle->getWheelInfo(2).m_rotation));
    }
    EXPECT_GT(spun, 6.3f);  // the wheels went round more than once
    EXPECT_GT(std::abs(car->steerAngle()), 5.0f);
}

// New settings take effect at the next step; the same settings written again leave the wheels
// (and the vehicle's state on them) as they are.
TEST_F(VehicleTest, NewSettingsRebuildTheWheelsAtTheNextStepAndTheSameOnesKeepThem) {
    VehicleController* car = MakeCar({0, 0.8f, 0});
    Steps(20);
    auto runtime = [&]() -> const VehicleRuntime* {
        for (auto& v : PhysicsWorld::Get().impl().vehicles)
            if (v.controller == car) return v.runtime.get();
        return nullptr;
    };
    ASSERT_NE(runtime(), nullptr);
    // Driving, so that the wheels have turned: wheels built anew start from no turn.
    car->SetEnabled(true);
    world.SetAxis("Vertical", 1.0f);
    Steps(30);
    const float turned = runtime()->vehicle->getWheelInfo(2).m_rotation;
    ASSERT_GT(std::abs(turned), 1.0f);
    car->SetSettings(car->settings());
    Steps(1);
    EXPECT_GT(std::abs(runtime()->vehicle->getWheelInfo(2).m_rotation), std::abs(turned))
        << "the same settings again keep the wheels";
    VehicleSettings bigger = car->settings();
    bigger.wheelRadius = 0.45f;
    car->SetSettings(bigger);
    Steps(1);
    ASSERT_NE(runtime(), nullptr);
    EXPECT_EQ(runtime()->settings, bigger);
    EXPECT_FLOAT_EQ(runtime()->vehicle->getWheelInfo(0).m_wheelsRadius, 0.45f);
    // And back again, after a write of the same values in between.
    car->SetSettings(bigger);
    car->SetSettings(VehicleSettings::Car());
    Steps(1);
    EXPECT_EQ(runtime()->settings, VehicleSettings::Car());
    EXPECT_FLOAT_EQ(runtime()->vehicle->getWheelInfo(0).m_wheelsRadius, VehicleSettings::Car().wheelRadius);
}
