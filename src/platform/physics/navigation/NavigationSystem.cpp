/*
 * Turns marked colliders into triangles, has Recast make a polygon mesh of them, and loads the
 * result into Detour for path queries and the agents' crowd. Build first clears the old mesh,
 * gathers the triangles and looks in a cache shared by the process; only on a miss does it run the
 * Recast stages, and both ways end in Load. Clearing raises the epoch, which makes the slots held
 * by agents invalid. The static NavMesh functions forward to the one system's NavigationImpl.
 */
#include "platform/physics/navigation/NavigationSystem.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/internal/ColliderGeometry.h"
#include "platform/physics/navigation/NavMeshAgent.h"
#include "platform/physics/navigation/internal/NavigationImpl.h"

namespace br {

namespace {
NavigationSystem* gNavigation = nullptr;

// Build sets this flag on walkable polygons and Load makes the filter require it; the two must
// match or no query finds a polygon.
constexpr unsigned short kWalkFlag = 1;

// Triangles of the scene's marked geometry, in world space, with Recast area ids.
struct Soup {
    // Flat arrays as Recast takes them: three floats per vertex, three indices per triangle and
    // one area id per triangle.
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    float walkableCos = 0.7f;

    int Vertex(Vector3 p) {
        verts.insert(verts.end(), {p.x, p.y, p.z});
        return static_cast<int>(verts.size() / 3) - 1;
    }
    Vector3 At(int i) const {
        const size_t k = static_cast<size_t>(i) * 3;
        return {verts[k], verts[k + 1], verts[k + 2]};
    }
    // Adds a triangle facing away from `inside` (the shapes are convex), walkable when it faces up
    // gently enough and its object is walkable.
    void Triangle(int a, int b, int c, Vector3 inside, bool walkable) {
        // The normal is tested against the direction from `inside` to the triangle's centre. If it
        // points inwards, two corners are swapped and the normal is negated, so callers may pass
        // corners in either winding.
        const Vector3 pa = At(a), pb = At(b), pc = At(c);
        Vector3 n = Vector3::Cross(pb - pa, pc - pa);
        if (Vector3::Dot(n, (pa + pb + pc) / 3.0f - inside) < 0) {
            std::swap(b, c);
            n = -n;
        }
        const float len = n.magnitude();
        tris.insert(tris.end(), {a, b, c});
        // With a 45 degree limit walkableCos is about 0.707: a 30 degree slope (0.866) passes, a
        // 60 degree one (0.5) and an underside (-1) do not. The length test avoids dividing by
        // zero for the collapsed triangles at the poles of Rounded.
        areas.push_back(walkable && len > 1e-12f && n.y / len >= walkableCos ? RC_WALKABLE_AREA
                                                                             : RC_NULL_AREA);
    }
    void Box(const physics::WorldShape& s, bool walkable) {
        const Vector3 h = s.dims.half;
        int v[8];
        // The bits of i choose the signs of x, y and z: corner 5 (binary 101) is +x, -y, +z.
        for (int i = 0; i < 8; ++i) {
            const Vector3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
            v[i] = Vertex(s.center + s.rotation * local);
        }
        // Corners in order round each face, as -x, +x, -y, +y, -z, +z; that order lets each quad
        // be split along its first and third corner.
        static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                             {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
        for (auto& f : kFaces) {
            Triangle(v[f[0]], v[f[1]], v[f[2]], s.center, walkable);
            Triangle(v[f[0]], v[f[2]], v[f[3]], s.center, walkable);
        }
    }
    // Spheres and capsules: two hemispheres of rings, pulled apart along the axis.
    void Rounded(const physics::WorldShape& s, bool walkable) {
        constexpr int kSegments = 12, kRings = 4;
        const float r = s.dims.radius, h = s.dims.halfSegment;
        // Swapping two axes mirrors the shape and so reverses the winding, which Triangle puts
        // right.
        auto toLocal = [&](Vector3 c) {  // capsule space (axis along y) to the collider's axes
            if (s.dims.axis == 0) return Vector3{c.y, c.x, c.z};
            if (s.dims.axis == 2) return Vector3{c.x, c.z, c.y};
            return c;
        };
        std::vector<int> previous, current;
        for (int ring = 0; ring <= 2 * kRings + 1; ++ring) {
            // Rings run from the top pole to the bottom one. Ring 0 has k = 4 (90 degrees), ring 2
            // has k = 2 (45 degrees), and rings 4 and 5 both lie on the equator, at +h and -h, so
            // the band between them is the capsule's straight side.
            const bool top = ring <= kRings;
            const int k = top ? kRings - ring : ring - kRings - 1;  // 0 at the equator
            const float lat = (top ? 1.0f : -1.0f) * static_cast<float>(k) / kRings * 1.5707963f;
            current.clear();
            for (int seg = 0; seg < kSegments; ++seg) {
                const float lon = static_cast<float>(seg) / kSegments * 6.2831853f;
                const Vector3 c{r * std::cos(lat) * std::cos(lon), r * std::sin(lat) + (top ? h : -h),
                                r * std::cos(lat) * std::sin(lon)};
                current.push_back(Vertex(s.center + s.rotation * toLocal(c)));
            }
            if (!previous.empty()) {
                for (int seg = 0; seg < kSegments; ++seg) {
                    // Wraps segment 11 back to 0 to close the ring.
                    const int next = (seg + 1) % kSegments;
                    Triangle(previous[seg], previous[next], current[next], s.center, walkable);
                    Triangle(previous[seg], current[next], current[seg], s.center, walkable);
                }
            }
            previous.swap(current);
        }
    }
};

void Gather(Scene& scene, Soup& soup) {
    for (auto& o : scene.objects()) {
        if (!o->activeInHierarchy()) continue;
        for (Collider* c : o->GetComponents<Collider>()) {
            if (!c->enabled() || c->isTrigger() || c->attachedRigidbody()) continue;
            NavMeshStatic* marker = o->GetComponentInParent<NavMeshStatic>();
            // When the marker found is disabled the collider is left out; no marker further up is
            // looked for.
            if (!marker || !marker->enabled()) continue;
            physics::WorldShape s;
            const char* why = nullptr;
            if (!physics::ResolveWorldShape(*c, s, &why)) continue;  // the physics world logs these
            if (s.dims.type == ColliderShape::Box)
                soup.Box(s, marker->walkable);
            else
                soup.Rounded(s, marker->walkable);
        }
    }
}

template <class T>
using RcPtr = std::unique_ptr<T, void (*)(T*)>;

// Logs the stage at which the build (or the load of a built mesh) stopped; always false.
bool Failed(const char* stage) {
    Log::Error(std::string("Navigation: building the navigation mesh failed while ") + stage +
               "; there is no navigation mesh");
    return false;
}

}  // namespace

// A built mesh with the input it was built from.
struct BuiltNavMesh {
    // The whole input is kept, not a hash, so that a cache hit is an exact match.
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    NavMeshBuildSettings settings;
    std::vector<unsigned char> data;  // Detour's tile data
    int polygons = 0;
};

namespace {

bool SameInput(const BuiltNavMesh& m, const Soup& soup, const NavMeshBuildSettings& st) {
    // The sizes are compared first so that memcmp stays within both arrays. The comparison depends
    // on order and on exact bits; a mismatch such as 0 against -0 costs a rebuild but cannot give
    // a wrong mesh.
    return m.settings == st && m.tris == soup.tris && m.areas == soup.areas &&
           m.verts.size() == soup.verts.size() &&
           std::memcmp(m.verts.data(), soup.verts.data(), soup.verts.size() * sizeof(float)) == 0;
}

// Built meshes by their input: the same geometry with the same settings gives the same mesh, so a
// scene loaded again (or a fresh engine loading the same scene) takes a copy instead of building.
// Read-only data shared by every engine of the process.
class MeshCache {
public:
    // Returns shared ownership, so a mesh that another thread pushes out of the cache stays alive
    // while it is being loaded.
    std::shared_ptr<const BuiltNavMesh> Find(const Soup& soup, const NavMeshBuildSettings& st) {
        std::lock_guard lock(mutex_);
        for (auto& m : meshes_)
            if (SameInput(*m, soup, st)) return m;
        return nullptr;
    }
    void Add(std::shared_ptr<const BuiltNavMesh> m) {
        std::lock_guard lock(mutex_);
        // The entry added first goes first, however recently it was used.
        if (meshes_.size() >= kMax) meshes_.erase(meshes_.begin());
        meshes_.push_back(std::move(m));
    }

private:
    static constexpr size_t kMax = 8;  // a handful of scenes' meshes
    std::mutex mutex_;
    std::vector<std::shared_ptr<const BuiltNavMesh>> meshes_;
};

MeshCache& Cache() {
    static MeshCache cache;
    return cache;
}

}  // namespace

// --- the system ----------------------------------------------------------------------------------

NavigationSystem::NavigationSystem() : impl_(std::make_unique<NavigationImpl>()) {
    gNavigation = this;
}

NavigationSystem::~NavigationSystem() {
    // A newer system may have taken the pointer over, so it is cleared only if it still refers to
    // this one.
    if (gNavigation == this) gNavigation = nullptr;
}

NavigationSystem& NavigationSystem::Get() {
    if (gNavigation) return *gNavigation;
    return Engine::Get().System<NavigationSystem>();
}

void NavigationSystem::OnSceneLoaded(Scene&) {
    // Builds from the engine's active and persistent scenes, whichever scene was loaded.
    impl_->Build(Engine::Get());
}

// Asks for the system so that there is one even in a scene with markers but no agents.
void NavMeshStatic::OnCreate() {
    NavigationSystem::Get();
}

// --- building ------------------------------------------------------------------------------------

void NavigationImpl::Clear() {
    // The crowd and the query work on the mesh, so they go before it. Raising the epoch makes
    // AgentOf return null for each slot handed out so far, and the agents then join again.
    crowd.Reset();
    members.clear();
    rest.Reset();
    query.reset();
    mesh.reset();
    polygons = 0;
    ++epoch;
}

bool NavigationImpl::Build(Engine& engine) {
    Clear();
    const NavMeshBuildSettings& st = settings;
    // Written as negated comparisons so that NaN is rejected as well.
    if (!(st.agentRadius >= 0) || !(st.agentHeight > 0) || !(st.agentMaxClimb >= 0) ||
        !(st.agentMaxSlope > 0) || !(st.cellSize >= 0) || !(st.cellHeight > 0)) {
        Log::Error("Navigation: the build settings are out of range; no navigation mesh was built");
        return false;
    }
    Soup soup;
    // The cap at 89 degrees keeps the cosine above zero (about 0.017), so vertical walls do not
    // count as walkable.
    soup.walkableCos = std::cos(std::min(st.agentMaxSlope, 89.0f) * Mathf::Deg2Rad);
    Gather(engine.activeScene(), soup);
    Gather(engine.persistentScene(), soup);
    if (soup.tris.empty()) return false;  // a scene without marked geometry needs no mesh
    // The crowd is made for the agents there are now, and grows if more join.
    const int agents = static_cast<int>(engine.FindObjectsOfType<NavMeshAgent>(true).size());
    // A hit skips the Recast stages below; Load still makes a new mesh, query and crowd.
    if (auto built = Cache().Find(soup, st)) return Load(*built, agents);
    const int nverts = static_cast<int>(soup.verts.size() / 3);
    const int ntris = static_cast<int>(soup.tris.size() / 3);

    rcConfig cfg{};
    rcCalcBounds(soup.verts.data(), nverts, cfg.bmin, cfg.bmax);
    const float extent = std::max(cfg.bmax[0] - cfg.bmin[0], cfg.bmax[2] - cfg.bmin[2]);
    // An extent of 100 keeps 0.2 (500 cells); an extent of 600 gives 0.4 (1500 cells).
    cfg.cs = st.cellSize > 0 ? st.cellSize : std::max(0.2f, extent / 1500.0f);
    cfg.ch = st.cellHeight;
    cfg.walkableSlopeAngle = st.agentMaxSlope;
    // Height and radius round up and climb rounds down, so rounding does not let an agent through
    // where it would not fit. The default settings with cells of 0.2 give 20 cells of height, 4 of
    // climb and 3 of radius (2.5 rounded up).
    cfg.walkableHeight = static_cast<int>(std::ceil(st.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(st.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(st.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Counted in cells: with a cell size of 0.2, isolated regions under 64 cells (2.56 square
    // units) are dropped, and those under 400 cells (16 square units) are merged into neighbours
    // where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    cfg.bmax[1] += st.agentHeight;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // The automatic cell size stays far below this limit; a small cellSize set by hand can reach
    // it, as 0.01 over 600 units makes 60000 cells. Geometry narrower than half a cell rounds to
    // zero cells.
    if (cfg.width <= 0 || cfg.height <= 0 || cfg.width > 20000 || cfg.height > 20000) {
        Log::Error("Navigation: the marked geometry is too large to build a navigation mesh from (" +
                   std::to_string(cfg.width) + " x " + std::to_string(cfg.height) + " cells)");
        return false;
    }

    rcContext ctx(false);
    RcPtr<rcHeightfield> solid(rcAllocHeightfield(), rcFreeHeightField);
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return Failed("making the voxel grid");
    if (!rcRasterizeTriangles(&ctx, soup.verts.data(), nverts, soup.tris.data(), soup.areas.data(), ntris,
                              *solid, cfg.walkableClimb))
        return Failed("rasterizing the geometry");
    // The order matters: this marks low obstacles such as kerbs as walkable, and the ledge filter
    // must run afterwards to have the last word on spans beside a drop.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield(), rcFreeCompactHeightfield);
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return Failed("compacting the voxels");
    // The compact field replaces the voxel grid, so its memory is freed before the later stages
    // need theirs.
    solid.reset();
    // Must come before the distance field and the regions, which are worked out from the area that
    // is left.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return Failed("keeping clear of walls");
    if (!rcBuildDistanceField(&ctx, *chf)) return Failed("measuring distances");
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return Failed("finding regions");

    RcPtr<rcContourSet> contours(rcAllocContourSet(), rcFreeContourSet);
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return Failed("tracing contours");
    RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh(), rcFreePolyMesh);
    if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh))
        return Failed("making polygons");
    RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail(), rcFreePolyMeshDetail);
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return Failed("adding surface detail");
    if (pmesh->npolys == 0) {
        Log::Warning(
            "Navigation: the marked geometry has no surface an agent can stand on; there is no navigation "
            "mesh");
        return false;
    }
    // Detour's vertex indices are 16 bits wide, with 0xffff reserved as the null index.
    if (pmesh->nverts >= 0xffff) return Failed("packing (too many vertices for one mesh)");
    // Recast leaves the flags at zero, and the query filter would reject such polygons.
    for (int i = 0; i < pmesh->npolys; ++i)
        pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

    // The params point into pmesh and dmesh, so both must live until dtCreateNavMeshData has
    // packed them. The agent's sizes go in as world units here, not in cells as in cfg.
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = st.agentHeight;
    params.walkableRadius = st.agentRadius;
    params.walkableClimb = st.agentMaxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return Failed("packing the mesh");
    auto built = std::make_shared<BuiltNavMesh>();
    built->verts = std::move(soup.verts);
    built->tris = std::move(soup.tris);
    built->areas = std::move(soup.areas);
    built->settings = st;
    built->data.assign(data, data + dataSize);
    built->polygons = pmesh->npolys;
    // Detour allocated this buffer, so it must be released with dtFree; the copy in `built` is
    // what lasts.
    dtFree(data);
    // The mesh enters the cache only after it has loaded, so one that Detour refuses is not
    // offered again.
    if (!Load(*built, agents)) return false;
    Cache().Add(std::move(built));
    return true;
}

// Makes the mesh, query and crowd from packed data, for both new and cached meshes. Build has
// already called Clear, so no agent holds a slot of an earlier crowd.
bool NavigationImpl::Load(const BuiltNavMesh& built, int agents) {
    const NavMeshBuildSettings& st = settings;
    // The mesh owns and frees its own copy of the data.
    const int dataSize = static_cast<int>(built.data.size());
    // DT_TILE_FREE_DATA has Detour free this buffer with the mesh, so it must come from dtAlloc
    // and cannot be the cached vector's memory.
    auto* data = static_cast<unsigned char*>(dtAlloc(built.data.size(), DT_ALLOC_PERM));
    if (!data) return Failed("loading the mesh");
    std::memcpy(data, built.data.data(), built.data.size());
    mesh.reset(dtAllocNavMesh());
    // On failure the mesh does not take the data over.
    if (!mesh || dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        mesh.reset();
        return Failed("loading the mesh");
    }
    query.reset(dtAllocNavMeshQuery());
    // 4096 is the number of search nodes; a search that runs out of them yields a partial path.
    if (!query || dtStatusFailed(query->init(mesh.get(), 4096))) {
        Clear();
        return Failed("preparing path searches");
    }
    members.clear();
    rest.Reset();
    if (!crowd.Make(agents, kMaxAgents, std::max(st.agentRadius, 1.0f), mesh.get())) {
        Clear();
        return Failed("preparing the crowd");
    }
    // The same filter goes into the crowd's slot 0, which ParamsOf selects, so agents and direct
    // queries agree on what is walkable.
    filter.setIncludeFlags(kWalkFlag);
    filter.setExcludeFlags(0);
    *crowd->getEditableFilter(0) = filter;
    polygons = built.polygons;
    warnedNoMesh = false;
    return true;
}

// --- queries -------------------------------------------------------------------------------------

bool NavigationImpl::Nearest(Vector3 p, Vector3 halfExtents, dtPolyRef& ref, Vector3& out) const {
    if (!query || !p.isFinite()) return false;
    const float c[3] = {p.x, p.y, p.z}, e[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
    float n[3];
    ref = 0;
    // Detour reports success with a zero reference when the box holds no polygon, and the point is
    // then not usable.
    if (dtStatusFailed(query->findNearestPoly(c, e, &filter, &ref, n)) || ref == 0) return false;
    out = {n[0], n[1], n[2]};
    return true;
}

// Tries growing boxes so that near points stay cheap: a target 30 units beyond the edge of the
// mesh is missed at 2 and 10 and found at 50. The height reach is at least 4.
bool NavigationImpl::NearestAnywhere(Vector3 p, dtPolyRef& ref, Vector3& out) const {
    for (float e : {2.0f, 10.0f, 50.0f, 250.0f, 1250.0f})
        if (Nearest(p, {e, std::max(e, 4.0f), e}, ref, out)) return true;
    return false;
}

void NavigationImpl::UpdateCrowd(float dt, std::int64_t frame) {
    if (!crowd || frame == crowdFrame) return;
    // Recorded before the checks on dt, so a paused frame counts as handled too.
    crowdFrame = frame;
    // A crowd at rest is left as it is: the update would change nothing but Detour's clocks.
    if (!(dt > 0 && std::isfinite(dt)) || rest.Skip(*crowd, members, dt)) return;
    crowd->update(dt, nullptr);
    rest.AfterUpdate(*crowd, members, dt);
}

bool NavMesh::Build() {
    return NavigationSystem::Get().impl().Build(Engine::Get());
}
void NavMesh::Clear() {
    NavigationSystem::Get().impl().Clear();
}
bool NavMesh::isBuilt() {
    return NavigationSystem::Get().impl().mesh != nullptr;
}
NavMeshBuildSettings& NavMesh::settings() {
    return NavigationSystem::Get().impl().settings;
}
int NavMesh::polygonCount() {
    return NavigationSystem::Get().impl().polygons;
}

bool NavMesh::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance) {
    hit = NavMeshHit{};
    if (!source.isFinite() || !(maxDistance >= 0)) return false;
    const NavigationImpl& n = NavigationSystem::Get().impl();
    // The cap keeps an infinite maxDistance from giving the query an infinite box.
    const float e = std::min(maxDistance, 1e5f);
    dtPolyRef ref;
    Vector3 p;
    if (!n.Nearest(source, {e, e, e}, ref, p)) return false;
    const float d = Vector3::Distance(source, p);
    // The search box reaches further at its corners than the distance asked for: with a
    // maxDistance of 2, a point offset by (2, 0, 2) is found but lies 2.83 away. `hit` then keeps
    // its empty state.
    if (d > maxDistance) return false;
    hit = {p, d, true};
    return true;
}

// The start must have mesh within 2 units sideways and 4 up or down, while the target may be much
// further off. When there is no mesh Nearest fails, so n.query is not null after this check.
bool NavMesh::CalculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners) {
    corners.clear();
    const NavigationImpl& n = NavigationSystem::Get().impl();
    dtPolyRef a, b;
    Vector3 pa, pb;
    if (!n.Nearest(from, {2, 4, 2}, a, pa) || !n.NearestAnywhere(to, b, pb)) return false;
    constexpr int kMax = 256;
    dtPolyRef path[kMax];
    int count = 0;
    const float fa[3] = {pa.x, pa.y, pa.z}, fb[3] = {pb.x, pb.y, pb.z};
    if (dtStatusFailed(n.query->findPath(a, b, fa, fb, &n.filter, path, &count, kMax)) || count == 0)
        return false;
    // A partial path ends at the point nearest to the target that can be reached.
    float end[3] = {fb[0], fb[1], fb[2]};
    // The straight path must end inside the last polygon reached, so the target is moved to the
    // nearest point of it. This also covers a path cut off at 256 polygons.
    if (path[count - 1] != b) n.query->closestPointOnPoly(path[count - 1], fb, end, nullptr);
    float straight[kMax * 3];
    int ncorners = 0;
    if (dtStatusFailed(
            n.query->findStraightPath(fa, end, path, count, straight, nullptr, nullptr, &ncorners, kMax)))
        return false;
    // The corners include the start and the end point, both on the mesh.
    for (int i = 0; i < ncorners; ++i)
        corners.push_back({straight[i * 3], straight[i * 3 + 1], straight[i * 3 + 2]});
    return true;
}

}  // namespace br
