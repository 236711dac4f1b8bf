// The walking controller on small purpose-built scenes: a floor, the player body (rigid body,
// capsule, audio source, controller), the arms with the camera, and what each case needs in front
// of it (walls, a car, a truck, pickables).
#include "missions/PlayerController.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "missions/Getter.h"
#include "missions/Inventory.h"
#include "platform/io/PlayerOptions.h"
#include "platform/packages/touch/TouchInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/CoversPlay.h"
#include "support/HeadlessWorld.h"

namespace br::test {
namespace {

constexpr float kMass = 7.0f;  // a jump of 35 then starts at 5 units per second

float Pitch(const Transform& t) {
    float p = t.eulerAngles().x;
    return p > 180.0f ? p - 360.0f : p;
}
float Horizontal(Vector3 v) {
    return std::sqrt(v.x * v.x + v.z * v.z);
}

class PlayerControllerTest : public ::testing::Test {
protected:
    HeadlessWorld world{50.0f};  // one physics step per frame
    Getter* getter = nullptr;
    GameObject* body = nullptr;
    PlayerController* player = nullptr;
    Rigidbody* rb = nullptr;
    AudioSource* audio = nullptr;
    GameObject* arms = nullptr;
    GameObject* camera = nullptr;
    GameObject* grabButton = nullptr;
    Inventory* inventory = nullptr;
    AudioClip walk = MakeSilentClip("walk", 1.0f);
    AudioClip run = MakeSilentClip("run", 1.0f);

    struct Options {
        Vector3 start{0, 1, 0};  // capsule of radius 0.5 and height 2: its bottom on the floor at y 0
        float yaw = 0;
        bool floor = true;
        std::function<void(PlayerController&)> configure;
        std::function<void(Scene&)> extras;
    };

    void Build(const Options& o) {
        world.LoadWith([&](Scene& s) {
            getter = s.CreateObject("Getter")->AddComponent<Getter>();
            if (o.floor) {
                GameObject* floor = s.CreateObject("Floor");
                floor->transform().SetPosition({0, -0.5f, 0});
                floor->AddComponent<BoxCollider>(Vector3{60, 1, 60});
            }
            arms = s.CreateObject("Arms");
            camera = s.CreateObject("Camera", &arms->transform());
            grabButton = s.CreateObject("GrabButton");
            grabButton->SetActive(false);

            body = s.CreateObject("PlayerBody");
            body->transform().SetPositionAndRotation(o.start, Quaternion::Euler(0, o.yaw, 0));
            rb = body->AddComponent<Rigidbody>();
            rb->mass = kMass;
            body->AddComponent<CapsuleCollider>(0.5f, 2.0f);
            audio = body->AddComponent<AudioSource>();
            inventory = body->AddComponent<Inventory>();
            player = body->AddComponent<PlayerController>();
            player->arms = &arms->transform();
            player->walkingSound = walk;
            player->runningSound = run;
            player->MainCamera = camera;
            player->PlayerInventory = inventory;
            player->GrabButton = grabButton;
            if (o.configure) o.configure(*player);
            if (o.extras) o.extras(s);
        });
    }
    void Build() { Build(Options{}); }

    // A static box whose centre is at `at`.
    GameObject* Box(Scene& s, const std::string& name, Vector3 at, Vector3 size,
                    const std::string& tag = "Untagged", bool trigger = false) {
        GameObject* g = s.CreateObject(name);
        g->SetTag(tag);
        g->transform().SetPosition(at);
        g->AddComponent<BoxCollider>(size)->SetTrigger(trigger);
        return g;
    }

