// The play driver's walkability grid on small scenes of a ground and walls: a path's own obstacles
// bend that path only, and a goal in another part of the grid is searched for only briefly while
// one reachable only by a long way round is reached; no diagonal step cuts past a blocked corner.
#include <gtest/gtest.h>

#include <vector>

#include "app/driver/NavGrid.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "support/HeadlessWorld.h"

namespace br {
namespace {

using playdriver::NavGrid;
using Agent = NavGrid::Agent;

// A static box of `size` centred at `at`.
void Box(Scene& s, Vector3 at, Vector3 size) {
    GameObject* g = s.CreateObject("Box");
    g->transform().SetPosition(at);
    g->AddComponent<BoxCollider>(size);
}

// Ground 80 x 80 with its top at y = 0, and walls 1 high: each {x0, z0, x1, z1} on the ground.
struct Wall {
    float x0, z0, x1, z1;
};
void Build(Scene& s, const std::vector<Wall>& walls) {
    Box(s, {0, -0.5f, 0}, {80, 1, 80});
    for (const Wall& w : walls)
        Box(s, {(w.x0 + w.x1) / 2, 0.5f, (w.z0 + w.z1) / 2}, {w.x1 - w.x0, 1, w.z1 - w.z0});
}

bool Inside(const Bounds& b, Vector3 p) {
    return p.x >= b.min().x && p.x <= b.max().x && p.z >= b.min().z && p.z <= b.max().z;
}

TEST(NavGrid, APathsOwnObstaclesBendThatPathOnly) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene& s) { Build(s, {}); });
    NavGrid grid;
    grid.Build(world.scene());
    const Vector3 from{-10, 0, 0}, to{10, 0, 0};
    const Bounds block({0, 0.5f, 0}, {2, 1, 12});
    // Each search in turn on the same grid: with the block, then without it, for either agent.
    struct Search {
        Agent agent;
        bool blocked;
    };
    for (const Search& c :
         {Search{Agent::Walker, true}, Search{Agent::Walker, false}, Search{Agent::Car, true},
          Search{Agent::Walker, false}, Search{Agent::Car, false}, Search{Agent::Walker, true}}) {
        SCOPED_TRACE(testing::Message()
                     << "agent " << static_cast<int>(c.agent) << (c.blocked ? " blocked" : ""));
        const std::vector<Bounds> extra = c.blocked ? std::vector<Bounds>{block} : std::vector<Bounds>{};
        const std::vector<Vector3> path = grid.FindPath(from, to, c.agent, extra);
        ASSERT_FALSE(path.empty());
        EXPECT_TRUE(grid.lastReachedGoal());
        EXPECT_EQ(path.back(), to);
        if (!c.blocked) {
            // Open ground: straight there.
            EXPECT_EQ(path.size(), 1u);
            continue;
        }
        // Round the block: no point of the way within it (grown by the agent's clearance).
        EXPECT_GT(path.size(), 1u);
        const float grow = NavGrid::kClearance[static_cast<int>(c.agent)];
        const Bounds grown(block.center, block.size() + Vector3{2 * grow, 0, 2 * grow});
        for (const Vector3& p : path) EXPECT_FALSE(Inside(grown, p)) << p.x << " " << p.z;
    }
}

TEST(NavGrid, AGoalInAnotherPartIsSearchedForBrieflyAndOneFarRoundIsReached) {
    struct Case {
        const char* name;
        std::vector<Wall> walls;
        bool reached;
    };
    // Start and goal on either side of a wall from the south edge; the way round is by the north.
    const Vector3 from{-5, 0, -30}, to{5, 0, -30};
    const Wall wall{-1, -41, 1, 35};
    const std::vector<Case> cases = {
        {"the way round", {wall}, true},
        // The goal closed in by four more walls.
        {"goal closed in",
         {wall, {3, -36, 13, -35}, {3, -26, 13, -25}, {2, -36, 3, -25}, {13, -36, 14, -25}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::HeadlessWorld world;
        world.LoadWith([&](Scene& s) { Build(s, c.walls); });
        NavGrid grid;
        grid.Build(world.scene());
        const std::vector<Vector3> path = grid.FindPath(from, to, Agent::Walker);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(grid.lastReachedGoal(), c.reached);
        if (c.reached) {
            // The search went on past the point where it asks whether the goal can be reached.
            EXPECT_GT(grid.lastExpanded(), NavGrid::kUnreachableSearch);
            EXPECT_EQ(path.back(), to);
        } else {
            EXPECT_EQ(grid.lastExpanded(), NavGrid::kUnreachableSearch);
            EXPECT_GT((path.back() - to).magnitude(), 4.0f);
        }
    }
}

TEST(NavGrid, NoStepCutsPastABlockedCorner) {
    // Two walls filling opposite quarters of the ground leave the other two quarters touching
    // only at the corner of two cells: each diagonal step across it passes a blocked cell on both
    // sides, so a goal over there cannot be reached.
    struct Case {
        const char* name;
        float sx, sz;  // the side of the start's quarter; the goal is in the opposite one
    };
    const Wall southEast{0.6f, -41, 41, -0.6f}, northWest{-41, 0.6f, -0.6f, 41};
    const Wall southWest{-41, -41, -0.6f, -0.6f}, northEast{0.6f, 0.6f, 41, 41};
    for (const Case& c : {Case{"south-west to north-east", -1, -1}, Case{"north-east to south-west", 1, 1},
                          Case{"south-east to north-west", 1, -1}, Case{"north-west to south-east", -1, 1}}) {
        SCOPED_TRACE(c.name);
        test::HeadlessWorld world;
        const bool alongMain = c.sx == c.sz;
        world.LoadWith([&](Scene& s) {
            Build(s, alongMain ? std::vector<Wall>{southEast, northWest}
                               : std::vector<Wall>{southWest, northEast});
        });
        NavGrid grid;
        grid.Build(world.scene());
        const Vector3 from{10 * c.sx, 0, 10 * c.sz}, to{-10 * c.sx, 0, -10 * c.sz};
        const std::vector<Vector3> path = grid.FindPath(from, to, Agent::Walker);
        ASSERT_FALSE(path.empty());
        EXPECT_FALSE(grid.lastReachedGoal());
        for (const Vector3& p : path) {
            EXPECT_GT(p.x * c.sx, 0) << p.x << " " << p.z;
            EXPECT_GT(p.z * c.sz, 0) << p.x << " " << p.z;
        }
    }
}

}  // namespace
}  // namespace br
