// Degenerate sizes and positions: logged once, kept out of the simulation, never a crash.
#include <cmath>
#include <functional>

#include "PhysicsTestKit.h"

using namespace br;
using namespace br::test;

namespace {
// Gives colliders, transforms and bodies zero, negative and non-finite values and checks that
// stepping and queries go on with finite results. A table of paired callbacks breaks and then
// repairs a collider, while one shared test body steps the world, casts a ray at the post and
// counts warnings in the log. Two plain tests follow: one for bodies with bad placement, velocity
// or gravity, one that takes a car of several colliders apart in three orders and checks the
// world's counts at the end.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Matches a fragment of the message and not the object's name, so it counts warnings about any
// collider. Comparing the result with exactly 1 works because the scene holds a single broken one.
int TakesNoPartLines(const HeadlessWorld& w) {
    int n = 0;
    for (auto& l : w.LogLines(LogLevel::Warning))
        n += l.find("takes no part until that is fixed") != std::string::npos;
    return n;
}
}  // namespace

// The callbacks belong together: fix gets the collider that make returned and, for most rows,
// casts it statically to the type make added. Change both at once, as a wrong cast is undefined
// behaviour.
struct DegenerateCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* name;
    std::function<Collider*(GameObject*)> make;  // adds a broken collider
    std::function<void(Collider*)> fix;          // repairs it
};

class DegenerateColliders : public PhysicsTest, public ::testing::WithParamInterface<DegenerateCase> {};

TEST_P(DegenerateColliders, AreLoggedOnceIgnoredAndTakePartOnceFixed) {
    const DegenerateCase& c = GetParam();
    Ground();
    GameObject* post = Make("Post", {0, 1, 3});
    Collider* col = c.make(post);
    // A body dropped onto it falls through to the ground instead of meeting a broken shape.
    GameObject* crate = Box("Crate", {0, 3, 3}, {0.5f, 0.5f, 0.5f});
    Body(crate);
    Steps(100);
    // A hundred steps with the broken collider give one line, so the warning is tied to the
    // collider turning bad and not to each step.
    EXPECT_EQ(TakesNoPartLines(world), 1);
    // Asks for all layers and for triggers too, so a miss means the shape is absent from the world
    // and not just filtered out of the query.
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, Vector3::forward(), 10, Physics::AllLayers,
                                  QueryTriggerInteraction::Collide));
    // Half the crate's height of 0.5 above ground level. A crate held up by the post would rest
    // higher.
    EXPECT_NEAR(crate->transform().position().y, 0.25f, 0.05f);
    // Code that reads the bounds must get finite numbers even while the collider is broken.
    EXPECT_TRUE(std::isfinite(col->bounds().center.x));

    c.fix(col);
    // The repaired collider gets one step to enter the world before the ray is cast again.
    Steps(1);
    RaycastHit hit;
    // The crate lying at the post's foot reaches only to y 0.5, so this ray at y 1 passes over it
    // and can hit nothing but the post.
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vector3::forward(), hit, 10));
    EXPECT_EQ(hit.gameObject(), post);
    EXPECT_EQ(TakesNoPartLines(world), 1);
}

