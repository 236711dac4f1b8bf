// Ray casts, sphere and capsule casts and sphere overlaps.
#include <algorithm>
#include <cmath>

#include "PhysicsTestKit.h"
#include "platform/physics/internal/PhysicsWorldImpl.h"
#include "platform/physics/internal/RayTest.h"

using namespace br;
using namespace br::test;

struct ReachCase {
    const char* name;
    float wallDistance;  // from the ray's origin to the wall's face
    bool hit;
};

class RayReach : public PhysicsTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(RayReach, HitsOnlyWithinTheMaximumDistance) {
    const ReachCase& c = GetParam();
    // The car's face stands wallDistance in front of the player; the probe reaches 1.0.
    GameObject* car = Box("Car", {0, 1, c.wallDistance + 0.5f}, {2, 1, 1});
    car->SetTag("Player");
    Steps(1);
    RaycastHit hit;
    const bool got = Physics::Raycast({0, 1, 0}, Vector3::forward(), hit, 1.0f);
    EXPECT_EQ(got, c.hit);
    EXPECT_EQ(Physics::Raycast({0, 1, 0}, Vector3::forward(), 1.0f), c.hit);
    if (!got) {
        EXPECT_TRUE(hit.collider.missing());
        return;
    }
    EXPECT_EQ(hit.collider.get(), car->GetComponent<Collider>());
    EXPECT_EQ(hit.gameObject(), car);
    EXPECT_EQ(hit.collider->tag(), "Player");
    EXPECT_NEAR(hit.distance, c.wallDistance, 1e-3f);
    EXPECT_NEAR(hit.point.z, c.wallDistance, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Reach, RayReach,
                         ::testing::Values(ReachCase{"JustInside", 0.9f, true},
                                           ReachCase{"JustOutside", 1.1f, false},
                                           ReachCase{"FarInside", 0.2f, true}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(PhysicsTest, ARayFromInsideTheCallersOwnBodyStartsClean) {
    GameObject* player = Make("Player", {0, 1, 0});
    player->AddComponent<CapsuleCollider>(0.5f, 2.0f);
    Body(player);
    player->GetComponent<Rigidbody>()->useGravity = false;
    GameObject* wall = Box("Wall", {0, 1, 3}, {4, 4, 1});
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vector3::forward(), hit, 10));
    EXPECT_EQ(hit.gameObject(), wall);
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    // Nothing but the capsule around the origin within reach: no hit.
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, Vector3::back(), hit, 10));
}

TEST_F(PhysicsTest, TriggersCountAsTheCallerAsks) {
    Box("Zone", {0, 1, 2}, {1, 1, 1}, true);
    GameObject* wall = Box("Wall", {0, 1, 5}, {1, 1, 1});
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vector3::forward(), hit, 10, Physics::AllLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.gameObject(), wall);
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vector3::forward(), hit, 10, Physics::AllLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.gameObject()->name, "Zone");
    EXPECT_TRUE(Physics::queriesHitTriggers());
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vector3::forward(), hit, 10));
    EXPECT_EQ(hit.gameObject()->name, "Zone");
    Physics::SetQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vector3::forward(), hit, 10));
    EXPECT_EQ(hit.gameObject(), wall);
}

struct MaskCase {
    const char* name;
    int wallLayer;
    std::uint32_t mask;
    bool hit;
};

class LayerMasks : public PhysicsTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(LayerMasks, SelectTheLayersThatCount) {
    const MaskCase& c = GetParam();
    GameObject* wall = Box("Wall", {0, 1, 3}, {2, 2, 1});
    wall->SetLayer(c.wallLayer);
    Steps(1);
    RaycastHit hits[4];
    EXPECT_EQ(Physics::Raycast({0, 1, 0}, Vector3::forward(), 10, c.mask), c.hit);
    EXPECT_EQ(Physics::SphereCastNonAlloc({0, 1, 0}, 0.2f, Vector3::forward(), hits, 4, 10, c.mask) == 1,
              c.hit);
    EXPECT_EQ(Physics::CapsuleCastNonAlloc({0, 0.8f, 0}, {0, 1.2f, 0}, 0.2f, Vector3::forward(), hits, 4, 10,
                                           c.mask) == 1,
              c.hit);
    EXPECT_EQ(Physics::OverlapSphere({0, 1, 3}, 0.5f, c.mask).size() == 1, c.hit);
}

INSTANTIATE_TEST_SUITE_P(Masks, LayerMasks,
                         ::testing::Values(MaskCase{"Default", 0, Physics::AllLayers, true},
                                           MaskCase{"OwnBitOnly", 9, 1u << 9, true},
                                           MaskCase{"OtherBits", 9, ~(1u << 9), false},
                                           MaskCase{"HighestLayer", 31, 1u << 31, true},
                                           MaskCase{"Nothing", 0, 0u, false}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(PhysicsTest, DisabledAndInactiveCollidersAreNotHitFromTheMomentTheyLeave) {
    GameObject* pickable = Box("Pickable", {0, 1, 2}, {1, 1, 1});
    Steps(1);
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vector3::forward(), 4));
    // Taken in the middle of a frame: the next query in the same frame already misses it.
    pickable->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, Vector3::forward(), 4));
    pickable->SetActive(true);
    EXPECT_TRUE(Physics::Raycast({0, 1, 0}, Vector3::forward(), 4));
    pickable->GetComponent<Collider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, Vector3::forward(), 4));
    EXPECT_TRUE(Physics::OverlapSphere({0, 1, 2}, 1).empty());
    // A collider created in this frame is hit before any step has run.
    Box("Fresh", {0, 1, 3}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vector3::forward(), hit, 4));
    EXPECT_EQ(hit.gameObject()->name, "Fresh");
}

