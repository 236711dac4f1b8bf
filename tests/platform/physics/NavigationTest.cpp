// The navigation mesh built at scene load, and agents walking it.
#include <cmath>
#include <vector>

#include "PhysicsTestKit.h"
#include "platform/physics/navigation/NavMesh.h"
#include "platform/physics/navigation/NavMeshAgent.h"

using namespace br;
using namespace br::test;

class NavigationTest : public PhysicsTest {
protected:
    // A 30 x 30 floor marked walkable, a 10 m wall across the middle marked as an obstacle, and a
    // walker south of the wall. `extra` adds more to the scene.
    void LoadArena(const std::function<void(Scene&)>& extra = {}) {
        world.LoadWith([&](Scene& s) {
            Ground({30, 1, 30})->AddComponent<NavMeshStatic>();
            Box("Wall", {0, 1, 0}, {10, 2, 1})->AddComponent<NavMeshStatic>(false);
            walker = Make("Walker", {0, 0, -5});
            agent = walker->AddComponent<NavMeshAgent>();
            if (extra) extra(s);
        });
    }
    // Steps until the agent has arrived (or the time is up).
    bool Arrive(float seconds) {
        return world.RunUntil([&] { return !agent->pathPending() && agent->remainingDistance() < 0.05f; },
                              seconds);
    }
    Vector3 At() const { return walker->transform().position(); }

    GameObject* walker = nullptr;
    NavMeshAgent* agent = nullptr;
};

TEST_F(NavigationTest, AnAgentWalksAroundAnObstacleToItsDestination) {
    LoadArena();
    ASSERT_TRUE(NavMesh::isBuilt());
    EXPECT_GT(NavMesh::polygonCount(), 0);
    world.Frame();
    EXPECT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({0, 0, 5}));
    float widestCrossing = 0;
    int frames = 0;
    bool arrived = false;
    while (frames++ < 50 * 20 && !arrived) {
        world.Frame();
        const Vector3 p = At();
        if (std::abs(p.z) < 1.0f) widestCrossing = std::max(widestCrossing, std::abs(p.x));
        // Never through the wall.
        ASSERT_FALSE(std::abs(p.x) < 5.0f && std::abs(p.z) < 0.5f) << p.x << ", " << p.z;
        arrived = !agent->pathPending() && agent->remainingDistance() < 0.05f;
    }
    ASSERT_TRUE(arrived);
    EXPECT_LT(Vector3::Distance(At(), {0, 0, 5}), 0.2f);
    EXPECT_GT(widestCrossing, 5.0f);
    // Around the end of the wall is about 15 m; at 3.5 m/s that is a little over 4 s.
    const float seconds = static_cast<float>(frames) / 50.0f;
    EXPECT_GT(seconds, 4.0f);
    EXPECT_LT(seconds, 7.0f);
    EXPECT_NEAR(At().y, 0.0f, 0.2f);
}

TEST_F(NavigationTest, ADestinationOffTheMeshLeadsToTheNearestReachablePoint) {
    LoadArena([&](Scene&) {
        // An island out of reach across a gap.
        Box("Island", {25, -0.5f, 0}, {8, 1, 8})->AddComponent<NavMeshStatic>();
    });
    world.Frame();

    // Inside the wall: the agent stops at the wall's face.
    ASSERT_TRUE(agent->SetDestination({0, 1, 0}));
    ASSERT_TRUE(Arrive(10));
    EXPECT_LT(std::abs(At().x), 0.5f);
    EXPECT_GT(At().z, -1.4f);
    EXPECT_LT(At().z, -0.8f);

    // Beyond the edge of the floor: it stops at the edge.
    ASSERT_TRUE(agent->SetDestination({-8, 0, -40}));
    ASSERT_TRUE(Arrive(15));
    EXPECT_NEAR(At().z, -14.5f, 0.4f);

    // On the island it cannot reach: it goes as near as it can.
    ASSERT_TRUE(agent->SetDestination({25, 0, 0}));
    ASSERT_TRUE(Arrive(20));
    EXPECT_NEAR(At().x, 14.5f, 0.4f);
    EXPECT_NEAR(At().z, 0.0f, 1.0f);
    EXPECT_TRUE(world.LogLines(LogLevel::Warning).empty());
}