// Each row spoils one thing and leaves the rest valid, so a failure points at a single check. The
// capsule's axis 3 is such a case: radius and height are fine, but the axes count from 0 to 2.
INSTANTIATE_TEST_SUITE_P(
    Shapes, DegenerateColliders,
    ::testing::Values(
        DegenerateCase{"ZeroBox",
                       [](GameObject* g) {
                           return g->AddComponent<BoxCollider>(Vector3{0, 1, 1});
                       },
                       [](Collider* c) {
                           static_cast<BoxCollider*>(c)->SetSize({1, 1, 1});
                       }},
        DegenerateCase{"NegativeBox",
                       [](GameObject* g) {
                           return g->AddComponent<BoxCollider>(Vector3{1, -2, 1});
                       },
                       [](Collider* c) {
                           static_cast<BoxCollider*>(c)->SetSize({1, 2, 1});
                       }},
        DegenerateCase{"NaNBox",
                       [](GameObject* g) {
                           return g->AddComponent<BoxCollider>(Vector3{kNaN, 1, 1});
                       },
                       [](Collider* c) {
                           static_cast<BoxCollider*>(c)->SetSize({1, 1, 1});
                       }},
        DegenerateCase{"InfiniteCentre",
                       [](GameObject* g) {
                           return g->AddComponent<BoxCollider>(Vector3{1, 1, 1}, Vector3{kInf, 0, 0});
                       },
                       [](Collider* c) { c->SetCenter({}); }},
        DegenerateCase{"ZeroSphere", [](GameObject* g) { return g->AddComponent<SphereCollider>(0.0f); },
                       [](Collider* c) { static_cast<SphereCollider*>(c)->SetRadius(0.5f); }},
        DegenerateCase{"NegativeSphere", [](GameObject* g) { return g->AddComponent<SphereCollider>(-0.5f); },
                       [](Collider* c) { static_cast<SphereCollider*>(c)->SetRadius(0.5f); }},
        DegenerateCase{"NaNCapsule",
                       [](GameObject* g) { return g->AddComponent<CapsuleCollider>(kNaN, 2.0f); },
                       [](Collider* c) { static_cast<CapsuleCollider*>(c)->SetRadius(0.4f); }},
        DegenerateCase{"NegativeHeight",
                       [](GameObject* g) { return g->AddComponent<CapsuleCollider>(0.4f, -2.0f); },
                       [](Collider* c) { static_cast<CapsuleCollider*>(c)->SetHeight(2.0f); }},
        DegenerateCase{"BadAxis",
                       [](GameObject* g) { return g->AddComponent<CapsuleCollider>(0.4f, 2.0f, 3); },
                       [](Collider* c) { static_cast<CapsuleCollider*>(c)->SetDirection(1); }},
        DegenerateCase{"ZeroScale",
                       [](GameObject* g) {
                           // The box is sound and the object's scale flattens it, so the repair
                           // goes to the transform and must be noticed from there.
                           g->transform().SetLocalScale({1, 0, 1});
                           return g->AddComponent<BoxCollider>(Vector3{1, 1, 1});
                       },
                       [](Collider* c) {
                           c->transform().SetLocalScale({1, 1, 1});
                       }},
        DegenerateCase{"NaNPosition",
                       [](GameObject* g) {
                           g->transform().SetPosition({kNaN, 1, 3});
                           return g->AddComponent<BoxCollider>(Vector3{1, 1, 1});
                       },
                       [](Collider* c) {
                           // Puts the post back where the shared test body made it, since its
                           // final ray expects it at z 3.
                           c->transform().SetPosition({0, 1, 3});
                       }}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(PhysicsTest, ABodyGivenANaNPositionStaysWhereItWasAndTheWorldGoesOn) {
    Ground();
    GameObject* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    Body(crate);
    GameObject* ball = Make("Ball", {3, 4, 0});
    ball->AddComponent<SphereCollider>(0.5f);
    Body(ball);
    Steps(50);
    const Vector3 before = crate->transform().position();
    crate->transform().SetPosition({kNaN, 0, 0});
    // Position and rotation both turn bad before the same step, and together they give one
    // warning.
    crate->transform().SetRotation({kNaN, 0, 0, 1});
    Steps(50);
    // The transform itself was set to NaN above, so it is finite here only if the body's placement
    // is written back over it.
    EXPECT_TRUE(crate->transform().position().isFinite());
    EXPECT_LT(Vector3::Distance(crate->transform().position(), before), 0.01f);
    EXPECT_EQ(world.CountLog(LogLevel::Warning,
                             "Physics: the rigid body of 'Crate' was moved to a position or "
                             "rotation that is not finite; it stays where it was"),
              1);
    // The ball shares the world with the bad crate; its rest at its own radius shows that the
    // others are still simulated.
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit, 10));
    EXPECT_EQ(hit.gameObject(), crate);

    Rigidbody* rb = crate->GetComponent<Rigidbody>();
    // These calls take the non-finite values by other routes than the transform. Ten steps follow
    // so that any value let through would have spread into position and velocity.
    rb->SetVelocity({kNaN, 0, 0});
    rb->AddForce({0, kInf, 0}, ForceMode::Impulse);
    rb->MovePosition({kNaN, 0, 0});
    Physics::SetGravity({0, kNaN, 0});
    Steps(10);
    EXPECT_TRUE(crate->transform().position().isFinite());
    EXPECT_TRUE(rb->velocity().isFinite());
    EXPECT_TRUE(Physics::gravity().isFinite());
}

TEST_F(PhysicsTest, DestroyingCollidersAndBodiesInAnyOrderLeavesNothingBehind) {
    Ground();
    for (int round = 0; round < 3; ++round) {
        GameObject* car = Make("Car", {0, 2, 0});
        Body(car);
        for (int i = 0; i < 3; ++i)
            Make("Part" + std::to_string(i), {static_cast<float>(i) - 1.0f, 0, 0}, &car->transform())
                ->AddComponent<BoxCollider>(Vector3{0.9f, 0.5f, 0.9f});
        Make("Sensor", {0, 1, 0}, &car->transform())->AddComponent<SphereCollider>(0.5f)->SetTrigger(true);
        Steps(20);
        // Round 0 destroys body and colliders in one go. Round 1 takes the body first and steps
        // with the colliders left over. Round 2 takes one child's collider from the living body,
        // steps, and then destroys the rest.
        if (round == 0) Engine::Get().DestroyNow(car);
        if (round == 1) {
            Engine::Get().DestroyComponentNow(car->GetComponent<Rigidbody>());
            Steps(2);
            Engine::Get().DestroyNow(car);
        }
        if (round == 2) {
            Engine::Get().DestroyComponentNow(
                car->transform().GetChild(1)->gameObject().GetComponent<Collider>());
            Steps(2);
            Destroy(car);
        }
        Steps(2);
    }
    // Counted once after all rounds: a collider or body left by any of them would still be there
    // and raise the number.
    EXPECT_EQ(PhysicsWorld::Get().activeColliderCount(), 1);  // the ground
    EXPECT_EQ(PhysicsWorld::Get().activeBodyCount(), 0);
}