    // Lets the body settle on the floor.
    void Settle() {
        ASSERT_TRUE(
            world.RunUntil([&] { return player->isGrounded() && rb->velocity().magnitude() < 0.05f; }, 2.0f))
            << "the body never came to rest on the floor";
    }
};

// --- start and limits --------------------------------------------------------------------------

TEST_F(PlayerControllerTest, StartLocksTheBodyPlacesTheArmsAndSetsUpTheFootstepLoop) {
    Options o;
    o.start = {2, 1, -3};
    o.yaw = 90;
    o.configure = [](PlayerController& p) { p.armPosition = {0, 0.6f, 0.2f}; };
    Build(o);
    world.Frame();
    EXPECT_TRUE(HasFlag(rb->constraints, RigidbodyConstraints::FreezeRotation));
    EXPECT_EQ(audio->clip, walk);
    EXPECT_TRUE(audio->loop);
    EXPECT_TRUE(TouchInput::Get().pointerLocked());
    // The arms take the body's heading and sit at the offset turned by it: forward 0.2 is +x here.
    EXPECT_NEAR(arms->transform().eulerAngles().y, 90.0f, 0.01f);
    Vector3 p = arms->transform().position() - body->transform().position();
    EXPECT_NEAR(p.x, 0.2f, 1e-3f);
    EXPECT_NEAR(p.y, 0.6f, 1e-3f);
    EXPECT_NEAR(p.z, 0.0f, 1e-3f);
    EXPECT_TRUE(world.LogLines(LogLevel::Error).empty());
}

struct LimitCase {
    float min, max;
    float expectMin, expectMax;
    int rangeWarnings;
    bool orderWarning;
};

TEST_F(PlayerControllerTest, VerticalLimitsOutsideTheRangeOrInTheWrongOrderAreRepairedWithWarnings) {
    const float nan = std::nanf("");
    const std::vector<LimitCase> cases = {
        {-90, 90, -90, 90, 0, false},   {-120, 90, -90, 90, 1, false},
        {-30, 30, -30, 30, 0, false},   {30, -30, -30, 30, 0, true},
        {-100, 120, -90, 90, 2, false}, {100, -100, -90, 90, 2, true},  // clamped to 90 and -90, then swapped
        {45, 45, 45, 45, 0, false},     {nan, 60, -90, 60, 1, false},   // not a number: the range's own end
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << " .. " << c.max);
        Options o;
        o.configure = [&](PlayerController& p) {
            p.minVerticalAngle = c.min;
            p.maxVerticalAngle = c.max;
        };
        Build(o);
        world.ClearLog();
        world.Frame();
        EXPECT_FLOAT_EQ(player->minVerticalAngle, c.expectMin);
        EXPECT_FLOAT_EQ(player->maxVerticalAngle, c.expectMax);
        EXPECT_EQ(
            world.CountLog(LogLevel::Warning, "Rotation restrictions should be between -90 and 90 degrees."),
            c.rangeWarnings);
        EXPECT_EQ(
            world.CountLog(LogLevel::Warning, "maxVerticalAngle should be greater than minVerticalAngle."),
            c.orderWarning ? 1 : 0);
    }
}

TEST_F(PlayerControllerTest, ABodyWithoutItsPartsSaysWhatIsMissingAndStillProbes) {
    GameObject* bare = nullptr;
    world.LoadWith([&](Scene& s) {
        getter = s.CreateObject("Getter")->AddComponent<Getter>();
        Box(s, "Car", {0, 1, 1.4f}, {2, 2, 1}, "Player");
        bare = s.CreateObject("Bare");
        bare->transform().SetPosition({0, 1, 0});
        bare->AddComponent<PlayerController>();
    });
    world.SetAxis("Mouse X", 1.0f);
    world.SetAxis("Vertical", 1.0f);
    world.PressButton("Jump");
    world.Frames(10);
    EXPECT_EQ(world.CountLog(
                  LogLevel::Error,
                  "PlayerController on 'Bare': needs a Rigidbody, a CapsuleCollider and an AudioSource on "
                  "its own object and `arms` set to the arms-and-camera object; the missing parts stay idle"),
              1);
    EXPECT_TRUE(getter->nearCar);
    EXPECT_EQ(bare->transform().position(), (Vector3{0, 1, 0}));
}

// --- looking -------------------------------------------------------------------------------------

TEST_F(PlayerControllerTest, LookingTurnsTheBodyByYawOnlyAndTheArmsWithinThePitchLimits) {
    Options o;
    o.configure = [](PlayerController& p) {
        p.minVerticalAngle = -30;  // looking down is limited by the lower limit
        p.maxVerticalAngle = 60;   // looking up by the upper one
    };
    Build(o);
    world.Frame();
    // One unit of "Mouse X" is 7 degrees per step once the smoothing has caught up.
    world.SetAxis("Mouse X", 1.0f);
    world.Frame();
    float firstTurn = body->transform().eulerAngles().y;
    EXPECT_GT(firstTurn, 0.5f);
    EXPECT_LT(firstTurn, 7.0f);  // smoothed: the first step does not turn the whole way
    world.Frames(49);
    float yaw = body->transform().eulerAngles().y;
    world.Frame();
    EXPECT_NEAR(Mathf::DeltaAngle(yaw, body->transform().eulerAngles().y), 7.0f, 0.01f);
    world.SetAxis("Mouse X", 0.0f);
    world.Frames(25);
    yaw = body->transform().eulerAngles().y;
    world.Frames(5);
    EXPECT_NEAR(body->transform().eulerAngles().y, yaw, 1e-3f) << "the turn decays to rest";
    EXPECT_NEAR(player->rotationX().Current(), 0.0f, 1e-3f);
    // The body never tilts; the arms share its heading.
    EXPECT_NEAR(body->transform().eulerAngles().x, 0.0f, 1e-3f);
    EXPECT_NEAR(body->transform().eulerAngles().z, 0.0f, 1e-3f);
    EXPECT_NEAR(Mathf::DeltaAngle(arms->transform().eulerAngles().y, yaw), 0.0f, 0.01f);

    // Looking up: the pitch (negative up) stops just inside the upper limit.
    world.SetAxis("Mouse Y", 3.0f);
    world.Frames(100);
    EXPECT_NEAR(Pitch(arms->transform()), -59.99f, 0.02f);
    EXPECT_NEAR(Mathf::DeltaAngle(body->transform().eulerAngles().y, yaw), 0.0f, 0.01f)
        << "pitch does not turn the body";
    // Looking down stops just inside the lower limit.
    world.SetAxis("Mouse Y", -3.0f);
    world.Frames(100);
    EXPECT_NEAR(Pitch(arms->transform()), 29.99f, 0.02f);
    // The camera follows the arms.
    EXPECT_NEAR(Pitch(camera->transform()), 29.99f, 0.02f);
    EXPECT_NEAR(body->transform().eulerAngles().x, 0.0f, 1e-3f);
}

TEST_F(PlayerControllerTest, TurningAtTheDefaultPitchLimitsKeepsTheHeadingConsistent) {
    Build();
    world.Frame();
    for (float lookY : {3.0f, -3.0f}) {
        SCOPED_TRACE(lookY);
        world.SetAxis("Mouse X", 0.0f);
        world.SetAxis("Mouse Y", lookY);
        world.Frames(60);
        EXPECT_NEAR(std::abs(Pitch(arms->transform())), 89.99f, 0.02f);
        // Turning while looking straight up or down still turns the body about the vertical and
        // keeps the camera's view over the body's heading.
        world.SetAxis("Mouse X", 1.0f);
        world.Frames(40);
        Vector3 bodyForward = body->transform().forward();
        EXPECT_NEAR(bodyForward.y, 0.0f, 1e-3f);
        // The arms never roll: their right axis is the body's, so the view stays over the heading.
        Vector3 armsRight = arms->transform().right();
        EXPECT_NEAR(Vector3::Dot(armsRight, body->transform().right()), 1.0f, 1e-3f);
        world.SetAxis("Mouse X", 0.0f);
        world.Frames(20);
    }
}

// --- look speed ----------------------------------------------------------------------------------

class PlayerLookTest : public PlayerControllerTest, public ::testing::WithParamInterface<float> {
protected:
    // Turns by the mouse (pixels over half a second) or the stick (full tilt for `stickSeconds`),
    // then rests for a second; returns the yaw turned.
    float Turn(float pixels, float stickSeconds = 0, const char* axis = "Mouse X") {
        world.SetFps(GetParam());
        Build();
        world.Frame();
        const float before = body->transform().eulerAngles().y;
        const int frames = static_cast<int>(std::lround(0.5f * GetParam()));
        for (int i = 0; i < frames && pixels != 0; ++i) {
            world.SetAxis(axis, pixels / static_cast<float>(frames) * 0.02f);  // the window's 0.02 a pixel
            world.Frame();
        }
        world.SetAxis(axis, 0);
        if (stickSeconds > 0) {
            world.SetAxis("Look X", 1);
            world.Seconds(stickSeconds);
            world.SetAxis("Look X", 0);
        }
        world.Seconds(1.0f);
        return Mathf::DeltaAngle(before, body->transform().eulerAngles().y);
    }
};

TEST_P(PlayerLookTest, AMouseMoveTurnsTheSameAtAnyFrameRate) {
    // 500 pixels at 0.02 units a pixel and 7 degrees a unit: 0.14 degrees a pixel.
    EXPECT_NEAR(Turn(500), 70.0f, 0.7f);
}

TEST_P(PlayerLookTest, TheStickTurnsInDegreesPerSecond) {
    const float turned = Turn(0, 1.0f);
    EXPECT_NEAR(turned, player->stickLookSpeed, 3.0f);
}

TEST_P(PlayerLookTest, SensitivityScalesTheTurn) {
    PlayerOptions::Get().lookSensitivity = 2.0f;
    EXPECT_NEAR(Turn(200), 56.0f, 0.6f);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, PlayerLookTest, ::testing::Values(30.0f, 50.0f, 60.0f, 144.0f),
                         [](const auto& testCase) {
                             return std::to_string(static_cast<int>(testCase.param)) + "fps";
                         });

TEST_F(PlayerControllerTest, InvertYFlipsTheVerticalLook) {
    for (bool invert : {false, true}) {
        SCOPED_TRACE(invert);
        PlayerOptions::Get().invertY = invert;
        Build();
        world.Frame();
        world.SetAxis("Mouse Y", 1.0f);  // moving the mouse up
        world.Frames(10);
        world.SetAxis("Mouse Y", 0.0f);
        world.Frames(50);
        // Looking up is a negative pitch.
        if (invert)
            EXPECT_GT(Pitch(arms->transform()), 10.0f);
        else
            EXPECT_LT(Pitch(arms->transform()), -10.0f);
    }
}

TEST_F(PlayerControllerTest, APanelOverPlayStopsWalkingAndLookingAndNothingIsReplayedWhenItCloses) {
    GameObject* panel = nullptr;
    Options o;
    o.extras = [&](Scene& s) {
        panel = s.CreateObject("PausePanel");
        panel->AddComponent<CoversPlay>();
    };
    Build(o);
    Settle();
    const Vector3 at = body->transform().position();
    const float yaw = body->transform().eulerAngles().y;
    const float pitch = Pitch(arms->transform());
    // The player walks the pointer over to a button and holds W by mistake.
    world.HoldKey("W");
    world.SetAxis("Vertical", 1.0f);
    for (int i = 0; i < 25; ++i) {
        world.SetAxis("Mouse X", 2.0f);
        world.SetAxis("Mouse Y", -3.0f);
        world.Frame();
    }
    world.SetAxis("Mouse X", 0);
    world.SetAxis("Mouse Y", 0);
    world.SetAxis("Vertical", 0);
    world.HoldKey("W", false);
    EXPECT_LT(Horizontal(body->transform().position() - at), 0.01f);
    panel->SetActive(false);
    world.Seconds(1.0f);
    EXPECT_NEAR(Mathf::DeltaAngle(yaw, body->transform().eulerAngles().y), 0.0f, 0.01f);
    EXPECT_NEAR(Pitch(arms->transform()), pitch, 0.01f);
    EXPECT_LT(Horizontal(body->transform().position() - at), 0.01f);
}

// --- walking -------------------------------------------------------------------------------------

struct WalkCase {
    float move, strafe;
    bool running;
    Vector3 direction;  // expected world direction for a body turned by 90 degrees
};

TEST_F(PlayerControllerTest, WalkingIsNormalisedTurnedByTheBodyAndComesToRest) {
    const float d = std::sqrt(0.5f);
    const std::vector<WalkCase> cases = {
        {0, 1, false, {1, 0, 0}},   // "Vertical" is the body's forward, +x when turned by 90
        {1, 0, false, {0, 0, -1}},  // "Horizontal" its right
        {1, 1, false, {d, 0, -d}},  // diagonal: no faster than straight
        {-1, 1, true, {d, 0, d}},  {0, 0.3f, false, {1, 0, 0}},  // any deflection is a full-speed direction
        {0, -1, true, {-1, 0, 0}},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.move << ", " << c.strafe << (c.running ? " running" : ""));
        Options o;
        o.yaw = 90;
        Build(o);
        Settle();
        world.SetAxis("Horizontal", c.move);
        world.SetAxis("Vertical", c.strafe);
        world.HoldButton("Fire3", c.running);
        world.Frames(50);
        float speed = c.running ? 9.0f : 5.0f;
        Vector3 v = rb->velocity();
        EXPECT_NEAR(Horizontal(v), speed, 0.25f);
        EXPECT_NEAR(Vector3::Dot(Vector3{v.x, 0, v.z}.normalized(), c.direction), 1.0f, 1e-3f);
        EXPECT_NEAR(player->velocityX().Current(), c.direction.x * speed, 0.01f);
        EXPECT_NEAR(player->velocityZ().Current(), c.direction.z * speed, 0.01f);

        // Let go: the smoothers decay to 0 and the body stops horizontally.
        world.SetAxis("Horizontal", 0);
        world.SetAxis("Vertical", 0);
        world.HoldButton("Fire3", false);
        world.Frames(50);
        EXPECT_NEAR(player->velocityX().Current(), 0.0f, 1e-3f);
        EXPECT_NEAR(player->velocityZ().Current(), 0.0f, 1e-3f);
        EXPECT_LT(Horizontal(rb->velocity()), 0.01f);
    }
}

