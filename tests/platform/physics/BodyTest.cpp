// Rigid bodies: gravity, forces, rotation locks, kinematic following and the link between
// transforms and bodies in both directions.
#include <cmath>

#include "PhysicsTestKit.h"

using namespace br;
using namespace br::test;

// Puts bodies into a scene, changes them through the Rigidbody, the collider or the transform,
// runs a fixed number of steps and compares the outcome with positions, speeds and ray hits worked
// out by hand for a 0.02 s step. Changes of mass, size, scale or placement get at least one step
// before they are checked, because the step brings transforms and bodies together. Velocities set
// or pushed between steps can be read back at once. Two suites run a shared test body over a
// table, one for force modes and one for capsules at rest.
TEST_F(PhysicsTest, ADynamicBodyFallsLandsAndWritesItsPlacementBack) {
    Ground();
    GameObject* crate = Box("Crate", {0, 3, 0}, {1, 1, 1});
    Rigidbody* rb = Body(crate);
    Steps(1);
    EXPECT_LT(crate->transform().position().y, 3.0f);
    EXPECT_LT(rb->velocity().y, 0.0f);
    Steps(150);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(rb->velocity().magnitude(), 0.0f, 0.05f);
    EXPECT_NEAR(rb->position().y, crate->transform().position().y, 1e-5f);

    // Without gravity a body floats.
    GameObject* balloon = Box("Balloon", {5, 3, 0}, {1, 1, 1});
    Body(balloon)->useGravity = false;
    Steps(50);
    // Compared as equal floats: with no force acting there is no drift to allow for.
    EXPECT_FLOAT_EQ(balloon->transform().position().y, 3.0f);
}

struct ForceCase {
    const char* name;
    ForceMode mode;
    float mass;
    Vector3 push;
    float expectedSpeed;  // after one step
};

class Forces : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(Forces, ChangeVelocityAsTheirModeSays) {
    const ForceCase& c = GetParam();
    GameObject* puck = Box("Puck", {0, 5, 0}, {1, 1, 1});
    Rigidbody* rb = Body(puck, false, c.mass);
    rb->useGravity = false;
    // The body enters the world in this step, so the push below meets one that is already being
    // simulated.
    Steps(1);
    // Pushes from inside the step callback and only the first time, as done stays set. Its rb and
    // c are filled in after AddComponent has built it, which must happen before the next step
    // runs.
    struct Pusher : Component {
        Rigidbody* rb;
        ForceCase c;
        bool done = false;
        void OnPhysicsStep() override {
            if (!done) rb->AddForce(c.push, c.mode);
            done = true;
        }
    };
    auto* p = puck->AddComponent<Pusher>();
    p->rb = rb;
    p->c = c;
    Steps(1);
    // The push counts in the same step whose callback made it, for the continuous modes too.
    EXPECT_NEAR(rb->velocity().x, c.expectedSpeed, 1e-3f);
    const float x = puck->transform().position().x;
    Steps(1);  // keeps going at that speed
    // Tells a single push from a lasting one: in the Force row the puck moves 1 * 0.02 = 0.02, but
    // with the force still acting it would reach speed 2 and move 0.04.
    EXPECT_NEAR(puck->transform().position().x - x, c.expectedSpeed * 0.02f, 1e-3f);
}

