// A crowd with the slots its agents need, grown as more join or widen, must move them as a crowd
// of all the slots there may be.
#include <DetourCrowd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "PhysicsTestKit.h"
#include "platform/physics/navigation/NavMesh.h"
#include "platform/physics/navigation/NavigationSystem.h"
#include "platform/physics/navigation/internal/GrowingCrowd.h"
#include "platform/physics/navigation/internal/NavigationImpl.h"

using namespace br;
using namespace br::test;

namespace {

constexpr int kAllSlots = 128;

dtCrowdAgentParams Params(float radius) {
    dtCrowdAgentParams p{};
    p.radius = radius;
    p.height = 2.0f;
    p.maxAcceleration = 8.0f;
    p.maxSpeed = 3.5f;
    p.collisionQueryRange = radius * 12.0f;
    p.pathOptimizationRange = radius * 30.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.separationWeight = 2.0f;
    return p;
}

// What differs between two crowds' agents in one slot, compared bit for bit; empty when nothing
// does. The centre of the walls gathered is left out unless `wallCentre`: a growth gathers them
// afresh where the agent stands.
std::string Difference(const dtCrowdAgent& a, const dtCrowdAgent& b, bool wallCentre) {
    auto same = [](const void* x, const void* y, std::size_t n) { return std::memcmp(x, y, n) == 0; };
    if (a.active != b.active) return "taken";
    if (!a.active) return {};
    if (a.state != b.state || a.partial != b.partial) return "state";
    if (!same(a.npos, b.npos, sizeof a.npos) || !same(a.vel, b.vel, sizeof a.vel))
        return "position or velocity";
    if (!same(a.dvel, b.dvel, sizeof a.dvel) || !same(a.nvel, b.nvel, sizeof a.nvel) ||
        !same(&a.desiredSpeed, &b.desiredSpeed, sizeof a.desiredSpeed))
        return "steering";
    if (!same(&a.params, &b.params, sizeof a.params)) return "settings";
    if (a.targetState != b.targetState || a.targetRef != b.targetRef || a.targetReplan != b.targetReplan ||
        !same(a.targetPos, b.targetPos, sizeof a.targetPos))
        return "target";
    if (!same(&a.targetReplanTime, &b.targetReplanTime, sizeof(float)) ||
        !same(&a.topologyOptTime, &b.topologyOptTime, sizeof(float)))
        return "clocks";
    if (a.ncorners != b.ncorners || !same(a.cornerVerts, b.cornerVerts, sizeof a.cornerVerts) ||
        !same(a.cornerFlags, b.cornerFlags, sizeof a.cornerFlags) ||
        !same(a.cornerPolys, b.cornerPolys, sizeof a.cornerPolys))
        return "corners";
    const int n = a.corridor.getPathCount();
    if (n != b.corridor.getPathCount() ||
        !same(a.corridor.getPath(), b.corridor.getPath(), sizeof(dtPolyRef) * static_cast<std::size_t>(n)) ||
        !same(a.corridor.getPos(), b.corridor.getPos(), 3 * sizeof(float)) ||
        !same(a.corridor.getTarget(), b.corridor.getTarget(), 3 * sizeof(float)))
        return "corridor";
    if (a.nneis != b.nneis ||
        !same(a.neis, b.neis, sizeof(dtCrowdNeighbour) * static_cast<std::size_t>(a.nneis)))
        return "neighbours";
    const int segs = a.boundary.getSegmentCount();
    if (segs != b.boundary.getSegmentCount() ||
        (wallCentre && !same(a.boundary.getCenter(), b.boundary.getCenter(), 3 * sizeof(float))))
        return "walls";
    for (int s = 0; s < segs; ++s)
        if (!same(a.boundary.getSegment(s), b.boundary.getSegment(s), 6 * sizeof(float))) return "walls";
    return {};
}

// Agents joining side by side at one frame, each heading for the far side of the middle.
struct Wave {
    int frame;
    int agents;
    float z;
    float radius;
};

struct Case {
    const char* name;
    float floor;  // side of the square floor
    bool wall;    // a 10 m wall across the middle
    int room;     // the agents the crowd is made for
    std::vector<Wave> waves;
    int swapAt;   // the frame at which slot 3 leaves and a new agent takes it (-1: none)
    int widenAt;  // the frame at which the agent of slot 0 widens (-1: none)
    int slotsAtEnd;
};

}  // namespace