// --- walls ---------------------------------------------------------------------------------------

TEST_F(PlayerControllerTest, InTheAirAWallAheadStopsThePushAndTheBodyFallsFreely) {
    // The body falls beside a wall 0.1 units to its right and pushes toward it, inside a trigger
    // volume (a mission area, say) that is neither ground nor wall.
    Options o;
    o.floor = false;
    o.start = {0, 20, 0};
    o.extras = [&](Scene& s) {
        Box(s, "Wall", {1.1f, 10, 0}, {1, 40, 10});
        Box(s, "Area", {0, 10, 0}, {1, 40, 4}, "Untagged", true);
    };
    Build(o);
    world.Frame();
    world.SetAxis("Horizontal", 1.0f);
    world.Frames(30);
    float vy = rb->velocity().y;
    world.Frames(20);
    EXPECT_FALSE(player->isGrounded()) << "touching a wall is not standing on ground";
    EXPECT_FLOAT_EQ(player->velocityX().Current(), 0.0f);
    EXPECT_FLOAT_EQ(player->velocityZ().Current(), 0.0f);
    EXPECT_LT(std::abs(rb->velocity().x), 0.1f);
    EXPECT_LT(body->transform().position().x, 0.12f);
    // Nothing presses it against the wall, so nothing holds it there: it falls freely.
    EXPECT_NEAR(rb->velocity().y - vy, -9.81f * 20 * 0.02f, 0.01f);
}

