#include "content/MissionWorld.h"

#include <cmath>
#include <string>

#include "content/MissionLayout.h"
#include "content/MissionShapes.h"
#include "platform/physics/Collider.h"
#include "platform/render/BuildingModels.h"
#include "platform/render/SurfaceTextures.h"

namespace br::content::mission {
namespace {

constexpr Color kGrass{0.36f, 0.55f, 0.27f, 1};
constexpr Color kAsphalt{0.25f, 0.25f, 0.27f, 1};
constexpr Color kWall{0.55f, 0.50f, 0.44f, 1};
constexpr Color kFence{0.50f, 0.36f, 0.22f, 1};
constexpr Color kField{0.45f, 0.34f, 0.20f, 1};
constexpr Color kPlaza{0.68f, 0.66f, 0.60f, 1};
constexpr Color kPlanter{0.34f, 0.40f, 0.28f, 1};

enum class Kind { House, BrickHouse, Flat, Warehouse, Depot, Barn };

struct Box {
    const char* name;
    float x, z;        // centre on the ground
    float sx, sy, sz;  // size
    Color color;
    Kind kind;
    float yaw;  // the way the front (with the doors) faces: 0 north (+z), 90 east
};

// Buildings of the four town blocks and of the outskirts, standing on the ground, their doors
// towards the nearest road.
constexpr Box kBuildings[] = {
    // North-west block (the shop stands at its south edge, see BuildShop).
    {"HouseA1", -47, 30, 12, 7, 14, {0.86f, 0.76f, 0.60f, 1}, Kind::House, -90},
    {"HouseA2", -17, 38, 14, 9, 12, {0.72f, 0.40f, 0.32f, 1}, Kind::BrickHouse, 0},
    // North-east block.
    {"OfficeB1", 20, 24, 14, 10, 14, {0.74f, 0.78f, 0.82f, 1}, Kind::Flat, -90},
    {"HouseB2", 42, 40, 12, 7, 12, {0.90f, 0.78f, 0.58f, 1}, Kind::House, 0},
    {"KioskB3", 42, 15, 10, 5, 8, {0.86f, 0.62f, 0.52f, 1}, Kind::Flat, 180},
    // South-west block (the yard with its fence is at its middle).
    {"GarageC1", -14, -20, 10, 6, 14, {0.58f, 0.58f, 0.60f, 1}, Kind::Depot, 90},
    {"HouseC2", -50, -12, 8, 5, 10, {0.88f, 0.84f, 0.66f, 1}, Kind::House, -90},
    // South-east block: four houses with alleys between them.
    {"HouseD1", 17, -17, 12, 8, 12, {0.70f, 0.42f, 0.34f, 1}, Kind::BrickHouse, -90},
    {"HouseD2", 40, -17, 14, 6, 12, {0.74f, 0.82f, 0.70f, 1}, Kind::House, 0},
    {"HouseD3", 17, -42, 12, 6, 14, {0.86f, 0.84f, 0.76f, 1}, Kind::House, -90},
    {"HouseD4", 42, -43, 14, 9, 12, {0.62f, 0.46f, 0.40f, 1}, Kind::BrickHouse, 180},
    // Outskirts.
    {"Warehouse", 86, 35, 16, 8, 22, {0.52f, 0.58f, 0.66f, 1}, Kind::Warehouse, -90},
    {"Workshop", 80, -30, 14, 6, 16, {0.66f, 0.60f, 0.50f, 1}, Kind::Depot, -90},
    // Far enough behind the parked truck that its driving camera is clear of the shed and above
    // the canopy over the door, out of the view.
    {"DepotShed", -94, -40, 8, 5, 14, {0.56f, 0.60f, 0.52f, 1}, Kind::Depot, 90},
    {"Mill", -80, 20, 14, 7, 14, {0.72f, 0.50f, 0.38f, 1}, Kind::BrickHouse, 90},
    {"Barn", -60, 94, 12, 6, 8, {0.62f, 0.22f, 0.18f, 1}, Kind::Barn, 180},
    {"FarmBarn", 86, 86, 8, 5, 8, {0.66f, 0.26f, 0.20f, 1}, Kind::Barn, 180},
};

// The model of a building, turned so its front faces `yaw`; the collider stays on the unturned node.
void BuildModel(GameObject& node, const Box& b) {
    GameObject* model =
        MakeNode(*node.scene(), "Model", &node.transform(), node.transform().position(), b.yaw);
    model->transform().SetLocalPosition({});
    const bool sideways = std::fabs(std::fmod(std::fabs(b.yaw), 180.0f) - 90.0f) < 1.0f;
    // Width across the front, height, depth.
    const Vector3 size = sideways ? Vector3{b.sz, b.sy, b.sx} : Vector3{b.sx, b.sy, b.sz};
    switch (b.kind) {
        case Kind::House:
        case Kind::BrickHouse:
        case Kind::Flat: {
            HouseLook look;
            look.size = size;
            look.wall = b.color;
            look.walls = b.kind == Kind::BrickHouse ? Surface::Brick : Surface::Plaster;
            look.roofStyle = b.kind == Kind::Flat ? RoofStyle::Flat : RoofStyle::Gable;
            look.roof =
                b.kind == Kind::BrickHouse ? Color{0.36f, 0.36f, 0.40f, 1} : Color{0.66f, 0.30f, 0.20f, 1};
            BuildHouse(*model, look);
            break;
        }
        case Kind::Warehouse:
            BuildWarehouse(*model, size, b.color);
            break;
        case Kind::Depot:
            BuildDepot(*model, size, b.color);
            break;
        case Kind::Barn:
            BuildBarn(*model, size, b.color);
            break;
    }
}

// Low walls, fences and planters: {name, x0, z0, x1, z1, height, thickness}.
struct Line {
    const char* name;
    float x0, z0, x1, z1;
    float height, thickness;
    Color color;
};

constexpr Line kFences[] = {
    // The world's edge.
    {"EdgeNorth", -100, 99.5f, 100, 99.5f, 2.5f, 1, kWall},
    {"EdgeSouth", -100, -99.5f, 100, -99.5f, 2.5f, 1, kWall},
    {"EdgeEast", 99.5f, -99, 99.5f, 99, 2.5f, 1, kWall},
    {"EdgeWest", -99.5f, -99, -99.5f, 99, 2.5f, 1, kWall},
    // The yard of the south-west block, open to the north.
    {"YardWest", -45, -45, -45, -25, 1.5f, 0.3f, kFence},
    {"YardSouth", -45, -45, -25, -45, 1.5f, 0.3f, kFence},
    {"YardEast", -25, -45, -25, -25, 1.5f, 0.3f, kFence},
    // The farm, with its gate to the south between x = 77 and x = 83.
    {"FarmWest", 68, 68, 68, 92, 1.5f, 0.3f, kFence},
    {"FarmEast", 92, 68, 92, 92, 1.5f, 0.3f, kFence},
    {"FarmNorth", 68, 92, 92, 92, 1.5f, 0.3f, kFence},
    {"FarmSouthWest", 68, 68, 77, 68, 1.5f, 0.3f, kFence},
    {"FarmSouthEast", 83, 68, 92, 68, 1.5f, 0.3f, kFence},
    // The plaza north of the north road: planters along its front leave a gap that people pass
    // and cars do not (x = 39.6 to 41.4).
    {"PlanterWest", 28, 67, 39.6f, 67, 1.0f, 1.0f, kPlanter},
    {"PlanterEast", 41.4f, 67, 52, 67, 1.0f, 1.0f, kPlanter},
    {"PlazaWallWest", 28, 67, 28, 82, 1.5f, 0.5f, kWall},
    {"PlazaWallEast", 52, 67, 52, 82, 1.5f, 0.5f, kWall},
    {"PlazaWallNorth", 28, 82, 52, 82, 1.5f, 0.5f, kWall},
};

struct Tree {
    float x, z, height;
};
constexpr Tree kTrees[] = {
    {-88, -82, 7}, {-66, -88, 6}, {-42, -76, 8}, {-22, -86, 6}, {18, -88, 7}, {46, -78, 6},
    {68, -86, 8},  {88, -74, 7},  {-88, 38, 7},  {-88, 8, 6},   {88, 0, 7},   {88, -12, 6},
    {-15, 88, 8},  {12, 80, 7},   {58, 88, 6},   {-28, 80, 7},
};

void BuildRoads(Scene& scene, Transform* parent) {
    GameObject* roads = MakeNode(scene, "Roads", parent, {});
    Transform* t = &roads->transform();
    // Slightly different heights so that crossings do not flicker.
    auto surface = [](GameObject* o, Surface s) { ApplySurface(*o->GetComponent<MeshRenderer>(), s); };
    surface(MakeVisualBox(scene, "MainStreet", t, {0, 0.010f, 0}, {10, 0.02f, 190}, kAsphalt), Surface::Road);
    surface(MakeVisualBox(scene, "CrossStreet", t, {0, 0.012f, 0}, {190, 0.02f, 10}, kAsphalt),
            Surface::Road);
    surface(MakeVisualBox(scene, "NorthRoad", t, {0, 0.012f, 60}, {190, 0.02f, 10}, kAsphalt), Surface::Road);
    surface(MakeVisualBox(scene, "SouthRoad", t, {0, 0.012f, -60}, {190, 0.02f, 10}, kAsphalt),
            Surface::Road);
    surface(MakeVisualBox(scene, "EastRoad", t, {60, 0.010f, 0}, {10, 0.02f, 130}, kAsphalt), Surface::Road);
    surface(MakeVisualBox(scene, "WestRoad", t, {-60, 0.010f, 0}, {10, 0.02f, 130}, kAsphalt), Surface::Road);
    // The crossings: plain asphalt over the paint of both roads.
    const Vector2 crossings[] = {{0, 0}, {0, 60}, {0, -60}, {60, 0}, {-60, 0}};
    for (Vector2 c : crossings)
        surface(MakeVisualBox(scene, "Crossing", t, {c.x, 0.014f, c.y}, {10, 0.02f, 10}, kAsphalt),
                Surface::Asphalt);
    surface(MakeVisualBox(scene, "Plaza", t, {40, 0.008f, 74.5f}, {24, 0.02f, 15}, kPlaza),
            Surface::Concrete);
    surface(MakeVisualBox(scene, "Field", t, {-60, 0.006f, 80}, {50, 0.02f, 24}, kField), Surface::Dirt);
    surface(
        MakeVisualBox(scene, "LoadingBay", t, {72, 0.008f, 35}, {12, 0.02f, 12}, {0.55f, 0.52f, 0.30f, 1}),
        Surface::Concrete);
}

void BuildFences(Scene& scene, Transform* parent) {
    GameObject* fences = MakeNode(scene, "Fences", parent, {});
    for (const Line& l : kFences) {
        const float dx = l.x1 - l.x0, dz = l.z1 - l.z0;
        const bool alongX = dx * dx >= dz * dz;
        const Vector3 centre{(l.x0 + l.x1) * 0.5f, l.height * 0.5f, (l.z0 + l.z1) * 0.5f};
        const Vector3 size = alongX ? Vector3{dx < 0 ? -dx : dx, l.height, l.thickness}
                                    : Vector3{l.thickness, l.height, dz < 0 ? -dz : dz};
        GameObject* f = MakeNode(scene, l.name, &fences->transform(), centre);
        f->SetLayer(kObstacleLayer);
        f->AddComponent<BoxCollider>(size);
        if (l.color == kFence) {
            // Posts and rails along the line, from its first end.
            GameObject* rails = MakeNode(scene, "Rails", &f->transform(), {l.x0, 0, l.z0},
                                         alongX ? (dx > 0 ? 90.0f : -90.0f) : (dz > 0 ? 0.0f : 180.0f));
            BuildFence(*rails, alongX ? size.x : size.z, l.height, kFence);
        } else if (l.color == kPlanter) {
            ApplySurface(*AddShape(*f, MeshShape::Box, size, kWall), Surface::Stone);
            AddShape(*f, MeshShape::Box, Vector3{size.x - 0.2f, 0.6f, size.z - 0.2f},
                     {0.22f, 0.42f, 0.20f, 1}, {0, l.height * 0.5f + 0.25f, 0});
        } else {
            ApplySurface(*AddShape(*f, MeshShape::Box, size, l.color), Surface::Stone);
        }
    }
}

// The loading bay of the warehouse: a gantry over the bay carries the delivery sensor, high enough
// that only a truck's load reaches it.
void BuildLoadingBay(Scene& scene, Transform* parent) {
    GameObject* bay = MakeNode(scene, "LoadingBayGantry", parent, {72, 0, 35});
    Transform* t = &bay->transform();
    MakeVisualBox(scene, "PostSouth", t, {72, 2.5f, 28.6f}, {0.4f, 5, 0.4f}, {0.30f, 0.30f, 0.32f, 1});
    MakeVisualBox(scene, "PostNorth", t, {72, 2.5f, 41.4f}, {0.4f, 5, 0.4f}, {0.30f, 0.30f, 0.32f, 1});
    MakeVisualBox(scene, "Beam", t, {72, 5.1f, 35}, {0.5f, 0.4f, 13.2f}, {0.85f, 0.65f, 0.10f, 1});
}

// The farm's animals walk between these points (tag "waypoint").
void BuildFarm(Scene& scene, Transform* parent) {
    GameObject* farm = MakeNode(scene, "Farm", parent, {80, 0, 80});
    GameObject* points = MakeNode(scene, "Waypoints", &farm->transform(), {80, 0, 80});
    constexpr Vector3 kPoints[] = {{73, 0, 73}, {73, 0, 87}, {80, 0, 80},
                                   {87, 0, 73}, {78, 0, 88}, {85, 0, 80}};
    int i = 0;
    for (Vector3 p : kPoints) {
        GameObject* w = MakeNode(scene, "Waypoint" + std::to_string(i++), &points->transform(), p);
        w->SetTag("waypoint");
    }
    ApplySurface(*MakeVisualBox(scene, "Trough", &farm->transform(), {76, 0.3f, 80}, {3, 0.6f, 1},
                                {0.40f, 0.30f, 0.20f, 1})
                      ->GetComponent<MeshRenderer>(),
                 Surface::Wood);
    // The farmyard's ground is trodden earth.
    ApplySurface(*MakeVisualBox(scene, "Yard", &farm->transform(), {80, 0.004f, 80}, {24, 0.02f, 24},
                                {0.62f, 0.50f, 0.34f, 1})
                      ->GetComponent<MeshRenderer>(),
                 Surface::Dirt);
}

}  // namespace

MissionWorld BuildMissionWorld(Scene& scene) {
    MissionWorld world;
    world.root = MakeNode(scene, "World", nullptr, {});
    Transform* root = &world.root->transform();

    world.ground = MakeStaticBox(scene, "Ground", root, {0, -0.5f, 0}, {200, 1, 200}, kGrass, kGroundLayer);
    MeshRenderer* ground = world.ground->GetComponent<MeshRenderer>();
    ApplySurface(*ground, Surface::Grass);
    ground->castShadows = false;  // nothing lies below it, and it would fill the whole map
    BuildRoads(scene, root);

    GameObject* buildings = MakeNode(scene, "Buildings", root, {});
    for (const Box& b : kBuildings) {
        GameObject* node = MakeNode(scene, b.name, &buildings->transform(), {b.x, 0, b.z});
        node->SetLayer(kObstacleLayer);
        node->AddComponent<BoxCollider>(Vector3{b.sx, b.sy, b.sz}, Vector3{0, b.sy * 0.5f, 0});
        BuildModel(*node, b);
    }
    BuildFences(scene, root);

    GameObject* trees = MakeNode(scene, "Trees", root, {});
    int i = 0;
    for (const Tree& tr : kTrees)
        MakeTree(scene, "Tree" + std::to_string(i++), &trees->transform(), tr.x, tr.z, tr.height);

    BuildLoadingBay(scene, root);
    BuildFarm(scene, root);

    // The shop: a store at the south edge of the north-west block, its counter facing the cross
    // street; standing in front of it (the sell volume) offers the sale.
    world.shop = MakeNode(scene, "Shop", nullptr, {-30, 0, 14});
    Transform* shop = &world.shop->transform();
    GameObject* store = MakeNode(scene, "Store", shop, {-30, 0, 14});
    store->SetLayer(kObstacleLayer);
    store->AddComponent<BoxCollider>(Vector3{12, 4, 8}, Vector3{0, 2, 0});
    // Its front faces the cross street to the south.
    BuildShop(*MakeNode(scene, "Model", &store->transform(), {-30, 0, 14}, 180), {12, 4, 8});
    world.sellVolume = MakeNode(scene, "SellVolume", shop, {-30, 1.5f, 7.5f});
    world.sellVolume->SetLayer(kVolumeLayer);
    auto* volume = world.sellVolume->AddComponent<BoxCollider>(Vector3{8, 3, 5});
    volume->SetTrigger(true);
    AddShape(*world.sellVolume, MeshShape::Box, {8, 0.04f, 5}, {0.95f, 0.85f, 0.30f, 0.35f}, {0, -1.48f, 0});
    return world;
}

}  // namespace br::content::mission
