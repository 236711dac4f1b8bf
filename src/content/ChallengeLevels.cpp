/*
 * Builds the challenge levels and the survival level as inactive node trees, with matching level
 * data and item needs. For each level a ChallengeBuilder makes the root and the start, objectives
 * are added in play order, the rewards are set, and the results are moved out into
 * ChallengeLevels. During play, a marker's trigger reports back to the director through
 * ChallengeMarker.
 */
#include "content/ChallengeLevels.h"

#include <string>

#include "content/ChallengeCatalogue.h"
#include "content/MissionLayout.h"
#include "content/MissionShapes.h"
#include "missions/Getter.h"

namespace br::content {

using namespace GDK::GameController;
using namespace mission;

// Filters by layer first, so a crate or another body rolling through the box does not count. A
// truck also needs Getter's inTruck flag; with no Getter instance it is ignored. The car has no
// such check and counts even when empty.
void ChallengeMarker::OnTriggerEnter(Collider& other) {
    const int layer = other.gameObject().layer();
    if (layer != kPlayerLayer && layer != kVehicleLayer) return;
    Getter* g = Getter::instance();
    if (other.CompareTag("Truck") && !(g && g->inTruck)) return;
    if (ChallengeDirector* d = director.get()) d->MarkerReached(gameObject());
}

namespace {

constexpr Color kMarkerColor{0.30f, 0.70f, 1.00f, 0.35f};
constexpr Color kAreaColor{1.00f, 0.75f, 0.20f, 0.30f};

// Builds one level step by step.
class ChallengeBuilder {
public:
    ChallengeBuilder(Scene& scene, Transform& parent, const std::string& name, const ChallengeEntry& entry,
                     Vector3 start, float yaw, int seconds, ChallengeDirector& director)
        : scene_(scene), director_(director) {
        root_ = MakeNode(scene, name, &parent, {});
        // Switched off before any child is added, so the markers and items built under it stay
        // inactive until the level is played.
        root_->SetActive(false);
        level_.LevelName = entry.name;
        level_.LevelObject = root_;
        level_.LevelBrief = std::string(entry.name) + "\n" + entry.description;
        level_.PrimaryPlayer = {1, &MakeNode(scene, "Start", &root_->transform(), start, yaw)->transform()};
        level_.EnableTimer = true;
        // `seconds` must be at least 1. For example, 90 gives 1:30, while 120 first gives 2:00 and
        // is then rewritten as 1:60, which is the same total.
        level_.Minutes = seconds / 60;
        level_.Seconds = seconds % 60;
        if (level_.Seconds == 0) {
            // Seconds run 1 to 60.
            level_.Minutes -= 1;
            level_.Seconds = 60;
        }
    }

    // An objective reached at (x, z) through a trigger box of `size` whose centre is `height`
    // above the ground.
    void Reach(const std::string& instruction, float x, float z, Vector3 size = {4, 3, 4},
               float height = 1.5f) {
        GameObject* m = Marker(x, z);
        AddTriggerBox(*m, size, height);
        m->AddComponent<ChallengeMarker>()->director = &director_;
        AddTriggerMarker(*m, size, height, kMarkerColor);
        Add(instruction, m, {});
    }

    // An objective done once every item at these places is collected; the marker shows the area.
    void Collect(const std::string& instruction, float x, float z, float areaSize,
                 const std::vector<Vector3>& items, bool pumpkins) {
        GameObject* m = Marker(x, z);
        // A thin slab without a trigger: it only shows the area, and walking onto it completes
        // nothing.
        AddShape(*m, MeshShape::Box, {areaSize, 0.03f, areaSize}, kAreaColor, {0, 0.03f, 0});
        ChallengeDirector::ObjectiveNeeds needs;
        int n = 0;
        for (Vector3 at : items) {
            GameObject* p = MakeNode(scene_, (pumpkins ? "Pumpkin" : "Crate") + std::to_string(n++),
                                     &root_->transform(), at);
            p->SetTag("Pickable");
            p->SetLayer(kPickableLayer);
            if (pumpkins)
                AddPumpkinBody(*p);
            else
                AddCrateBody(*p);
            // The needs point at these very nodes, so the objective is tied to the items
            // themselves and not to their names or tag.
            needs.Collect.emplace_back(p);
        }
        Add(instruction, m, std::move(needs));
    }

    // An objective without a marker: survival's, done when the time runs out.
    void Survive(const std::string& instruction) { Add(instruction, nullptr, {}); }

    // Coins by the seconds taken: `fast` up to the first mark, `middle` up to the second, `slow`
    // up to the limit.
    void Rewards(float firstMark, float secondMark, int fast, int middle, int slow) {
        // Adds up to the original time in either form: 1:60 is still 120. With 90 seconds and
        // marks 40 and 60, the ranges are 0-40, 40-60 and 60-90.
        const float limit = static_cast<float>(level_.Minutes * 60 + level_.Seconds);
        level_.EnableRewards = true;
        level_.LevelRewards.push_back(
            {CurrencyTypes::Coins,
             {{{0, firstMark}, fast}, {{firstMark, secondMark}, middle}, {{secondMark, limit}, slow}}});
    }