TEST_F(PlayerControllerTest, WallCheckIgnoresTriggersAndTheBodyItselfAndIsSkippedOnTheGround) {
    struct Case {
        const char* name;
        bool floor;
        bool wall;
        bool trigger;
        bool pushStopped;
    };
    const std::vector<Case> cases = {
        {"in the air, nothing ahead", false, false, false, false},
        {"in the air, a trigger volume ahead", false, true, true, false},
        {"in the air, a wall ahead", false, true, false, true},
        {"on the ground, a wall ahead", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options o;
        o.floor = c.floor;
        o.start = c.floor ? Vector3{0, 1, 0} : Vector3{0, 20, 0};
        o.extras = [&](Scene& s) {
            if (c.wall) Box(s, "Wall", {1.1f, 10, 0}, {1, 40, 10}, "Untagged", c.trigger);
        };
        Build(o);
        if (c.floor)
            Settle();
        else
            world.Frame();
        world.SetAxis("Horizontal", 1.0f);
        world.Frames(15);
        if (c.pushStopped) {
            EXPECT_FLOAT_EQ(player->velocityX().Current(), 0.0f);
        } else {
            EXPECT_GT(player->velocityX().Current(), 3.0f) << "the push goes on";
        }
        world.SetAxis("Horizontal", 0.0f);
    }
}

// --- ground and jumping --------------------------------------------------------------------------

TEST_F(PlayerControllerTest, AJumpNeedsGroundInTheLastPhysicsStepAndHappensOncePerPress) {
    Build();
    Settle();
    // A press on the ground: an impulse of 35 on a body of 7.
    world.PressButton("Jump");
    world.Frame();
    EXPECT_NEAR(rb->velocity().y, 35.0f / kMass, 0.05f);
    EXPECT_FALSE(player->isGrounded());
    // A press in the air does nothing.
    world.Frames(10);
    ASSERT_FALSE(player->isGrounded());
    float vy = rb->velocity().y;
    world.PressButton("Jump");
    world.Frame();
    EXPECT_NEAR(rb->velocity().y, vy - 9.81f * 0.02f, 0.05f);
    Settle();

    // Holding the button is one press: one take-off, however long it is held.
    int takeoffs = 0;
    bool rising = false;
    world.HoldButton("Jump", true);
    for (int i = 0; i < 150; ++i) {
        world.Frame();
        bool up = rb->velocity().y > 2.0f;
        if (up && !rising) ++takeoffs;
        rising = up;
    }
    world.HoldButton("Jump", false);
    EXPECT_EQ(takeoffs, 1);
    EXPECT_TRUE(player->isGrounded());
}

// --- footsteps -----------------------------------------------------------------------------------

TEST_F(PlayerControllerTest, FootstepsPlayOnlyWhileMovingOnGroundWithTheLoopOfTheGait) {
    Build();
    Settle();
    int frames = 0;
    auto checkFrames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            world.Frame();
            ++frames;
            bool moving = player->isGrounded() && rb->velocity().sqrMagnitude() > 0.1f;
            ASSERT_EQ(audio->isPlaying(), moving)
                << "frame " << frames << ", squared speed " << rb->velocity().sqrMagnitude();
            if (moving) {
                ASSERT_EQ(audio->clip, TouchInput::Get().GetButton("Fire3") ? run : walk)
                    << "frame " << frames;
            }
        }
    };
    checkFrames(5);  // at rest: silent
    EXPECT_FALSE(audio->isPlaying());
    world.SetAxis("Vertical", 1.0f);
    checkFrames(30);
    EXPECT_TRUE(audio->isPlaying());
    EXPECT_EQ(audio->clip, walk);
    int starts = audio->playCount();
    world.HoldButton("Fire3", true);
    checkFrames(30);
    EXPECT_EQ(audio->clip, run);
    EXPECT_EQ(audio->playCount(), starts + 1) << "the running loop starts from its beginning";
    // Leaving the ground pauses at once.
    world.PressButton("Jump");
    world.Frame();
    EXPECT_FALSE(audio->isPlaying());
    EXPECT_TRUE(audio->isPaused());
    checkFrames(60);  // lands and runs on
    EXPECT_TRUE(audio->isPlaying());
    // Stopping: it pauses in the frame the squared speed falls to 0.1.
    world.SetAxis("Vertical", 0.0f);
    world.HoldButton("Fire3", false);
    checkFrames(40);
    EXPECT_FALSE(audio->isPlaying());
}

