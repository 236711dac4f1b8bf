#pragma once
// Internal: the navigation system's state over Recast and Detour.
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/navigation/NavMesh.h"
#include "platform/physics/navigation/internal/CrowdRest.h"
#include "platform/physics/navigation/internal/GrowingCrowd.h"

namespace br {

class Engine;
class NavMeshAgent;
struct BuiltNavMesh;

struct NavigationImpl {
    NavMeshBuildSettings settings;
    std::unique_ptr<dtNavMesh, void (*)(dtNavMesh*)> mesh{nullptr, dtFreeNavMesh};
    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query{nullptr, dtFreeNavMeshQuery};
    GrowingCrowd crowd;
    std::vector<int> members;  // the crowd indices of the agents that have joined it
    CrowdRest rest;
    dtQueryFilter filter;
    // Changes with every build or clear; agents of an older mesh join the new one.
    std::uint32_t epoch = 1;
    std::int64_t crowdFrame = -1;
    int polygons = 0;
    bool warnedNoMesh = false;
    static constexpr int kMaxAgents = 128;

    // Builds from the scene's marked geometry, or takes the mesh built before from the same input.
    bool Build(Engine& engine);
    // Makes the mesh, its queries and the crowd (with room for `agents`) from built data.
    bool Load(const BuiltNavMesh& built, int agents);
    void Clear();
    // The nearest mesh point within the box of `halfExtents` around `p`.
    bool Nearest(Vector3 p, Vector3 halfExtents, dtPolyRef& ref, Vector3& out) const;
    // The nearest mesh point, searching wider and wider.
    bool NearestAnywhere(Vector3 p, dtPolyRef& ref, Vector3& out) const;
    // Advances the crowd once per frame.
    void UpdateCrowd(float dt, std::int64_t frame);
    bool Join(NavMeshAgent& agent);
    void Leave(NavMeshAgent& agent);
    bool RequestTarget(NavMeshAgent& agent);
    const dtCrowdAgent* AgentOf(const NavMeshAgent& agent) const;
    dtCrowdAgentParams ParamsOf(const NavMeshAgent& agent, float maxSpeed) const;
    // Gives a joined agent its settings with `maxSpeed`.
    void SetParams(const NavMeshAgent& agent, float maxSpeed);
};

}  // namespace br