    Transform& root() { return root_->transform(); }
    // This and needs() move the data out, so call each once, after the last objective and the
    // rewards. root() stays usable afterwards, as the node belongs to the scene.
    LevelData level() { return std::move(level_); }
    std::vector<ChallengeDirector::ObjectiveNeeds> needs() { return std::move(needs_); }

private:
    GameObject* Marker(float x, float z) {
        // Numbered by the objectives added so far, so the marker must be made before its own Add:
        // the first is Marker0.
        const int n = static_cast<int>(level_.Objectives.size());
        return MakeNode(scene_, "Marker" + std::to_string(n), &root_->transform(), {x, 0, z});
    }
    // Pushes to both lists together, so needs_[i] always belongs to Objectives[i]. An objective
    // without items still gets an empty entry to keep them in step.
    void Add(const std::string& instruction, GameObject* marker, ChallengeDirector::ObjectiveNeeds needs) {
        ObjectivesInfo o;
        o.Instruction = instruction;
        o.ObjectiveMarker = marker;
        level_.Objectives.push_back(std::move(o));
        needs_.push_back(std::move(needs));
    }

    Scene& scene_;
    ChallengeDirector& director_;
    GameObject* root_ = nullptr;
    LevelData level_;
    std::vector<ChallengeDirector::ObjectiveNeeds> needs_;
};

// The alleys of the south-east block, from the south end to the cross street.
void AlleyRoute(ChallengeBuilder& b) {
    b.Reach("Run to the end of the alley", 29, -44);
    b.Reach("Cross behind the houses", 52, -30);
    b.Reach("Reach the cross street", 28, -8);
}

}  // namespace

ChallengeLevels BuildChallengeLevels(Scene& scene, ChallengeDirector& director) {
    ChallengeLevels out;
    out.root = MakeNode(scene, "Challenges", nullptr, {});
    Transform& parent = out.root->transform();
    auto done = [&](ChallengeBuilder& b) {
        out.levels.push_back(b.level());
        out.needs.push_back(b.needs());
    };
    int n = 0;
    // Takes the next catalogue entry on each call, so the blocks below must keep the order of
    // kChallenges and not outnumber it. The root's number is one above the index: entry 0 becomes
    // "Challenge1".
    auto make = [&](Vector3 start, float yaw, int seconds) {
        const ChallengeEntry& e = kChallenges[static_cast<size_t>(n)];
        ++n;
        return ChallengeBuilder(scene, parent, "Challenge" + std::to_string(n), e, start, yaw, seconds,
                                director);
    };
    {
        ChallengeBuilder b = make({28, 1, -75}, 0, 90);
        AlleyRoute(b);
        b.Rewards(40, 60, 50, 30, 15);
        done(b);
    }
    {
        ChallengeBuilder b = make({-35, 1, -15}, 180, 120);
        b.Collect("Collect the three crates in the yard", -35, -35, 20,
                  {{-41, 0.4f, -41}, {-29, 0.4f, -41}, {-41, 0.4f, -29}}, false);
        b.Reach("Carry them to the shop's counter", -30, 8, {3, 3, 2});
        b.Rewards(60, 90, 60, 40, 20);
        done(b);
    }
    {
        ChallengeBuilder b = make({-72, 1, -48}, 0, 150);
        b.Reach("Walk to the truck at the depot", -76, -44, {3, 3, 2});
        // Hung at load height: only the truck's load reaches it (MissionLevels.cpp).
        b.Reach("Drive the truck into the loading bay of the warehouse", 72, 35, {8, 1.4f, 10}, 3.3f);
        b.Rewards(70, 110, 80, 50, 25);
        done(b);
    }
    {
        ChallengeBuilder b = make({28, 1, -75}, 0, 120);
        AlleyRoute(b);
        b.Rewards(50, 80, 90, 60, 30);
        out.watcherLevel = &b.root();
        done(b);
    }
    {
        ChallengeBuilder b = make({9, 1, -78}, 0, 180);
        b.Reach("Walk to the car", 7, -70, {2.5f, 3, 3});
        b.Reach("Get in the car with E and drive to the north road", 40, 60, {6, 3, 6});
        b.Reach("Get out with E and walk into the plaza", 40.5f, 75);
        b.Rewards(80, 120, 100, 70, 35);
        done(b);
    }
    {
        ChallengeBuilder b = make({-60, 1, 52}, 0, 150);
        b.Collect("Harvest five pumpkins in the field", -60, 80, 30,
                  {{-66, 0.45f, 73}, {-54, 0.45f, 73}, {-70, 0.45f, 80}, {-50, 0.45f, 80}, {-66, 0.45f, 86}},
                  true);
        b.Reach("Bring the harvest to the market", -25, 60, {5, 3, 5});
        b.Rewards(70, 110, 120, 80, 40);
        done(b);
    }
    {
        // Built without make, since its entry is not in kChallenges, and stored apart from the
        // numbered levels.
        ChallengeBuilder b(scene, parent, "Survival", kSurvivalChallenge, {28, 1, -75}, 0, 60, director);
        b.Survive("Keep out of the watcher's sight until the time runs out");
        // Both marks equal the 60-second limit, so the later ranges are empty and the reward is 75
        // coins throughout.
        b.Rewards(60, 60, 75, 75, 75);
        out.survivalRoot = &b.root();
        out.survival = b.level();
        out.survivalNeeds = b.needs();
    }
    return out;
}

}  // namespace br::content