// --- interaction probe ---------------------------------------------------------------------------

struct VehicleCase {
    const char* tag;
    float distance;  // from the body's position to the near face, straight ahead
    bool behind;
    bool nearCar, nearTruck;
};

TEST_F(PlayerControllerTest, TheVehicleProbeLooksOneUnitStraightAheadOfTheBody) {
    const std::vector<VehicleCase> cases = {
        {"Player", 0.9f, false, true, false},    {"Player", 1.1f, false, false, false},
        {"Truck", 0.9f, false, false, true},     {"Truck", 1.1f, false, false, false},
        {"Untagged", 0.9f, false, false, false}, {"Player", 0.9f, true, false, false},
    };
    for (const VehicleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tag << " at " << c.distance << (c.behind ? " behind" : ""));
        Options o;
        o.extras = [&](Scene& s) {
            float z = c.behind ? -(c.distance + 1.0f) : c.distance + 1.0f;
            Box(s, "Vehicle", {0, 1, z}, {2, 2, 2}, c.tag);
        };
        Build(o);
        // Flags left over from before are overwritten in the first frame.
        getter->nearCar = !c.nearCar;
        getter->nearTruck = !c.nearTruck;
        world.Frames(3);
        EXPECT_EQ(getter->nearCar, c.nearCar);
        EXPECT_EQ(getter->nearTruck, c.nearTruck);
    }
}