TEST_F(NavigationTest, OnlyMarkedGeometryShapesTheMesh) {
    LoadArena([&](Scene&) {
        Box("Unmarked", {8, 1, 8}, {1, 2, 6});  // not marked: invisible to navigation
    });
    std::vector<Vector3> corners;
    ASSERT_TRUE(NavMesh::CalculatePath({8, 0, 4}, {8, 0, 12}, corners));
    EXPECT_EQ(corners.size(), 2u);  // straight through the unmarked block
    ASSERT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, corners));
    EXPECT_GT(corners.size(), 2u);  // around the marked wall
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({3, 2, -3}, hit, 3));
    EXPECT_NEAR(hit.position.y, 0.0f, 0.2f);
    EXPECT_FALSE(NavMesh::SamplePosition({0, 1, 0}, hit, 0.3f));  // inside the wall
}

TEST_F(NavigationTest, SpeedStoppingAndDisablingControlTheWalk) {
    LoadArena();
    agent->speed = 2;
    world.Frame();
    ASSERT_TRUE(agent->SetDestination({10, 0, -5}));
    world.Seconds(2);
    const float covered = At().x;
    EXPECT_GT(covered, 3.0f);
    EXPECT_LT(covered, 4.1f);
    EXPECT_NEAR(agent->velocity().magnitude(), 2.0f, 0.1f);
    EXPECT_GT(walker->transform().forward().x, 0.95f);  // faces its way

    agent->isStopped = true;
    world.Seconds(1);
    const float held = At().x;
    world.Seconds(1);
    EXPECT_NEAR(At().x, held, 0.01f);
    EXPECT_TRUE(agent->hasPath());
    agent->isStopped = false;
    world.Seconds(0.5f);
    EXPECT_GT(At().x, held + 0.3f);

    agent->SetEnabled(false);
    const float parked = At().x;
    world.Seconds(1);
    EXPECT_EQ(At().x, parked);
    agent->SetEnabled(true);
    ASSERT_TRUE(agent->SetDestination({10, 0, -5}));
    ASSERT_TRUE(Arrive(10));
    EXPECT_NEAR(At().x, 10.0f, 0.2f);

    // Asking for the same destination every frame does not hold it back.
    agent->stoppingDistance = 1.0f;
    world.Frame();
    for (int i = 0; i < 150; ++i) {
        agent->SetDestination({2, 0, -5});
        world.Frame();
    }
    EXPECT_LT(At().x, 4.5f);
    EXPECT_GT(At().x, 2.5f);  // stopped about a metre short
}

TEST_F(NavigationTest, MovingTheObjectWarpsTheAgent) {
    LoadArena();
    world.Frame();
    walker->transform().SetPosition({-10, 0, 10});
    world.Frame();
    EXPECT_NEAR(At().x, -10.0f, 0.05f);
    ASSERT_TRUE(agent->SetDestination({-10, 0, 12}));
    ASSERT_TRUE(Arrive(5));
    EXPECT_NEAR(At().z, 12.0f, 0.2f);
}

TEST_F(NavigationTest, WithoutAMeshAgentsStayPutAndSayWhyOnce) {
    world.LoadWith([&](Scene&) {
        Ground();  // not marked
        walker = Make("Walker", {0, 0, 0});
        agent = walker->AddComponent<NavMeshAgent>();
    });
    EXPECT_FALSE(NavMesh::isBuilt());
    agent->SetDestination({5, 0, 0});
    world.Seconds(1);
    EXPECT_EQ(At().x, 0.0f);
    int lines = 0;
    for (auto& l : world.LogLines(LogLevel::Warning))
        lines += l.find("there is no navigation mesh") != std::string::npos;
    EXPECT_EQ(lines, 1);
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 5));
    EXPECT_FALSE(agent->SetDestination({std::nanf(""), 0, 0}));
}

// Meshes are kept by the geometry they were built from: the same geometry again gives the same
// mesh, and changed geometry never gets an old one.
TEST_F(NavigationTest, ARebuildFollowsTheGeometryWhetherKeptOrNew) {
    LoadArena();
    GameObject* wall = world.engine().FindByPath("Wall");
    std::vector<Vector3> corners;
    auto detours = [&] {
        EXPECT_TRUE(NavMesh::CalculatePath({0, 0, -5}, {0, 0, 5}, corners));
        return corners.size() > 2;
    };
    ASSERT_TRUE(detours());
    const int polygons = NavMesh::polygonCount();
    for (float x : {40.0f, 0.0f, 40.0f}) {
        wall->transform().SetPosition({x, 1, 0});
        ASSERT_TRUE(NavMesh::Build());
        EXPECT_EQ(detours(), x == 0.0f) << x;
    }
    LoadArena();
    EXPECT_TRUE(detours());
    EXPECT_EQ(NavMesh::polygonCount(), polygons);
}