// All rows use mass 2. Impulse gives 4 / 2 = 2 and VelocityChange 4 whatever the mass; Force gives
// 100 / 2 * 0.02 = 1 and Acceleration 100 * 0.02 = 2.
INSTANTIATE_TEST_SUITE_P(
    Modes, Forces,
    ::testing::Values(ForceCase{"Impulse", ForceMode::Impulse, 2, {4, 0, 0}, 2.0f},
                      ForceCase{"VelocityChange", ForceMode::VelocityChange, 2, {4, 0, 0}, 4.0f},
                      // Continuous forces act over one 0.02 s step.
                      ForceCase{"Force", ForceMode::Force, 2, {100, 0, 0}, 1.0f},
                      ForceCase{"Acceleration", ForceMode::Acceleration, 2, {100, 0, 0}, 2.0f}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(PhysicsTest, VelocitySetBeforeTheFirstStepIsKept) {
    GameObject* puck = Box("Puck", {0, 5, 0}, {1, 1, 1});
    Rigidbody* rb = Body(puck);
    rb->useGravity = false;
    rb->SetVelocity({0, 0, 3});
    rb->AddForce({0, 0, 1}, ForceMode::VelocityChange);
    // The set velocity of 3 and the change of 1 add up before any step has run.
    EXPECT_NEAR(rb->velocity().z, 4.0f, 1e-5f);
    Steps(50);
    // Fifty steps of 0.02 s are one second, so speed 4 covers 4 units from z 0.
    EXPECT_NEAR(puck->transform().position().z, 4.0f, 0.02f);
}

TEST_F(PhysicsTest, FrozenRotationKeepsABodyUprightWhenPushedOffCentre) {
    Ground();
    // The capsule is 2 long and starts with its centre at y 1, so it stands on the ground from the
    // start. The constraint is set before the first step.
    auto drop = [&](const std::string& name, float x, bool frozen) {
        GameObject* g = Make(name, {x, 1.0f, 0});
        g->AddComponent<CapsuleCollider>(0.3f, 2.0f);
        Rigidbody* rb = Body(g);
        if (frozen) rb->constraints = RigidbodyConstraints::FreezeRotation;
        return rb;
    };
    Rigidbody* frozen = drop("Frozen", 0, true);
    Rigidbody* loose = drop("Loose", 5, false);
    Steps(5);
    // Both get the same spin about z and the same sideways push, so the constraint is all that
    // sets them apart. The lock has to hold against an angular velocity set directly, not just
    // against contacts.
    frozen->SetAngularVelocity({0, 0, 3});
    loose->SetAngularVelocity({0, 0, 3});
    frozen->AddForce({2, 0, 0}, ForceMode::VelocityChange);
    loose->AddForce({2, 0, 0}, ForceMode::VelocityChange);
    Steps(60);
    EXPECT_NEAR(Vector3::Angle(frozen->transform().up(), Vector3::up()), 0.0f, 0.5f);
    EXPECT_GT(Vector3::Angle(loose->transform().up(), Vector3::up()), 20.0f);
    EXPECT_GT(frozen->transform().position().x, 0.3f);  // it still slides
}

TEST_F(PhysicsTest, SettingTheTransformTeleportsADynamicBodyAndKeepsItsVelocity) {
    GameObject* puck = Box("Puck", {0, 5, 0}, {1, 1, 1});
    Rigidbody* rb = Body(puck);
    rb->useGravity = false;
    rb->SetVelocity({1, 0, 0});
    Steps(10);
    puck->transform().SetPosition({20, 5, 0});
    Steps(1);
    // The new placement is taken over before the body advances in the same step: 20 + 1 * 0.02 =
    // 20.02.
    EXPECT_NEAR(puck->transform().position().x, 20.02f, 1e-3f);
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({20, 10, 0}, Vector3::down(), hit, 10));
    EXPECT_EQ(hit.gameObject(), puck);
    EXPECT_EQ(hit.rigidbody(), rb);
}

// A collider on its body's own object: turning or moving the object carries it along at its
// offset, a new scale resizes it, and a placement out of the world's bounds takes it out.
TEST_F(PhysicsTest, ABodysOwnColliderFollowsTurnsMovesAndScalesOfItsObject) {
    GameObject* cart = Make("Cart", {0, 5, 0});
    // The box sits 2 along z from the object's origin, so a shape placed at the origin by mistake
    // would miss the rays below.
    cart->AddComponent<BoxCollider>(Vector3{1, 1, 1})->SetCenter({0, 0, 2});
    Rigidbody* rb = Body(cart);
    rb->useGravity = false;
    Steps(2);
    RaycastHit hit;
    const auto hitAt = [&](Vector3 from) {
        return Physics::Raycast(from, Vector3::down(), hit, 10) && hit.gameObject() == cart;
    };
    ASSERT_TRUE(hitAt({0, 10, 2}));
    cart->transform().SetRotation(Quaternion::Euler(0, 90, 0));  // the offset swings to +x
    Steps(1);
    EXPECT_FALSE(hitAt({0, 10, 2}));
    EXPECT_TRUE(hitAt({2, 10, 0}));
    cart->transform().SetPosition({10, 5, 0});
    Steps(1);
    EXPECT_TRUE(hitAt({12, 10, 0}));
    cart->transform().SetLocalScale({2, 2, 2});  // twice the size, twice the offset
    Steps(1);
    // The centre is now at x 10 + 2 * 2 = 14 and the box spans x 13 to 15 and z -1 to 1. The ray
    // goes just inside that corner and would miss if only the size or only the offset had been
    // scaled.
    EXPECT_TRUE(hitAt({14.9f, 10, 0.9f}));
    EXPECT_NEAR(hit.point.y, 5 + 1, 1e-3f);
    cart->transform().SetPosition({5e6f, 5, 0});
    Steps(1);
    // Aims at where the scaled offset of 4 would put the box. Floats of this size are 0.5 apart,
    // so the sum is exact and the miss is no rounding effect.
    EXPECT_FALSE(Physics::Raycast({5e6f + 4, 10, 0}, Vector3::down(), hit, 10));
    EXPECT_EQ(world.CountLog(LogLevel::Warning,
                             "Physics: the collider of 'Cart' has a position that is not finite; "
                             "it takes no part until that is fixed"),
              1);
}

TEST_F(PhysicsTest, AKinematicBodyFollowsItsTransformAndPushesDynamicOnesAside) {
    Ground();
    GameObject* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    Body(crate);
    GameObject* pusher = Box("Pusher", {-2, 0.6f, 0}, {1, 1, 2});
    Rigidbody* rb = Body(pusher, true);
    Steps(5);
    auto* rec = Record(crate, "crate");
    rec->recordContact = true;
    for (int i = 0; i < 100; ++i) {
        // Moves 0.04 per frame up to x 1.96, which puts the pusher's front face at 2.46 and the
        // crate's centre near 2.96. At y 0.6 its underside stays 0.1 clear of the ground.
        pusher->transform().SetPosition({-2.0f + 0.04f * static_cast<float>(i), 0.6f, 0});
        world.Frame();
    }
    EXPECT_NEAR(rb->position().x, pusher->transform().position().x, 1e-5f);
    EXPECT_GT(crate->transform().position().x, 2.0f);
    // Contacts are reported again while the two keep touching, so a long push leaves many entries
    // and not one.
    EXPECT_GT(Count(journal, "crate:contact:Pusher"), 10);
    // MovePosition moves it at the next step.
    rb->MovePosition({10, 0.6f, 0});
    Steps(1);
    EXPECT_NEAR(pusher->transform().position().x, 10.0f, 1e-5f);
}

TEST_F(PhysicsTest, ChangedSettingsAndSizesApplyAtTheNextStep) {
    Ground();
    GameObject* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    Rigidbody* rb = Body(crate);
    Steps(60);
    crate->GetComponent<BoxCollider>()->SetSize({3, 3, 3});
    Steps(60);
    // The grown crate would reach down to y -1 from its old centre at 0.5, so it has to be lifted
    // until its half height of 1.5 rests on the ground.
    EXPECT_NEAR(crate->transform().position().y, 1.5f, 0.05f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit, 20));
    EXPECT_NEAR(hit.point.y, 3.0f, 0.05f);
    // Becoming kinematic freezes it in place, even without ground beneath.
    rb->isKinematic = true;
    Steps(1);
    crate->transform().SetPosition({0, 10, 0});
    Steps(30);
    EXPECT_NEAR(crate->transform().position().y, 10.0f, 1e-5f);
    // Made dynamic again, the body must start falling by itself from where the transform put it,
    // although it has stood still for 30 steps.
    rb->isKinematic = false;
    Steps(5);
    EXPECT_LT(crate->transform().position().y, 10.0f);
}