TEST_F(PlayerControllerTest, TheVehicleFlagsFollowTheBodyNotTheCameraAndStayWhileTheCharacterIsInactive) {
    GameObject* car = nullptr;
    Options o;
    o.extras = [&](Scene& s) { car = Box(s, "Car", {0, 1, 1.4f}, {2, 2, 1}, "Player"); };
    Build(o);
    world.Frames(2);
    ASSERT_TRUE(getter->nearCar);
    // Looking down does not change what the body faces.
    world.SetAxis("Mouse Y", -3.0f);
    world.Frames(30);
    world.SetAxis("Mouse Y", 0.0f);
    EXPECT_TRUE(getter->nearCar);
    // Turning away clears it.
    world.SetAxis("Mouse X", 3.0f);
    world.Frames(10);
    world.SetAxis("Mouse X", 0.0f);
    world.Frames(10);
    EXPECT_FALSE(getter->nearCar);
    world.SetAxis("Mouse X", -3.0f);
    world.Frames(10);
    world.SetAxis("Mouse X", 0.0f);
    world.Frames(10);
    ASSERT_TRUE(getter->nearCar);
    // Driving: the character is inactive, the probe does not run and the flag keeps its value.
    body->SetActive(false);
    car->transform().SetPosition({0, 1, 50});
    world.Frames(10);
    EXPECT_TRUE(getter->nearCar);
    body->SetActive(true);
    world.Frames(2);
    EXPECT_FALSE(getter->nearCar);
}

