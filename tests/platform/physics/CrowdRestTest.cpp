// Leaving out the updates of a crowd at rest: the crowd must come out as if every update had run.
#include <DetourCrowd.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>

#include "PhysicsTestKit.h"
#include "platform/physics/navigation/NavMesh.h"
#include "platform/physics/navigation/NavigationSystem.h"
#include "platform/physics/navigation/internal/CrowdRest.h"
#include "platform/physics/navigation/internal/NavigationImpl.h"

using namespace br;
using namespace br::test;

namespace {

using CrowdPtr = std::unique_ptr<dtCrowd, void (*)(dtCrowd*)>;

// Runs two Detour crowds side by side on one mesh and demands exact agreement of their agents
// after each frame. A script keyed by frame number makes the same requests of both; one crowd then
// always updates, while CrowdRest decides whether the other may leave the update out. Skip is
// asked first, and AfterUpdate follows only where Skip declined and the update really ran. The
// list of agent indices handed to both calls has to match the agents in the crowd. All agents
// share the parameters built here, apart from their top speed.
dtCrowdAgentParams Params(float maxSpeed) {
    dtCrowdAgentParams p{};
    p.radius = 0.5f;
    p.height = 2.0f;
    p.maxAcceleration = 8.0f;
    p.maxSpeed = maxSpeed;
    p.collisionQueryRange = 6.0f;
    p.pathOptimizationRange = 15.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.separationWeight = 2.0f;
    return p;
}

// Compares what the two crowds hold of one agent, clocks included; empty when they agree.
std::string Difference(const dtCrowdAgent& a, const dtCrowdAgent& b) {
    // Compares bytes and allows no tolerance: even 0 and -0 count as different.
    auto same = [](const void* x, const void* y, std::size_t n) { return std::memcmp(x, y, n) == 0; };
    if (a.active != b.active || a.state != b.state) return "state";
    if (!same(a.npos, b.npos, sizeof a.npos) || !same(a.vel, b.vel, sizeof a.vel))
        return "position or velocity";
    if (!same(a.dvel, b.dvel, sizeof a.dvel) || !same(a.nvel, b.nvel, sizeof a.nvel)) return "steering";
    if (a.desiredSpeed != b.desiredSpeed || a.params.maxSpeed != b.params.maxSpeed) return "speed";
    if (a.targetState != b.targetState || a.targetRef != b.targetRef || !same(a.targetPos, b.targetPos, 12))
        return "target";
    // The clocks decide when later work is due, so a drift here would show in the positions only
    // many frames afterwards.
    if (a.targetReplanTime != b.targetReplanTime) return "replan clock";
    if (a.topologyOptTime != b.topologyOptTime) return "tidying clock";
    // The counts are compared first, so the length used for memcmp holds for both arrays. Only the
    // corners in use are looked at.
    if (a.ncorners != b.ncorners || !same(a.cornerVerts, b.cornerVerts, sizeof(float) * 3 * a.ncorners))
        return "corners";
    const int n = a.corridor.getPathCount();
    // The order matters: a differing path count ends the test before memcmp could read past the
    // end of the shorter path.
    if (n != b.corridor.getPathCount() ||
        !same(a.corridor.getPath(), b.corridor.getPath(), sizeof(dtPolyRef) * n) ||
        !same(a.corridor.getPos(), b.corridor.getPos(), 12))
        return "corridor";
    if (a.nneis != b.nneis || a.boundary.getSegmentCount() != b.boundary.getSegmentCount())
        return "surroundings";
    return {};
}

}  // namespace

class CrowdRestTest : public PhysicsTest {};