// A change of a collider's fields reaches the world at the next step however the collider came to
// be there: one of the first step, one made later, one enabled again, one in a freed slot.
TEST_F(PhysicsTest, ANewSizeReachesTheWorldAtTheNextStepWhereverTheColliderCameFrom) {
    GameObject* first = Box("First", {0, 1, 3}, {1, 1, 1});
    GameObject* gone = Box("Gone", {0, 1, 40}, {1, 1, 1});
    Steps(1);
    GameObject* later = Box("Later", {0, 1, 3}, {1, 1, 1});
    later->transform().SetPosition({5, 1, 3});
    GameObject* again = Box("Again", {10, 1, 3}, {1, 1, 1});
    Steps(1);
    again->GetComponent<Collider>()->SetEnabled(false);
    Steps(1);
    again->GetComponent<Collider>()->SetEnabled(true);
    Engine::Get().DestroyNow(gone);
    Steps(1);
    GameObject* reused = Box("Reused", {15, 1, 3}, {1, 1, 1});
    Steps(1);
    for (GameObject* g : {first, later, again, reused}) {
        const float x = g->transform().position().x;
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({x, 1, 0}, Vector3::forward(), hit, 10)) << g->name;
        EXPECT_NEAR(hit.distance, 2.5f, 1e-3f) << g->name;
        g->GetComponent<BoxCollider>()->SetSize({1, 1, 3});
        Steps(1);
        ASSERT_TRUE(Physics::Raycast({x, 1, 0}, Vector3::forward(), hit, 10)) << g->name;
        EXPECT_NEAR(hit.distance, 1.5f, 1e-3f) << g->name;
    }
}

// The ground and wall checks of a walking character: both casts start inside its own capsule.
class OwnCapsule : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Ground();
        player = Make("Player", {0, 1.0f, 0});
        capsule = player->AddComponent<CapsuleCollider>(0.5f, 2.0f);
        Rigidbody* rb = Body(player);
        rb->constraints = RigidbodyConstraints::FreezeRotation;
        Box("Checkpoint", {0, 1, 0}, {3, 3, 3}, true);
        Steps(30);
    }
    GameObject* player = nullptr;
    CapsuleCollider* capsule = nullptr;
    RaycastHit hits[8];
};

TEST_F(OwnCapsule, GroundCastReportsTheOwnCapsuleAtZeroUnlessIgnored) {
    const Bounds b = capsule->bounds();
    EXPECT_NEAR(b.extents.y, 1.0f, 1e-3f);
    EXPECT_NEAR(b.extents.x, 0.5f, 1e-3f);
    const float r = b.extents.x - 0.01f;
    const float reach = b.extents.y - r * 0.5f;
    int n = Physics::SphereCastNonAlloc(b.center, r, Vector3::down(), hits, 8, reach, Physics::AllLayers,
                                        QueryTriggerInteraction::Ignore);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(hits[0].collider.get(), capsule);
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(hits[1].gameObject()->name, "Ground");
    EXPECT_NEAR(hits[1].distance, b.extents.y - r, 0.05f);

    n = Physics::SphereCastNonAlloc(b.center, r, Vector3::down(), hits, 8, reach, Physics::AllLayers,
                                    QueryTriggerInteraction::Ignore, capsule);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(hits[0].gameObject()->name, "Ground");

    // With triggers counted the checkpoint around the player shows up as well, at distance 0.
    n = Physics::SphereCastNonAlloc(b.center, r, Vector3::down(), hits, 8, reach, Physics::AllLayers,
                                    QueryTriggerInteraction::Collide, capsule);
    EXPECT_EQ(n, 2);
}

TEST_F(OwnCapsule, WallCastFindsAWallTheCapsuleLeansOnButNotOneFurtherAway) {
    // In the air (on the ground the cast would report the ground it stands on).
    Rigidbody* rb = player->GetComponent<Rigidbody>();
    rb->useGravity = false;
    rb->SetVelocity({});
    player->transform().SetPosition({0, 3, 0});
    Steps(1);
    const Bounds b = capsule->bounds();
    const float r = capsule->radius(), half = capsule->height() * 0.5f - r;
    auto wallCheck = [&] {
        const int n = Physics::CapsuleCastNonAlloc(
            b.center + Vector3{0, half, 0}, b.center - Vector3{0, half, 0}, r, Vector3::right(), hits, 8,
            r * 0.04f, Physics::AllLayers, QueryTriggerInteraction::Ignore);
        bool other = false;
        for (int i = 0; i < n; ++i) other |= hits[i].collider.get() != capsule;
        return other;
    };
    GameObject* wall = Box("Wall", {0.5f + 0.5f + 0.1f, 3, 0}, {1, 3, 3});
    Steps(1);
    EXPECT_FALSE(wallCheck());  // 0.1 away, the cast reaches 0.02
    wall->transform().SetPosition({0.5f + 0.5f + 0.01f, 3, 0});
    Steps(1);
    EXPECT_TRUE(wallCheck());
}