struct GrabCase {
    const char* tag;
    float distance;  // near face along the camera's line of sight
    bool grabbable;
};

TEST_F(PlayerControllerTest, TheGrabProbeReachesFourUnitsAlongTheCameraAndKeyOTakesThePickable) {
    const std::vector<GrabCase> cases = {
        {"Pickable", 3.9f, true},
        {"Pickable", 4.1f, false},
        {"Untagged", 2.0f, false},
    };
    for (const GrabCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tag << " at " << c.distance);
        GameObject* item = nullptr;
        GameObject* decoy = nullptr;
        Options o;
        o.extras = [&](Scene& s) {
            // The camera looks to the body's right (+x); a pickable straight ahead of the body is
            // not in its line of sight.
            camera->transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
            item = Box(s, "Item", {c.distance + 0.25f, 1, 0}, {0.5f, 0.5f, 0.5f}, c.tag);
            decoy = Box(s, "Decoy", {0, 1, 2}, {0.5f, 0.5f, 0.5f}, "Pickable");
        };
        Build(o);
        world.Frames(2);
        EXPECT_EQ(grabButton->activeSelf(), c.grabbable);
        world.HoldKey("O");
        world.Frame();
        world.HoldKey("O", false);
        EXPECT_FALSE(grabButton->activeSelf());
        EXPECT_TRUE(decoy->activeSelf());
        if (c.grabbable) {
            EXPECT_FALSE(item->activeSelf());
            ASSERT_EQ(inventory->items.size(), 1u);
            EXPECT_EQ(inventory->items[0].get(), item);
        } else {
            EXPECT_TRUE(item->activeSelf());
            EXPECT_TRUE(inventory->items.empty());
        }
        world.Frames(2);
        EXPECT_FALSE(grabButton->activeSelf());
    }
}

TEST_F(PlayerControllerTest, HoldingKeyOCollectsOnePickablePerFrameNearestFirst) {
    std::vector<GameObject*> items;
    Options o;
    o.extras = [&](Scene& s) {
        for (int i = 0; i < 3; ++i)
            items.push_back(Box(s, "Item" + std::to_string(i), {0, 1, 1.5f + static_cast<float>(i)},
                                {0.4f, 0.4f, 0.4f}, "Pickable"));
    };
    Build(o);
    world.Frames(2);
    world.HoldKey("O");
    for (size_t n = 1; n <= 3; ++n) {
        world.Frame();
        ASSERT_EQ(inventory->items.size(), n);
        EXPECT_EQ(inventory->items.back().get(), items[n - 1]);
        EXPECT_FALSE(items[n - 1]->activeSelf());
    }
    world.Frames(3);
    EXPECT_EQ(inventory->items.size(), 3u);
    EXPECT_FALSE(grabButton->activeSelf());
}

TEST_F(PlayerControllerTest, WithoutAnInventoryNothingIsTakenOutOfTheWorld) {
    GameObject* item = nullptr;
    Options o;
    o.configure = [](PlayerController& p) { p.PlayerInventory = nullptr; };
    o.extras = [&](Scene& s) { item = Box(s, "Item", {0, 1, 2}, {0.5f, 0.5f, 0.5f}, "Pickable"); };
    Build(o);
    world.HoldKey("O");
    world.Frames(5);
    EXPECT_TRUE(item->activeSelf());
    EXPECT_TRUE(grabButton->activeSelf());
    EXPECT_EQ(
        world.CountLog(
            LogLevel::Warning,
            "PlayerController on 'PlayerBody': `PlayerInventory` is not set; pickables cannot be grabbed"),
        1);
}

}  // namespace
}  // namespace br::test