TEST_F(PhysicsTest, BadMassIsLoggedOnceAndTheLastGoodOneKept) {
    GameObject* puck = Box("Puck", {0, 5, 0}, {1, 1, 1});
    Rigidbody* rb = Body(puck, false, 2.0f);
    rb->useGravity = false;
    Steps(1);
    auto lines = [&] {
        int n = 0;
        for (auto& l : world.LogLines(LogLevel::Warning)) n += l.find("has mass") != std::string::npos;
        return n;
    };
    rb->mass = 0;
    Steps(3);
    // One bad value follows another with no good one between them, so no second warning is due.
    rb->mass = -1;
    Steps(3);
    EXPECT_EQ(lines(), 1);  // once while it stays bad, not once per step
    // A good mass ends the bad spell, so the NaN below is reported anew. The following 2 then
    // becomes the mass to fall back on.
    rb->mass = 3;
    Steps(1);
    rb->mass = 2;
    Steps(1);
    rb->mass = std::numeric_limits<float>::quiet_NaN();
    Steps(3);
    EXPECT_EQ(lines(), 2);
    rb->AddForce({4, 0, 0}, ForceMode::Impulse);
    // 4 / 2 = 2; had the earlier good mass of 3 been kept, the speed would be about 1.33.
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-4f);  // still a mass of 2
}