class GrowingCrowdTest : public PhysicsTest {};

// Side by side, a crowd of all the slots and one that starts with room for a few are given the
// same agents and requests frame by frame. Crowding round a wall in a crowd that never grows, and
// walking in the open while agents join past its room and one widens past its grid's, every
// agent comes out the same in every slot, bit for bit.
TEST_F(GrowingCrowdTest, AgentsMoveAsInACrowdOfAllTheSlots) {
    const std::vector<Case> cases = {
        {"round a wall, never growing", 30, true, 8, {{0, 3, -6, 0.5f}, {40, 5, 6, 0.5f}}, 120, -1, 8},
        {"in the open, growing for more agents and then for a wider one",
         100,
         false,
         2,
         {{0, 2, -6, 0.5f}, {60, 7, 6, 0.5f}, {150, 3, -3, 2.5f}},
         -1,
         180,
         24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.LoadWith([&](Scene&) {
            Ground({c.floor, 1, c.floor})->AddComponent<NavMeshStatic>();
            if (c.wall) Box("Wall", {0, 1, 0}, {10, 2, 1})->AddComponent<NavMeshStatic>(false);
        });
        ASSERT_TRUE(NavMesh::isBuilt());
        NavigationImpl& nav = NavigationSystem::Get().impl();
        std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> all(dtAllocCrowd(), dtFreeCrowd);
        ASSERT_TRUE(all->init(kAllSlots, 1.0f, nav.mesh.get()));
        GrowingCrowd grown;
        ASSERT_TRUE(grown.Make(c.room, kAllSlots, 1.0f, nav.mesh.get()));
        const int firstSlots = grown.slots();
        for (dtCrowd* crowd : {all.get(), &*grown}) *crowd->getEditableFilter(0) = nav.filter;

        auto onMesh = [&](Vector3 p, dtPolyRef& ref) {
            Vector3 at;
            EXPECT_TRUE(nav.Nearest(p, {2, 4, 2}, ref, at));
            return at;
        };
        // Joins both crowds at `p`, heading for `to`; the slot, the same in both.
        auto join = [&](Vector3 p, Vector3 to, float radius) {
            dtPolyRef ref;
            const Vector3 at = onMesh(p, ref);
            const float pos[3] = {at.x, at.y, at.z};
            const dtCrowdAgentParams params = Params(radius);
            const int i = all->addAgent(pos, &params);
            EXPECT_EQ(grown.AddAgent(pos, params), i);
            const Vector3 goal = onMesh(to, ref);
            const float g[3] = {goal.x, goal.y, goal.z};
            all->requestMoveTarget(i, ref, g);
            grown->requestMoveTarget(i, ref, g);
            return i;
        };

        const float dt = 0.02f;
        int met = 0;  // agent-frames with other agents near
        for (int frame = 0; frame < 600; ++frame) {
            for (const Wave& w : c.waves) {
                if (w.frame != frame) continue;
                for (int k = 0; k < w.agents; ++k) {
                    const float x = -6.0f + (2.0f * w.radius + 0.5f) * static_cast<float>(k);
                    join({x, 0, w.z}, {-x * 0.5f, 0, -w.z}, w.radius);
                }
            }
            if (frame == c.swapAt) {
                all->removeAgent(3);
                grown->removeAgent(3);
                EXPECT_EQ(join({0, 0, -9}, {0, 0, 9}, 0.5f), 3);
            }
            if (frame == c.widenAt) {
                const dtCrowdAgentParams wide = Params(2.5f);
                all->updateAgentParameters(0, &wide);
                grown.UpdateAgentParameters(0, wide);
            }
            all->update(dt, nullptr);
            grown->update(dt, nullptr);
            const bool wallCentre = grown.slots() == firstSlots;
            for (int i = 0; i < kAllSlots; ++i) {
                const dtCrowdAgent& a = *all->getAgent(i);
                ASSERT_TRUE(i < grown.slots() || !a.active) << "slot " << i << " at frame " << frame;
                if (i >= grown.slots()) continue;
                const std::string d = Difference(a, *grown->getAgent(i), wallCentre);
                ASSERT_TRUE(d.empty()) << "slot " << i << " at frame " << frame << ": " << d;
                met += a.active && a.nneis > 0;
            }
        }
        EXPECT_EQ(grown.slots(), c.slotsAtEnd);
        EXPECT_GT(met, 1000);  // they did get in each other's way
    }
}