TEST_F(PhysicsTest, AFullBufferKeepsTheNearestHits) {
    for (int i = 0; i < 5; ++i)
        Box("Post" + std::to_string(i), {0, 1, 2.0f + 2.0f * static_cast<float>(i)}, {1, 1, 1});
    Steps(1);
    RaycastHit hits[8];
    ASSERT_EQ(Physics::SphereCastNonAlloc({0, 1, 0}, 0.25f, Vector3::forward(), hits, 8, 50), 5);
    for (int i = 0; i < 4; ++i) EXPECT_LT(hits[i].distance, hits[i + 1].distance);
    RaycastHit two[2];
    ASSERT_EQ(Physics::SphereCastNonAlloc({0, 1, 0}, 0.25f, Vector3::forward(), two, 2, 50), 2);
    EXPECT_EQ(two[0].gameObject()->name, "Post0");
    EXPECT_EQ(two[1].gameObject()->name, "Post1");
    EXPECT_NEAR(two[0].distance, 1.25f, 0.02f);
    Collider* few[3];
    ASSERT_EQ(Physics::OverlapSphereNonAlloc({0, 1, 6}, 5.0f, few, 3), 3);
    EXPECT_EQ(Physics::OverlapSphere({0, 1, 6}, 5.0f).size(), 5u);
}

TEST_F(PhysicsTest, OverlapSphereFindsEachColliderOnceWithTriggersAsAsked) {
    GameObject* car = Make("Car", {0, 1, 0});
    Body(car)->useGravity = false;
    Make("Front", {0, 0, 0.5f}, &car->transform())->AddComponent<BoxCollider>(Vector3{1, 1, 1});
    Make("Back", {0, 0, -0.5f}, &car->transform())->AddComponent<BoxCollider>(Vector3{1, 1, 1});
    Box("Zone", {0, 1, 0}, {4, 4, 4}, true);
    Box("Far", {10, 1, 0}, {1, 1, 1});
    Steps(1);
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> n;
        for (Collider* c : cs) n.push_back(c->gameObject().name);
        std::sort(n.begin(), n.end());
        return n;
    };
    EXPECT_EQ(
        names(Physics::OverlapSphere({0, 1, 0}, 1.5f, Physics::AllLayers, QueryTriggerInteraction::Ignore)),
        (std::vector<std::string>{"Back", "Front"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 1, 0}, 1.5f)),
              (std::vector<std::string>{"Back", "Front", "Zone"}));
}

struct BadQuery {
    const char* name;
    Vector3 origin;
    Vector3 direction;
    float radius;
    float distance;
    const char* log;
};

class BadQueries : public PhysicsTest, public ::testing::WithParamInterface<BadQuery> {};

TEST_P(BadQueries, AreLoggedAndReportNothing) {
    const BadQuery& q = GetParam();
    Box("Wall", {0, 1, 3}, {4, 4, 1});
    Steps(1);
    world.ClearLog();
    RaycastHit hits[4];
    EXPECT_EQ(Physics::SphereCastNonAlloc(q.origin, q.radius, q.direction, hits, 4, q.distance), 0);
    EXPECT_EQ(Physics::CapsuleCastNonAlloc(q.origin, q.origin + Vector3{0, 0.5f, 0}, q.radius, q.direction,
                                           hits, 4, q.distance),
              0);
    EXPECT_TRUE(world.LogContains(q.log)) << q.log;
    EXPECT_TRUE(hits[0].collider.missing());
    Steps(2);  // the world is unharmed
    EXPECT_TRUE(Physics::Raycast({0, 1, 0}, Vector3::forward(), 10));
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Inputs, BadQueries,
    ::testing::Values(
        BadQuery{"ZeroDirection", {0, 1, 0}, {0, 0, 0}, 0.3f, 10, "direction is zero"},
        BadQuery{"NaNDirection", {0, 1, 0}, {kNaN, 0, 1}, 0.3f, 10, "direction is zero or not finite"},
        BadQuery{"NaNOrigin", {kNaN, 1, 0}, {0, 0, 1}, 0.3f, 10, "origin is not finite"},
        BadQuery{"NegativeRadius", {0, 1, 0}, {0, 0, 1}, -1.0f, 10, "radius"},
        BadQuery{"ZeroRadius", {0, 1, 0}, {0, 0, 1}, 0.0f, 10, "radius"},
        BadQuery{"NaNDistance", {0, 1, 0}, {0, 0, 1}, 0.3f, kNaN, "distance is not a number"}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(PhysicsTest, BadRaysAreLoggedAndMissAndAnInfiniteReachIsLimited) {
    Box("Wall", {0, 1, 3}, {4, 4, 1});
    Steps(1);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, Vector3::zero(), hit));
    EXPECT_FALSE(Physics::Raycast({kNaN, 1, 0}, Vector3::forward(), hit));
    EXPECT_TRUE(world.LogContains("Physics.Raycast: the direction is zero"));
    EXPECT_TRUE(world.LogContains("Physics.Raycast: the origin is not finite"));
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 5}, hit));  // not unit length, infinite reach
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, Vector3::forward(), hit, -3.0f));
}