TEST_F(PhysicsTest, AChildColliderMovedOnItsBodyMovesTheShape) {
    GameObject* car = Make("Car", {0, 5, 0});
    Body(car, true);
    GameObject* part = Make("Part", {0, 0, 0}, &car->transform());
    part->AddComponent<BoxCollider>(Vector3{1, 1, 1});
    Steps(1);
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), 10));
    part->transform().SetLocalPosition({4, 0, 0});
    Steps(1);
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::down(), 10));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({4, 10, 0}, Vector3::down(), hit, 10));
    // The hit names the child that holds the collider, while its rigidbody is the one on the
    // parent.
    EXPECT_EQ(hit.gameObject(), part);
    EXPECT_EQ(hit.rigidbody(), car->GetComponent<Rigidbody>());
    // Removing the body leaves the part as a static collider where it stands.
    Engine::Get().DestroyComponentNow(car->GetComponent<Rigidbody>());
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({4, 10, 0}, Vector3::down(), hit, 10));
    EXPECT_EQ(hit.rigidbody(), nullptr);
}

TEST_F(PhysicsTest, CopiesOfATemplateObjectAreSimulatedOnTheirOwn) {
    Ground();
    GameObject* prototype = Box("Crate", {0, 20, 0}, {1, 1, 1});
    Body(prototype)->mass = 3;
    prototype->SetActive(false);  // the template itself takes no part
    std::vector<GameObject*> copies;
    for (int i = 0; i < 3; ++i) {
        GameObject* c = world.scene().Instantiate(*prototype);
        c->SetActive(true);
        // Moved before the first step, so the copy falls from y 2 and not from the template's 20.
        // The spacing of 3 keeps the crates, each 1 wide, from touching.
        c->transform().SetPosition({3.0f * static_cast<float>(i), 2, 0});
        copies.push_back(c);
    }
    Steps(100);
    for (GameObject* c : copies) {
        EXPECT_NEAR(c->transform().position().y, 0.5f, 0.05f);
        EXPECT_FLOAT_EQ(c->GetComponent<Rigidbody>()->mass, 3.0f);
    }
    EXPECT_FLOAT_EQ(prototype->transform().position().y, 20.0f);
    // Three copies and no template: an inactive object's body is not counted.
    EXPECT_EQ(PhysicsWorld::Get().activeBodyCount(), 3);
}

struct CapsuleRestCase {
    const char* name;
    Vector3 drop;   // where the capsule starts
    int axis;       // its long axis
    Vector3 euler;  // the ground's rotation
    // Half the length, 1.0, when upright and the radius, 0.3, when lying down, as the ground's top
    // is at y 0.
    float restY;    // the height its origin comes to rest at
};

class CapsuleRest : public PhysicsTest, public ::testing::WithParamInterface<CapsuleRestCase> {};

// A capsule (radius 0.3, 2 long) comes to rest on the top of a box as it would on a plane, away
// from the edges as well as over one; it touches the box all along.
TEST_P(CapsuleRest, SettlesOnTheTopOfABox) {
    const CapsuleRestCase& c = GetParam();
    // A box 1 thick centred at y -0.5 has its top at 0 and its edges at x and z 10. It is built
    // here and not by the helper so that it can be turned.
    GameObject* ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    ground->transform().SetRotation(Quaternion::Euler(c.euler.x, c.euler.y, c.euler.z));
    GameObject* g = Make("Walker", c.drop);
    g->AddComponent<CapsuleCollider>(0.3f, 2.0f, c.axis);
    Rigidbody* rb = Body(g, false, 70);
    // Without the lock an upright capsule could tip over, and the rest height would no longer
    // follow from its length.
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    Record(g, "walker");
    Steps(100);
    EXPECT_NEAR(g->transform().position().y, c.restY, 0.02f);
    EXPECT_NEAR(rb->velocity().magnitude(), 0.0f, 0.05f);
    // Drops the entries from the fall and the landing, so the count below covers the next five
    // steps alone.
    journal.clear();
    Steps(5);
    // One contact per step: a step without contact or a doubled report would both change the
    // number.
    EXPECT_EQ(Count(journal, "walker:contact:Ground"), 5);
}

// The last row stands at x 9.9 with radius 0.3, so the capsule reaches to 10.2, past the edge at
// 10, while its axis is still over the box.
INSTANTIATE_TEST_SUITE_P(
    Placements, CapsuleRest,
    ::testing::Values(CapsuleRestCase{"Upright", {2, 1.5f, -3}, 1, {0, 0, 0}, 1.0f},
                      CapsuleRestCase{"UprightOnATurnedBox", {2, 1.5f, -3}, 1, {0, 30, 0}, 1.0f},
                      CapsuleRestCase{"LyingDown", {0, 1.0f, 0}, 0, {0, 0, 0}, 0.3f},
                      CapsuleRestCase{"HalfOverTheEdge", {9.9f, 1.5f, 0}, 1, {0, 0, 0}, 1.0f}),
    [](const auto& tp) { return std::string(tp.param.name); });