// An agent standing at its destination leaves the crowd at rest; whatever disturbs it sets it off
// again, as from any other standstill.
TEST_F(NavigationTest, AnAgentAtRestSetsOffAgainWhenGivenAWayOrMoved) {
    struct Case {
        const char* what;
        std::function<void()> disturb;
        Vector3 end;  // where it stops afterwards
    };
    const Case cases[] = {
        {"a new destination",
         [&] {
             agent->SetDestination({-8, 0, -10});
         },
         {-8, 0, -10}},
        // Placed elsewhere, it walks back to the destination it kept.
        {"moved from outside",
         [&] {
             walker->transform().SetPosition({-8, 0, -10});
         },
         {5, 0, -5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadArena();
        world.Frame();
        ASSERT_TRUE(agent->SetDestination({5, 0, -5}));
        ASSERT_TRUE(Arrive(10));
        world.Seconds(4);  // it creeps onto the spot, then stands
        const Vector3 rest = At();
        world.Seconds(2);
        EXPECT_EQ(At(), rest);
        EXPECT_EQ(agent->velocity(), Vector3{});
        EXPECT_TRUE(agent->hasPath());

        c.disturb();
        world.Seconds(0.5f);
        EXPECT_GT(Vector3::Distance(At(), rest), 1.0f);
        ASSERT_TRUE(Arrive(10));
        EXPECT_LT(Vector3::Distance(At(), c.end), 0.2f);
    }
}

// An agent at rest still stands in the way of one walking past.
TEST_F(NavigationTest, AnAgentAtRestIsStillAvoided) {
    NavMeshAgent* other = nullptr;
    LoadArena([&](Scene&) { other = Make("Stander", {0, 0, -10})->AddComponent<NavMeshAgent>(); });
    world.Seconds(4);
    const Vector3 stands = other->transform().position();
    ASSERT_TRUE(agent->SetDestination({0, 0, -14}));
    float closest = 1e9f;
    ASSERT_TRUE(world.RunUntil(
        [&] {
            closest = std::min(closest, Vector3::Distance(At(), other->transform().position()));
            return !agent->pathPending() && agent->remainingDistance() < 0.05f;
        },
        10));
    EXPECT_GT(closest, 0.6f);
    EXPECT_LT(Vector3::Distance(stands, {0, 0, -10}), 1.5f);
}

// The crowd is made for the agents there are when the mesh is built. Agents that come later make
// room for themselves, up to 128 in all; one more stays where it is, with a single error, until
// a place comes free.
TEST_F(NavigationTest, AgentsComingLaterJoinUpToTheLastPlace) {
    LoadArena();
    std::vector<NavMeshAgent*> more;
    std::vector<Vector3> from;
    for (int row = 0; row < 10; ++row) {
        for (int col = 0; col < 14 && more.size() < 128; ++col) {
            const Vector3 p{-13.0f + 2.0f * static_cast<float>(col), 0,
                            -13.0f + 2.9f * static_cast<float>(row)};
            more.push_back(Make("Agent", p)->AddComponent<NavMeshAgent>());
            from.push_back(p);
            ASSERT_TRUE(more.back()->SetDestination({-p.x, 0, p.z}));
        }
    }
    world.Seconds(1);
    std::vector<int> outside;
    for (std::size_t i = 0; i < more.size(); ++i) {
        const Vector3 at = more[i]->transform().position();
        if (!more[i]->isOnNavMesh()) {
            outside.push_back(static_cast<int>(i));
            EXPECT_EQ(at, from[i]);
        } else {
            EXPECT_GT(Vector3::Distance(at, from[i]), 0.3f) << i;
        }
    }
    ASSERT_EQ(outside.size(), 1u);  // the walker has the 128th place
    int errors = 0;
    for (auto& l : world.LogLines(LogLevel::Error))
        errors += l.find("more than 128 agents") != std::string::npos;
    EXPECT_EQ(errors, 1);

    NavMeshAgent* waiting = more[static_cast<std::size_t>(outside[0])];
    more[outside[0] == 0 ? 1 : 0]->SetEnabled(false);
    world.Seconds(0.5f);
    EXPECT_TRUE(waiting->isOnNavMesh());
    EXPECT_GT(Vector3::Distance(waiting->transform().position(), from[static_cast<std::size_t>(outside[0])]),
              0.1f);
}