// Rays cast together from one point answer exactly as each cast alone: short ones that share the
// walk of the broadphase (pointing apart, so that each box holds entries the other's does not),
// a long one, one that starts inside the caller's own capsule, one that is turned away, and bad
// ones, which are logged and miss.
TEST_F(PhysicsTest, AFanOfRaysAnswersAsEachRayAlone) {
    GameObject* player = Make("Player", {0, 1, 0});
    auto* own = player->AddComponent<CapsuleCollider>(0.5f, 2.0f);
    Box("Ahead", {0, 1, 3}, {4, 4, 1});
    Box("Right", {2.2f, 1.3f, 0.4f}, {1, 3, 3});
    GameObject* turned = Box("Turned", {-2, 1.5f, -2}, {1, 1, 1});
    turned->transform().SetRotation(Quaternion::Euler(10, 35, 0));
    Box("Trigger", {0.3f, 1, -1.5f}, {1, 2, 1}, true);
    Box("Far", {0, 1, -20}, {4, 4, 1});
    Steps(1);
    world.ClearLog();
    const Vector3 origin{0, 1, 0};
    // Each ray, and what it hits in the last round (the own capsule ignored, triggers hit).
    struct Aim {
        Vector3 direction;
        float reach;
        const char* hits;
    };
    const Aim aims[] = {{Vector3::forward(), 4.0f, "Ahead"},
                        {Vector3::right() * 3.0f, 2.0f, "Right"},
                        {Vector3{-1, 0.3f, -1}, 4.5f, "Turned"},
                        {Vector3::back(), 30.0f, "Trigger"},
                        {Vector3::back(), 2.0f, "Trigger"},
                        {Vector3::up(), 5.0f, nullptr},
                        {Vector3::zero(), 3.0f, nullptr},
                        {Vector3::forward(), 0.0f, nullptr},
                        {Vector3::forward(), std::numeric_limits<float>::quiet_NaN(), nullptr}};
    FanRay rays[std::size(aims)];
    for (size_t i = 0; i < std::size(aims); ++i) {
        rays[i].direction = aims[i].direction;
        rays[i].maxDistance = aims[i].reach;
    }
    for (const Collider* ignore :
         {static_cast<const Collider*>(nullptr), static_cast<const Collider*>(own)}) {
        for (auto triggers : {QueryTriggerInteraction::Ignore, QueryTriggerInteraction::Collide}) {
            Physics::RaycastFan(origin, rays, static_cast<int>(std::size(rays)),
                                Physics::DefaultRaycastLayers, triggers, ignore);
            for (const FanRay& r : rays) {
                SCOPED_TRACE(::testing::Message() << r.direction.x << " " << r.direction.y << " "
                                                  << r.direction.z << " reach " << r.maxDistance);
                RaycastHit alone;
                ASSERT_EQ(r.hasHit, Physics::Raycast(origin, r.direction, alone, r.maxDistance,
                                                     Physics::DefaultRaycastLayers, triggers, ignore));
                if (!r.hasHit) continue;
                EXPECT_EQ(r.hit.collider.get(), alone.collider.get());
                EXPECT_EQ(r.hit.point, alone.point);
                EXPECT_EQ(r.hit.normal, alone.normal);
                EXPECT_EQ(r.hit.distance, alone.distance);
            }
        }
    }
    for (size_t i = 0; i < std::size(aims); ++i) {
        ASSERT_EQ(rays[i].hasHit, aims[i].hits != nullptr) << i;
        if (aims[i].hits) {
            EXPECT_EQ(rays[i].hit.gameObject()->name, aims[i].hits) << i;
        }
    }
    EXPECT_TRUE(world.LogContains("Physics.Raycast: the direction is zero"));
    EXPECT_TRUE(world.LogContains("Physics.Raycast: the distance is not a number"));
}

struct TurnedBoxCase {
    const char* name;
    Vector3 euler;  // the box's rotation
    Vector3 origin, direction;
    bool hit;
};

class RayTurnedBox : public PhysicsTest, public ::testing::WithParamInterface<TurnedBoxCase> {};

// A hit lies on a face of the box, the normal is that face's, and the distance is the point's.
TEST_P(RayTurnedBox, HitsAFaceOfTheBoxWithItsNormal) {
    const TurnedBoxCase& c = GetParam();
    const Vector3 half{1.5f, 0.5f, 1.0f};
    GameObject* box = Box("Box", {2, 1, 3}, half * 2.0f);
    box->transform().SetRotation(Quaternion::Euler(c.euler.x, c.euler.y, c.euler.z));
    Steps(1);
    const Vector3 dir = c.direction.normalized();
    RaycastHit hit;
    ASSERT_EQ(Physics::Raycast(c.origin, dir, hit, 20), c.hit);
    if (!c.hit) return;
    const Transform& t = box->transform();
    const Vector3 local = t.InverseTransformPoint(hit.point);
    const Vector3 n = t.InverseTransformDirection(hit.normal);
    auto at = [](Vector3 v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; };
    int faces = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_LE(std::abs(at(local, i)), at(half, i) + 1e-3f) << i;
        if (std::abs(std::abs(at(local, i)) - at(half, i)) < 1e-3f && std::abs(at(n, i)) > 0.999f) {
            ++faces;
            EXPECT_GT(at(local, i) * at(n, i), 0.0f) << "the normal points out of the face";
        }
    }
    EXPECT_EQ(faces, 1);
    EXPECT_LT(Vector3::Dot(hit.normal, dir), 0.0f);
    EXPECT_NEAR(hit.distance, Vector3::Distance(c.origin, hit.point), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, RayTurnedBox,
    ::testing::Values(TurnedBoxCase{"Upright", {0, 0, 0}, {2.2f, 6, 3.1f}, {0, -1, 0}, true},
                      TurnedBoxCase{"TurnedFromTheSide", {0, 37, 0}, {-6, 1.2f, 3.4f}, {1, 0, 0}, true},
                      TurnedBoxCase{
                          "TiltedFromAbove", {20, 10, 30}, {2.3f, 8, 2.6f}, {0.1f, -1, 0.05f}, true},
                      TurnedBoxCase{"Beside", {0, 37, 0}, {-6, 1.2f, 8}, {1, 0, 0}, false},
                      TurnedBoxCase{"PointingAway", {0, 0, 0}, {2, 6, 3}, {0, 1, 0}, false}),
    [](const auto& tp) { return std::string(tp.param.name); });

