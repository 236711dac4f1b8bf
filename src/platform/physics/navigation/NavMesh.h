#pragma once
// The navigation mesh: where agents can walk, built with Recast from the scene's static geometry
// when a scene loads (NavMesh::Build() builds it again on demand).
//
// What goes in: the solid, static colliders (no rigid body, not triggers, enabled, on active
// objects) of objects marked with a NavMeshStatic component, or of their children; the nearest
// marker decides. Surfaces of walkable geometry no steeper than the agent's slope become the
// mesh; geometry marked not walkable only blocks. Colliders without a marker are not seen by
// navigation at all (agents walk through them).
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace br {

class NavMeshStatic final : public Component {
public:
    NavMeshStatic() = default;
    explicit NavMeshStatic(bool isWalkable) : walkable(isWalkable) {}
    NavMeshStatic(const NavMeshStatic&) = default;
    // Whether its surfaces can be walked on; false makes it an obstacle only.
    bool walkable = true;
    void OnCreate() final;
};

struct NavMeshBuildSettings {
    float agentRadius = 0.5f;     // clearance kept from walls
    float agentHeight = 2.0f;     // headroom needed
    float agentMaxClimb = 0.4f;   // steps that can be climbed
    float agentMaxSlope = 45.0f;  // degrees
    // Cell size of the voxel grid; 0 picks one from the size of the world (0.2 for small ones,
    // coarser for large ones so that the grid stays within 1500 cells a side).
    float cellSize = 0.0f;
    float cellHeight = 0.1f;
    bool operator==(const NavMeshBuildSettings&) const = default;
};

struct NavMeshHit {
    Vector3 position{};
    float distance = 0;
    bool hit = false;
};

class NavMesh {
public:
    // Builds the mesh now from the active and the persistent scene; false (logged) when there is
    // no marked geometry or the build failed, which leaves no mesh.
    static bool Build();
    static void Clear();
    static bool isBuilt();
    // Settings for the next build.
    static NavMeshBuildSettings& settings();
    static int polygonCount();
    // The nearest point of the mesh within maxDistance of `source`.
    static bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance);
    // Corners of the path from `from` to `to` (or to the nearest reachable point); false when an
    // end has no mesh near it.
    static bool CalculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners);
};

}  // namespace br
