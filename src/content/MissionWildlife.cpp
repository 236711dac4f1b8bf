#include "content/MissionWildlife.h"

#include <string>

#include "content/MissionLayout.h"
#include "missions/ChickenAi.h"
#include "missions/FieldOfView.h"
#include "missions/LevelManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/physics/navigation/NavMesh.h"
#include "platform/physics/navigation/NavMeshAgent.h"
#include "platform/render/Figures.h"

namespace br::content {
namespace {

using namespace mission;

// Ten places inside the farm's fence, from the farm's centre (the fence runs 12 units from it on
// every side, the gate to the south).
constexpr Vector3 kChickenStarts[wildlife::kChickenCount] = {
    {-6, 0, -4}, {-4, 0, 4}, {-1, 0, -6}, {2, 0, 6}, {4, 0, -3},
    {8, 0, 3},   {-9, 0, 1}, {6, 0, -9},  {0, 0, 9}, {-3, 0, -1},
};

constexpr ChickenLook kHens[] = {
    {},
    {{0.72f, 0.45f, 0.22f, 1}, {0.95f, 0.65f, 0.15f, 1}, {0.85f, 0.1f, 0.1f, 1}, 0.42f},
    {{0.30f, 0.24f, 0.20f, 1}, {0.90f, 0.60f, 0.15f, 1}, {0.80f, 0.1f, 0.1f, 1}, 0.47f},
};

GameObject* Node(Scene& scene, const std::string& name, Transform* parent, Vector3 at, float yaw = 0) {
    GameObject* g = scene.CreateObject(name, parent);
    g->transform().SetPositionAndRotation(at, Quaternion::Euler(0, yaw, 0));
    return g;
}

bool HasNavigationMarkers(const Scene& scene) {
    for (const auto& obj : scene.objects())
        if (obj->GetComponent<NavMeshStatic>()) return true;
    return false;
}

// The watcher walks on the navigation mesh; a scene that has not marked its geometry for it gets
// the ground as the walkable floor and the rest of the solid world as obstacles.
void MarkForNavigation(Scene& scene) {
    if (HasNavigationMarkers(scene)) return;
    // Cells of 0.4 units: alleys and gates are many cells wide, and the 200-unit world builds in a
    // fraction of the time of the finest grid.
    NavMeshBuildSettings& settings = NavMesh::settings();
    settings.cellSize = 0.4f;
    settings.agentRadius = 0.4f;
    settings.agentHeight = 1.8f;
    struct Mark {
        const char* path;
        bool walkable;
    };
    const Mark marks[] = {
        {"World/Ground", true}, {"World/Buildings", false}, {"World/Fences", false},
        {"World/Trees", false}, {path::kShop, false},
    };
    for (const Mark& m : marks) {
        if (GameObject* g = scene.FindByPath(m.path))
            g->AddComponent<NavMeshStatic>(m.walkable);
        else
            Log::Warning(std::string("Wildlife: no '") + m.path + "' to mark for navigation");
    }
}

FieldOfView* AddWatcher(Scene& scene, const WildlifeAnchors& anchors, Wildlife& out) {
    using namespace wildlife;
    Transform* level = anchors.watcherLevel;
    GameObject* watcher = Node(scene, "Watcher", level, kWatcherStart, 90);
    auto* anim = watcher->AddComponent<Animator>();
    auto* agent = watcher->AddComponent<NavMeshAgent>();
    agent->speed = kPatrolSpeed;
    agent->angularSpeed = 180;
    agent->radius = 0.4f;
    agent->height = 1.8f;
    auto* fov = watcher->AddComponent<FieldOfView>();
    fov->agent = agent;
    fov->Player = anchors.player;
    fov->LevelManager = anchors.levelManager;
    fov->OnCaught = anchors.onCaught;
    fov->viewRadius = kViewRadius;
    fov->viewAngle = kViewAngle;
    fov->targetMask = LayerBit(kPlayerLayer);
    fov->obstacleMask = LayerBit(kObstacleLayer);
    fov->CurrentWaypoint = 0;
    GameObject* points = Node(scene, "WatcherPatrol", level, kWatcherStart);
    int i = 0;
    for (Vector3 p : kPatrol)
        fov->Waypoints.emplace_back(Node(scene, "Point" + std::to_string(i++), &points->transform(), p));

    PersonLook look;
    look.shirt = {0.20f, 0.24f, 0.22f, 1};
    look.trousers = {0.12f, 0.12f, 0.14f, 1};
    look.hair = {0.08f, 0.07f, 0.07f, 1};
    look.height = 1.85f;
    BuildPersonFigure(*watcher, look, anim);
    out.watcher = watcher;
    out.fieldOfView = fov;
    if (!anchors.player) Log::Warning("Wildlife: the watcher has no player to chase");
    if (!anchors.levelManager && !anchors.onCaught)
        Log::Warning("Wildlife: the watcher has no level manager to tell of a catch");
    return fov;
}

void AddChickens(Scene& scene, const WildlifeAnchors& anchors, Wildlife& out) {
    // Root objects, not children of the farm's node: the animals move every frame, and without
    // parents their placements are cheapest to work out and to change.
    const Vector3 centre = anchors.farm->position();
    std::vector<Vector3> starts = anchors.chickenStarts;
    if (starts.empty())
        for (Vector3 offset : kChickenStarts) starts.push_back(centre + offset);
    int i = 0;
    for (Vector3 at : starts) {
        GameObject* hen =
            Node(scene, "Chicken" + std::to_string(i), nullptr, at, 37.0f * static_cast<float>(i));
        auto* anim = hen->AddComponent<Animator>();
        auto* ai = hen->AddComponent<ChickenAi>();
        ai->anim = anim;
        BuildChickenFigure(*hen, kHens[static_cast<size_t>(i) % std::size(kHens)], anim);
        out.chickens.push_back(ai);
        ++i;
    }
}

}  // namespace

WildlifeAnchors FindWildlifeAnchors(Scene& scene) {
    WildlifeAnchors a;
    const std::string level = std::string(path::kLevels) + "/Level" + std::to_string(wildlife::kWatcherLevel);
    if (GameObject* g = scene.FindByPath(level)) a.watcherLevel = &g->transform();
    a.player = scene.FindByPath(path::kPlayer);
    if (GameObject* g = scene.FindByPath(path::kLevelManager))
        a.levelManager = g->GetComponent<LevelManager>();
    if (GameObject* g = scene.FindByPath(path::kFarm)) a.farm = &g->transform();
    return a;
}

Wildlife AddWildlife(Scene& scene, const WildlifeAnchors& anchors) {
    Wildlife out;
    if (anchors.watcherLevel) {
        MarkForNavigation(scene);
        AddWatcher(scene, anchors, out);
    } else {
        Log::Warning("Wildlife: no content root for the watcher's level; no watcher placed");
    }
    if (anchors.farm)
        AddChickens(scene, anchors, out);
    else
        Log::Warning("Wildlife: no farm; no chickens placed");
    return out;
}

}  // namespace br::content