struct SlabCase {
    const char* name;
    btVector3 from, to;
    bool hit;
    btScalar fraction;
    btVector3 normal;
};

class RayBoxSlabs : public ::testing::TestWithParam<SlabCase> {};

// The closed-form box test against a unit box at the origin: the face a segment enters by is the
// slab it enters last (the first of two entered at once), an axis it runs along counts only by
// whether the segment lies within that slab, and a start inside hits at once facing back.
TEST_P(RayBoxSlabs, EntersByTheLastSlabItCrosses) {
    const SlabCase& c = GetParam();
    btScalar fraction = -1;
    btVector3 normal(0, 0, 0);
    const bool hit =
        physics::RayBox(c.from, c.to, btTransform::getIdentity(), btVector3(1, 1, 1), fraction, normal);
    ASSERT_EQ(hit, c.hit);
    if (!hit) return;
    EXPECT_FLOAT_EQ(fraction, c.fraction);
    EXPECT_EQ(normal, c.normal) << normal.x() << " " << normal.y() << " " << normal.z();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RayBoxSlabs,
    ::testing::Values(
        SlabCase{"TwoSlabsAtOnceTakeTheFirstAxis", {-3, -3, 0}, {1, 1, 0}, true, 0.5f, {-1, 0, 0}},
        SlabCase{"TheLaterSlabGivesTheFace", {-2, -3, 0}, {2, 3, 0}, true, 1 / 3.0f, {0, -1, 0}},
        SlabCase{"FromThePositiveSide", {0, 0, 3}, {0, 0, -3}, true, 1 / 3.0f, {0, 0, 1}},
        SlabCase{"AlongAFacePlane", {-3, 1, 0}, {3, 1, 0}, true, 1 / 3.0f, {-1, 0, 0}},
        SlabCase{"AlongButOutsideASlab", {-3, 1.001f, 0}, {3, 1.001f, 0}, false, 0, {}},
        SlabCase{"LeavesOneSlabBeforeEnteringTheOther", {-3, 0, 0}, {3, 4, 0}, false, 0, {}},
        SlabCase{"EndsShortOfTheBox", {-3, 0, 0}, {-1.5f, 0, 0}, false, 0, {}},
        SlabCase{"StartsInside", {0, 0.5f, 0}, {0, 0.5f, 4}, true, 0, {0, 0, -1}}),
    [](const auto& tp) { return std::string(tp.param.name); });

// A turned box is tested in its own axes, reached by Bullet's own inverse transform: the same
// fraction and face, bit for bit, as the segment brought there first and tested against the
// unturned box. Segments from a fixed sequence aim at points on and around each box.
TEST(RayBoxPoses, ATurnedBoxAnswersAsInItsOwnAxes) {
    const btVector3 half(1.5f, 0.5f, 1.0f);
    const btTransform poses[] = {
        btTransform(btQuaternion(btVector3(0, 1, 0), 0.61f), btVector3(2, 1, 3)),
        btTransform(btQuaternion(0.35f, 0.17f, 0.52f), btVector3(2, 1, 3)),
        btTransform(btQuaternion(btVector3(1, 0, 1).normalized(), 2.2f), btVector3(-4, 0.5f, 7)),
        btTransform(btQuaternion(btVector3(0, 0, 1), 0.05f), btVector3(0, -0.5f, 0))};
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    };
    int hits = 0;
    for (const btTransform& pose : poses) {
        for (int k = 0; k < 250; ++k) {
            const btVector3 aim = pose(btVector3(next() * 2.0f, next(), next() * 1.5f));
            const btVector3 from = aim + btVector3(next(), next(), next()) * 8.0f;
            const btVector3 to = from + (aim - from) * 1.5f;
            btScalar turned = -1, own = -1;
            btVector3 normal, ownNormal;
            const bool hit = physics::RayBox(from, to, pose, half, turned, normal);
            ASSERT_EQ(hit, physics::RayBox(pose.invXform(from), pose.invXform(to), btTransform::getIdentity(),
                                           half, own, ownNormal))
                << k;
            if (!hit) continue;
            ++hits;
            ASSERT_EQ(turned, own) << k;
            // (From inside, the normal faces back along the segment in the caller's axes.)
            if (turned > 0) {
                ASSERT_EQ(normal, pose.getBasis() * ownNormal) << k;
            }
        }
    }
    EXPECT_GT(hits, 500);  // most segments aim within the box
}

class SphereCastTurnedBox : public PhysicsTest, public ::testing::WithParamInterface<TurnedBoxCase> {};

