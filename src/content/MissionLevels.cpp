#include "content/MissionLevels.h"

#include <iterator>
#include <string>

#include "content/MissionLayout.h"
#include "content/MissionShapes.h"
#include "missions/MissionTriggers.h"
#include "platform/physics/Collider.h"
#include "session/SaveData.h"

namespace br::content::mission {
namespace {

constexpr Color kCheckpointColor{0.20f, 0.90f, 0.40f, 0.35f};
constexpr Color kAreaColor{1.00f, 0.75f, 0.20f, 0.25f};

// Builds one level into `data` step by step.
class LevelBuilder {
public:
    LevelBuilder(Scene& scene, Transform& parent, int index, std::int32_t totalTime, Vector3 start)
        : scene_(scene) {
        // `start` is where the player's body starts: its origin is at eye height, 1.6 above the ground.
        root_ = MakeNode(scene, "Level" + std::to_string(index), &parent, {});
        root_->SetActive(false);
        data_.Level = root_;
        data_.TotalTime = totalTime;
        GameObject* s = MakeNode(scene, "Start", &root_->transform(), start);
        data_.StartingPosition = &s->transform();
    }

    // A checkpoint standing on the ground at (x, z) with a trigger box of `size` whose centre is
    // `height` above the ground. The first checkpoint of a level is active, the others wait.
    GameObject* Checkpoint(const std::string& objective, float x, float z, Vector3 size, float height = 1.5f,
                           Transform* parent = nullptr) {
        const int n = static_cast<int>(data_.Checkpoints.size());
        GameObject* cp = MakeNode(scene_, "Checkpoint" + std::to_string(n),
                                  parent ? parent : &root_->transform(), {x, 0, z});
        AddTriggerBox(*cp, size, height);
        cp->AddComponent<checkpoint>();
        AddTriggerMarker(*cp, size, height, kCheckpointColor);
        cp->SetActive(n == 0);
        data_.Checkpoints.emplace_back(cp);
        data_.ObjectivesTxt.push_back(objective);
        return cp;
    }

    // A mission area: entering the box marks the level's mission area as reached.
    GameObject* MissionArea(float x, float z, Vector3 size, Transform* parent = nullptr) {
        GameObject* area = MakeNode(scene_, "MissionArea", parent ? parent : &root_->transform(), {x, 0, z});
        AddTriggerBox(*area, size, size.y * 0.5f);
        area->AddComponent<ReachMissionArea>();
        AddShape(*area, MeshShape::Box, {size.x, 0.03f, size.z}, kAreaColor, {0, 0.03f, 0});
        return area;
    }

    // A crate on the ground.
    void Crate(float x, float z) { AddCrateBody(*Pickable("Crate", {x, 0.4f, z})); }

    // A pumpkin on the ground.
    void Pumpkin(float x, float z) { AddPumpkinBody(*Pickable("Pumpkin", {x, 0.45f, z})); }

    LevelsData Done() { return std::move(data_); }

private:
    GameObject* Pickable(const std::string& kind, Vector3 at) {
        const int n = static_cast<int>(data_.Pickables.size());
        GameObject* p = MakeNode(scene_, kind + std::to_string(n), &root_->transform(), at);
        p->SetTag("Pickable");
        p->SetLayer(kPickableLayer);
        data_.Pickables.emplace_back(p);
        return p;
    }

    Scene& scene_;
    GameObject* root_ = nullptr;
    LevelsData data_;
};

// Level 0: the car is parked on the main street at (3, -68), facing north.
LevelsData DrivingLessons(Scene& scene, Transform& parent) {
    LevelBuilder b(scene, parent, 0, 180, {9, 1.6f, -78});
    b.Checkpoint("Walk to the car, just ahead on the street", 7, -70, {2.5f, 3, 3});
    b.Checkpoint("Get in the car with E, drive north to the north road", 40, 60, {6, 3, 6});
    // Inside the plaza, behind the planters that a car cannot pass.
    b.Checkpoint("Get out with E, walk into the plaza to the north", 40.5f, 75, {4, 3, 4});
    return b.Done();
}

// Level 1: the truck is parked at the depot at (-76, -40), facing east.
LevelsData Delivery(Scene& scene, Transform& parent) {
    LevelBuilder b(scene, parent, 1, 120, {-72, 1.6f, -48});
    b.Checkpoint("Walk to the truck at the depot, just ahead", -76, -44, {3, 3, 2});
    // The sensor box spans 2.6 to 4.0 above the bay: a person (even jumping) or the car stays
    // below it; the truck's load reaches into it.
    b.Checkpoint("Drive the truck to the warehouse's loading bay, north-east", 72, 35, {8, 1.4f, 10}, 3.3f);
    return b.Done();
}

// Level 2: crates in the yard of the south-west block, the sale at the shop (-30, 7.5).
LevelsData ShopRun(Scene& scene, Transform& parent) {
    LevelBuilder b(scene, parent, 2, 150, {-35, 1.6f, -15});
    GameObject* collect = b.Checkpoint("Collect the three crates in the yard, south", -35, -33, {3, 3, 3});
    // The yard is the mission area; it belongs to the first checkpoint and leaves with it, so that
    // afterwards only the sale opens the counter.
    b.MissionArea(-35, -35, {20, 4, 20}, &collect->transform());
    b.Crate(-41, -41);
    b.Crate(-29, -41);
    b.Crate(-41, -29);
    GameObject* counter = b.Checkpoint("Sell the crates at the shop, north", -30, 8, {3, 3, 2});
    counter->GetComponent<BoxCollider>()->SetEnabled(false);
    return b.Done();
}

// Level 3: the alleys of the south-east block.
LevelsData BackAlleys(Scene& scene, Transform& parent) {
    LevelBuilder b(scene, parent, 3, 150, {28, 1.6f, -75});
    b.Checkpoint("Sneak north through the alley", 29, -44, {4, 3, 4});
    b.Checkpoint("Cross behind the houses, east", 52, -30, {4, 3, 4});
    b.Checkpoint("Reach the cross street, north-west", 28, -8, {4, 3, 4});
    return b.Done();
}

// Level 4: the field north of the town, west of the farm.
LevelsData Harvest(Scene& scene, Transform& parent) {
    LevelBuilder b(scene, parent, 4, 180, {-60, 1.6f, 52});
    b.Checkpoint("Harvest half of the pumpkins, then go to the barn door, north", -60, 88, {4, 3, 2.5f});
    b.Checkpoint("Bring the harvest to the market, south-east", -25, 60, {5, 3, 5});
    b.MissionArea(-60, 80, {50, 4, 24});
    constexpr float kPumpkins[][2] = {{-66, 73}, {-54, 73}, {-76, 74}, {-44, 74}, {-70, 80},
                                      {-50, 80}, {-80, 83}, {-40, 83}, {-66, 86}, {-54, 86}};
    for (const auto& p : kPumpkins) b.Pumpkin(p[0], p[1]);
    return b.Done();
}

// The missions in mission order: a new one is appended here and counted in kMissionCount.
constexpr LevelsData (*kMissions[])(Scene&, Transform&) = {DrivingLessons, Delivery, ShopRun, BackAlleys,
                                                           Harvest};
static_assert(std::size(kMissions) == kMissionCount, "one builder per mission of the save record");

}  // namespace

MissionLevels BuildMissionLevels(Scene& scene) {
    MissionLevels out;
    out.root = MakeNode(scene, "Levels", nullptr, {});
    Transform& t = out.root->transform();
    for (auto build : kMissions) out.levels.push_back(build(scene, t));
    return out;
}

}  // namespace br::content::mission