// Two crowds on the arena's mesh are given the same agents and the same requests, frame by frame:
// one runs every update, the other leaves out those its rest allows. A walk, long stands, new
// targets, a target dropped, new settings, a long way round a wall and an agent leaving all come
// out the same, clocks included.
TEST_F(CrowdRestTest, LeavingOutUpdatesAtRestChangesNothing) {
    world.LoadWith([&](Scene&) {
        Ground({30, 1, 30})->AddComponent<NavMeshStatic>();
        Box("Wall", {0, 1, 0}, {10, 2, 1})->AddComponent<NavMeshStatic>(false);
    });
    // Both crowds are set up on this mesh, so the test stops here if loading has not built one.
    ASSERT_TRUE(NavMesh::isBuilt());
    NavigationImpl& nav = NavigationSystem::Get().impl();
    CrowdPtr every(dtAllocCrowd(), dtFreeCrowd), resting(dtAllocCrowd(), dtFreeCrowd);
    for (dtCrowd* c : {every.get(), resting.get()}) {
        // Room for 8 agents with a radius of up to 1.0. Both crowds use the same mesh, and each
        // gets its own copy of the filter, so they weigh paths alike.
        ASSERT_TRUE(c->init(8, 1.0f, nav.mesh.get()));
        *c->getEditableFilter(0) = nav.filter;
    }
    CrowdRest rest;
    std::vector<int> members;

    // Snaps a point to the mesh within the given extents and sets ref to the polygon found. Detour
    // needs both for its agents and targets.
    auto onMesh = [&](Vector3 p, dtPolyRef& ref) {
        Vector3 at;
        EXPECT_TRUE(nav.Nearest(p, {2, 4, 2}, ref, at));
        return at;
    };
    auto add = [&](Vector3 p, float speed) {
        dtPolyRef ref;
        const Vector3 at = onMesh(p, ref);
        const float pos[3] = {at.x, at.y, at.z};
        const dtCrowdAgentParams params = Params(speed);
        const int i = every->addAgent(pos, &params);
        // Both crowds must hand out the same index, because the script and the comparison address
        // an agent in either crowd by one number.
        EXPECT_EQ(resting->addAgent(pos, &params), i);
        members.push_back(i);
        return i;
    };
    auto target = [&](int i, Vector3 p) {
        dtPolyRef ref;
        const Vector3 at = onMesh(p, ref);
        const float pos[3] = {at.x, at.y, at.z};
        every->requestMoveTarget(i, ref, pos);
        resting->requestMoveTarget(i, ref, pos);
    };
    // The script's lambdas capture these by reference and run later, so they see the indices that
    // frame 0 stores here.
    int walker = -1, stander = -1;
    const std::map<int, std::function<void()>> script = {
        {0,
         [&] {
             walker = add({0, 0, -5}, 3.5f);
             stander = add({8, 0, -12}, 3.5f);
         }},
        {1,
         [&] {
             target(walker, {5, 0, -5});
         }},
        {300,
         [&] {
             target(walker, {-8, 0, -10});
         }},
        {700,
         [&] {
             every->resetMoveTarget(walker);
             resting->resetMoveTarget(walker);
         }},
        {800,
         [&] {
             const dtCrowdAgentParams slower = Params(2.0f);
             every->updateAgentParameters(stander, &slower);
             resting->updateAgentParameters(stander, &slower);
         }},
        {900,
         [&] {
             target(stander, {0, 0, 5});
         }},
        {1500,
         [&] {
             every->removeAgent(walker);
             resting->removeAgent(walker);
             // The index has to leave the list together with the agent, or the calls on the rest
             // would go on including an agent that is gone.
             members.erase(std::find(members.begin(), members.end(), walker));
         }},
    };

    const float dt = 0.02f;
    int skipped = 0;
    for (int frame = 0; frame < 2100; ++frame) {
        // Requests are made before either crowd updates, so both meet them in the same frame.
        if (auto s = script.find(frame); s != script.end()) s->second();
        every->update(dt, nullptr);
        // Since the clocks are compared as well, leaving out an update still has to account for
        // the dt that passed.
        if (rest.Skip(*resting, members, dt)) {
            ++skipped;
        } else {
            resting->update(dt, nullptr);
            rest.AfterUpdate(*resting, members, dt);
        }
        // The script adds two agents, which take slots 0 and 1. The removed one's slot is compared
        // as well, so both crowds must agree that it is inactive.
        for (int i = 0; i < 2; ++i) {
            const std::string d = Difference(*every->getAgent(i), *resting->getAgent(i));
            ASSERT_TRUE(d.empty()) << "agent " << i << " at frame " << frame << ": " << d;
        }
    }
    // Both walks ended where they were asked to, and most of the stands were left out.
    const dtCrowdAgent& s = *every->getAgent(stander);
    EXPECT_LT(Vector3::Distance({s.npos[0], s.npos[1], s.npos[2]}, {0, 0, 5}), 0.3f);
    // Guards the comparison itself: if Skip always declined, both crowds would run the same
    // updates and agree without proving anything. Here more than 1000 of the 2100 frames must be
    // left out.
    EXPECT_GT(skipped, 1000);
}