// A sphere cast that meets a face stops with the sphere touching it: the point on the face, the
// face's normal, and the sphere's centre one radius from the point.
TEST_P(SphereCastTurnedBox, StopsTouchingAFace) {
    const TurnedBoxCase& c = GetParam();
    const Vector3 half{1.5f, 0.5f, 1.0f};
    const float radius = 0.25f;
    GameObject* box = Box("Box", {2, 1, 3}, half * 2.0f);
    box->transform().SetRotation(Quaternion::Euler(c.euler.x, c.euler.y, c.euler.z));
    Steps(1);
    const Vector3 dir = c.direction.normalized();
    RaycastHit hits[4];
    const int n = Physics::SphereCastNonAlloc(c.origin, radius, dir, hits, 4, 20);
    ASSERT_EQ(n, c.hit ? 1 : 0);
    if (!c.hit) return;
    const RaycastHit& hit = hits[0];
    const Transform& t = box->transform();
    const Vector3 local = t.InverseTransformPoint(hit.point);
    const Vector3 normal = t.InverseTransformDirection(hit.normal);
    auto at = [](Vector3 v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; };
    int faces = 0;
    for (int i = 0; i < 3; ++i)
        faces += std::abs(std::abs(at(local, i)) - at(half, i)) < 2e-3f && std::abs(at(normal, i)) > 0.999f;
    EXPECT_EQ(faces, 1);
    EXPECT_NEAR(Vector3::Distance(c.origin + dir * hit.distance, hit.point), radius, 2e-3f);
    EXPECT_LT(Vector3::Dot(hit.normal, dir), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, SphereCastTurnedBox,
    ::testing::Values(TurnedBoxCase{"Upright", {0, 0, 0}, {2.2f, 6, 3.1f}, {0, -1, 0}, true},
                      TurnedBoxCase{"TurnedFromTheSide", {0, 37, 0}, {-6, 1.2f, 3.4f}, {1, 0, 0}, true},
                      TurnedBoxCase{
                          "TiltedFromAbove", {20, 10, 30}, {2.3f, 8, 2.6f}, {0.1f, -1, 0.05f}, true},
                      TurnedBoxCase{"Beside", {0, 37, 0}, {-6, 1.2f, 8}, {1, 0, 0}, false}),
    [](const auto& tp) { return std::string(tp.param.name); });

// The same ground check for a walker whose capsule sits below its body's origin (a body made of
// parts): its own capsule counts unless ignored, the ground always.
TEST_F(OwnCapsule, AnOffsetCapsuleIsIgnoredAsTheCallersOwnToo) {
    GameObject* walker = Make("Walker", {6, 1.6f, 0});
    auto* own = walker->AddComponent<CapsuleCollider>(0.5f, 2.0f, 1, Vector3{0, -0.6f, 0});
    Body(walker)->constraints = RigidbodyConstraints::FreezeRotation;
    Steps(30);
    const Bounds b = own->bounds();
    const float r = b.extents.x - 0.01f;
    const float reach = b.extents.y - r * 0.5f;
    for (Collider* ignore : {static_cast<Collider*>(nullptr), static_cast<Collider*>(own)}) {
        const int n =
            Physics::SphereCastNonAlloc(b.center, r, Vector3::down(), hits, 8, reach, Physics::AllLayers,
                                        QueryTriggerInteraction::Ignore, ignore);
        ASSERT_EQ(n, ignore ? 1 : 2);
        EXPECT_EQ(hits[n - 1].gameObject()->name, "Ground");
        if (!ignore) {
            EXPECT_EQ(hits[0].collider.get(), own);
        }
    }
}

// A body made of two boxes: a sphere cast reports the part it meets at its face, and from inside
// one part that part at distance 0 and the other where the sphere reaches it.
TEST_F(PhysicsTest, SphereCastsFindThePartsOfABodyMadeOfBoxes) {
    GameObject* car = Make("Car", {0, 1, 0});
    Body(car, true);
    GameObject* front = Make("Front", {0, 0, 2}, &car->transform());
    auto* frontBox = front->AddComponent<BoxCollider>(Vector3{2, 1, 2});
    GameObject* back = Make("Back", {0, 0, -2}, &car->transform());
    auto* backBox = back->AddComponent<BoxCollider>(Vector3{2, 1, 2});
    Steps(1);
    RaycastHit hits[4];
    // From ahead, towards the back: the front part first, at its face (z = 3), then the back one.
    int n = Physics::SphereCastNonAlloc({0, 1, 8}, 0.25f, Vector3::back(), hits, 4, 20);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(hits[0].collider.get(), frontBox);
    EXPECT_NEAR(hits[0].distance, 8 - 3 - 0.25f, 1e-3f);
    EXPECT_NEAR(hits[0].point.z, 3.0f, 1e-3f);
    EXPECT_EQ(hits[1].collider.get(), backBox);
    EXPECT_NEAR(hits[1].distance, 8 - (-1) - 0.25f, 1e-3f);
    // From inside the back part, forwards.
    n = Physics::SphereCastNonAlloc({0, 1, -2}, 0.25f, Vector3::forward(), hits, 4, 20);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(hits[0].collider.get(), backBox);
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(hits[1].collider.get(), frontBox);
    EXPECT_NEAR(hits[1].distance, 1 - (-2) - 0.25f, 1e-3f);
}

struct ReachOverlapCase {
    const char* name;
    Vector3 centre;
    bool box, part;  // whether the turned box and the body's back part are reached
};

class SphereReach : public PhysicsTest, public ::testing::WithParamInterface<ReachOverlapCase> {};

// A sphere of radius 0.5 reaches a box (turned 90 degrees, a corner away) and a part of a body
// exactly when it comes within its radius of them.
TEST_P(SphereReach, OverlapsWhatIsWithinItsRadius) {
    const ReachOverlapCase& c = GetParam();
    GameObject* box = Box("Box", {0, 1, 0}, {2, 2, 4});
    box->transform().SetRotation(Quaternion::Euler(0, 90, 0));  // 4 along x, 2 along z
    GameObject* car = Make("Car", {10, 1, 0});
    Body(car, true);
    Make("Front", {0, 0, 2}, &car->transform())->AddComponent<BoxCollider>(Vector3{2, 2, 2});
    Make("Back", {0, 0, -2}, &car->transform())->AddComponent<BoxCollider>(Vector3{2, 2, 2});
    Steps(1);
    bool sawBox = false, sawBack = false;
    for (Collider* hit : Physics::OverlapSphere(c.centre, 0.5f)) {
        sawBox |= hit->gameObject().name == "Box";
        sawBack |= hit->gameObject().name == "Back";
    }
    EXPECT_EQ(sawBox, c.box);
    EXPECT_EQ(sawBack, c.part);
}

INSTANTIATE_TEST_SUITE_P(Reach, SphereReach,
                         ::testing::Values(ReachOverlapCase{"FaceJustWithin", {2.45f, 1, 0}, true, false},
                                           ReachOverlapCase{"FaceJustBeyond", {2.55f, 1, 0}, false, false},
                                           ReachOverlapCase{"CornerBeyond", {2.4f, 2.4f, 1.4f}, false, false},
                                           ReachOverlapCase{"PartBehind", {10, 1, -3.45f}, false, true},
                                           ReachOverlapCase{"InsideAPart", {10, 1, -2}, false, true},
                                           ReachOverlapCase{
                                               "GapBetweenNothing", {10, 1, -3.6f}, false, false}),
                         [](const auto& tp) { return std::string(tp.param.name); });

// The queries that walk the broadphase once test each ray or sweep against the entries around it;
// the scene they are checked in: boxes, a turned ramp, round shapes and a body made of boxes.
class AmongEntries : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Ground();
        Box("Kerb", {1, 0.1f, 0}, {0.5f, 0.2f, 4});
        GameObject* ramp = Box("Ramp", {-1, 0.2f, 1}, {1.5f, 0.4f, 1.5f});
        ramp->transform().SetRotation(Quaternion::Euler(15, 30, 0));
        Make("Ball", {-1.5f, 0.3f, -1.5f})->AddComponent<SphereCollider>(0.3f);
        Make("Post", {0.5f, 0.5f, -1.5f})->AddComponent<CapsuleCollider>();
        GameObject* cart = Make("Cart", {0, 0.6f, 2});
        Body(cart, true);
        Make("Bed", {0, 0, 0.4f}, &cart->transform())->AddComponent<BoxCollider>(Vector3{1, 0.2f, 0.8f});
        Make("Cab", {0, 0.2f, -0.4f}, &cart->transform())->AddComponent<BoxCollider>(Vector3{1, 0.6f, 0.6f});
        Steps(2);
    }
    btCollisionWorld& bullet() { return *PhysicsWorld::Get().impl().world; }
    static bool Solid(const btBroadphaseProxy* p) {
        return static_cast<const btCollisionObject*>(p->m_clientObject)->hasContactResponse();
    }
    // The world's own ray test and the one among `around` find the same object at the same fraction
    // and normal; true when they hit.
    bool SameClosestHit(const std::vector<const btBroadphaseProxy*>& around, const btVector3& from,
                        const btVector3& to) {
        struct Ray final : btCollisionWorld::ClosestRayResultCallback {
            using ClosestRayResultCallback::ClosestRayResultCallback;
            bool needsCollision(btBroadphaseProxy* p) const override { return Solid(p); }
        };
        Ray all(from, to), among(from, to);
        physics::RayTest(bullet(), from, to, all);
        physics::RayTestAmong(around, from, to, among);
        EXPECT_EQ(all.m_collisionObject, among.m_collisionObject);
        if (!all.hasHit() || all.m_collisionObject != among.m_collisionObject) return false;
        EXPECT_EQ(all.m_closestHitFraction, among.m_closestHitFraction);
        EXPECT_EQ(all.m_hitNormalWorld, among.m_hitNormalWorld);
        return true;
    }
};

// A vehicle's wheel rays: each ray within the box its entries were gathered for finds what the
// world's own ray test finds (the same object at the same fraction and normal).
TEST_F(AmongEntries, RaysFindWhatTheWorldsRayTestFinds) {
    const btVector3 lo(-2.5f, -0.5f, -2.5f), hi(2.5f, 1.5f, 2.5f);
    std::vector<const btBroadphaseProxy*> around;
    physics::ProxiesWithin(bullet(), lo, hi, around);
    int hits = 0;
    for (float x = -2.4f; x <= 2.4f; x += 0.3f)
        for (float z = -2.4f; z <= 2.4f; z += 0.3f) {
            SCOPED_TRACE(testing::Message() << x << " " << z);
            const btVector3 from(x, 1.4f, z), to(x * 0.9f + 0.05f, -0.4f, z * 0.9f - 0.05f);
            hits += SameClosestHit(around, from, to);
        }
    EXPECT_GT(hits, 200);
}

// A short ray tested against the entries within its own box (as short world rays are), also one
// along an axis, whose box has no thickness, and one that grazes the box of a ball: the same hits
// as the world's own ray test.
TEST_F(AmongEntries, AShortRayAmongTheEntriesInItsBoxFindsWhatTheWorldsRayTestFinds) {
    const btVector3 ways[] = {{0, -2, 0}, {2, 0, 0}, {0, 0, -2}, {1.5f, -1, 0.5f}, {-2, -0.5f, 0}};
    std::vector<const btBroadphaseProxy*> around;
    int hits = 0;
    for (const btVector3& way : ways)
        for (float x = -2.4f; x <= 2.4f; x += 0.4f)
            for (float z = -2.4f; z <= 2.4f; z += 0.4f) {
                const btVector3 from(x, 0.7f, z), to = from + way;
                btVector3 lo = from, hi = from;
                lo.setMin(to);
                hi.setMax(to);
                physics::ProxiesWithin(bullet(), lo, hi, around);
                SCOPED_TRACE(testing::Message() << x << " " << z);
                hits += SameClosestHit(around, from, to);
            }
    EXPECT_GT(hits, 150);
}

// A sphere cast: the overlap test at its start and the sweep among the entries in the box it
// sweeps through report what the world's own tests report, in the same order.
TEST_F(AmongEntries, SpheresSweptFindWhatTheWorldsTestsFind) {
    struct Touches final : btCollisionWorld::ContactResultCallback {
        std::vector<std::pair<const btCollisionObject*, btScalar>> seen;
        bool needsCollision(btBroadphaseProxy* p) const override { return Solid(p); }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                                 const btCollisionObjectWrapper* b, int, int) override {
            seen.emplace_back(
                a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject(),
                cp.getDistance());
            return 0;
        }
        const btCollisionObject* probe = nullptr;
    };
    struct Hits final : btCollisionWorld::ConvexResultCallback {
        std::vector<std::pair<const btCollisionObject*, btScalar>> seen;
        bool needsCollision(btBroadphaseProxy* p) const override { return Solid(p); }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
            seen.emplace_back(r.m_hitCollisionObject, r.m_hitFraction);
            return m_closestHitFraction;
        }
    };
    btSphereShape ball(0.35f);
    std::vector<const btBroadphaseProxy*> around;
    int touched = 0, swept = 0;
    for (float x = -2.4f; x <= 2.4f; x += 0.4f)
        for (float z = -2.4f; z <= 2.4f; z += 0.4f) {
            const btTransform from(btQuaternion::getIdentity(), btVector3(x, 0.5f, z));
            const btTransform to(btQuaternion::getIdentity(), btVector3(-z * 0.5f, -0.2f, x * 0.5f + 0.1f));
            btCollisionObject probe;
            probe.setCollisionShape(&ball);
            probe.setWorldTransform(from);
            Touches allTouches, amongTouches;
            allTouches.probe = amongTouches.probe = &probe;
            Hits allHits, amongHits;
            physics::ContactTest(bullet(), probe, allTouches);
            physics::SweepTest(bullet(), ball, from, to, allHits, true);
            physics::ProxiesSwept(bullet(), ball, from, to, around);
            physics::ContactTestAmong(around, bullet(), probe, amongTouches);
            physics::SweepTestAmong(around, ball, from, to, amongHits, true);
            ASSERT_EQ(allTouches.seen, amongTouches.seen) << x << " " << z;
            ASSERT_EQ(allHits.seen, amongHits.seen) << x << " " << z;
            touched += !allTouches.seen.empty();
            swept += !allHits.seen.empty();
        }
    EXPECT_GT(touched, 20);
    EXPECT_GT(swept, 20);
}

namespace {
bool Solid(const void*, const btBroadphaseProxy* p) {
    return static_cast<const btCollisionObject*>(p->m_clientObject)->hasContactResponse();
}
}  // namespace

// The entries gathered for a box come as the broadphase's own box test gives them (the same
// entries, in the same order), with and without a filter, also from a tree deeper than the
// gathering keeps pending nodes for (a long row of boxes) and with bodies moving in it.
TEST_F(PhysicsTest, EntriesWithinABoxComeInTheBroadphasesOwnOrder) {
    for (int i = 0; i < 400; ++i)
        Box("Row" + std::to_string(i), {i * 0.5f, 0, (i % 7) * 0.3f}, {0.4f, 0.4f, 0.4f}, i % 5 == 0);
    for (int i = 0; i < 12; ++i)
        Body(Box("Crate" + std::to_string(i), {i * 3.0f, 2 + i * 0.5f, 0}, {1, 1, 1}));
    Steps(2);
    btCollisionWorld& bullet = *PhysicsWorld::Get().impl().world;
    struct Listed final : btBroadphaseAabbCallback {
        std::vector<const btBroadphaseProxy*> seen;
        bool solidOnly = false;
        bool process(const btBroadphaseProxy* p) override {
            if (!solidOnly || Solid(nullptr, p)) seen.push_back(p);
            return true;
        }
    };
    const physics::ProxyFilter solid{&Solid, nullptr};
    std::vector<const btBroadphaseProxy*> gathered;
    int nonEmpty = 0;
    for (int round = 0; round < 3; ++round) {
        for (float x = -1; x < 205; x += 1.7f) {
            // Mostly small boxes, now and then one over most of the row.
            const float reach = std::fmod(x, 20.0f) < 1.7f ? 150.0f : 0.3f + std::fmod(x, 5.0f);
            const btVector3 lo(x, -0.5f, -0.2f), hi(x + reach, 3, 1.5f);
            for (bool filtered : {false, true}) {
                Listed own;
                own.solidOnly = filtered;
                bullet.getBroadphase()->aabbTest(lo, hi, own);
                physics::ProxiesWithin(bullet, lo, hi, gathered, filtered ? solid : physics::ProxyFilter{});
                ASSERT_EQ(own.seen, gathered) << x << (filtered ? " filtered" : "");
                nonEmpty += !gathered.empty();
            }
        }
        Steps(15);  // the crates fall onto the row: the moving entries' tree changes
    }
    EXPECT_GT(nonEmpty, 600);
}
