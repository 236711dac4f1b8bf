// The garage's roster: at least five vehicles with models of their own, the first free and the
// coin-priced ones beyond the save record's three default flags, and attribute bars that rank the
// vehicles the way they really drive, measured by driving each one on flat ground.
#include "content/VehicleRoster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/vehicles/VehicleController.h"
#include "platform/render/MeshRenderer.h"
#include "session/SaveData.h"
#include "support/HeadlessWorld.h"

namespace br::test {
namespace {

using content::RosterVehicle;
using content::VehicleRoster;

struct Measured {
    float speedAfter2s = 0;   // how quickly it gathers speed
    float speedAfter14s = 0;  // near its top speed
};

// Full throttle from rest on a long flat slab.
Measured Drive(const RosterVehicle& v) {
    HeadlessWorld world{50};
    Ref<VehicleController> controller;
    world.LoadWith([&](Scene& s) {
        GameObject* ground = s.CreateObject("Ground");
        ground->transform().SetPosition({0, -0.5f, 300});
        ground->AddComponent<BoxCollider>(Vector3{40, 1, 800});
        GameObject* car = s.CreateObject("Car");
        car->transform().SetPosition(
            {0, v.settings.suspensionRestLength + v.settings.wheelRadius + 0.05f, 0});
        car->AddComponent<Rigidbody>()->mass = v.mass;
        car->AddComponent<BoxCollider>(Vector3{v.look.width, 0.9f, v.look.length}, Vector3{0, 0.3f, 0});
        controller = car->AddComponent<VehicleController>(v.settings);
    });
    world.Seconds(1);  // settle on the suspension
    world.SetAxis("Vertical", 1);
    Measured m;
    world.GameSeconds(2);
    m.speedAfter2s = controller->currentSpeed();
    world.GameSeconds(12);
    m.speedAfter14s = controller->currentSpeed();
    return m;
}

// Roster positions sorted by a key, ties broken by position.
template <class Key>
std::vector<size_t> RankBy(size_t n, Key key) {
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key(a) < key(b); });
    return order;
}

TEST(VehicleRoster, FiveOrMoreVehiclesUnlockedByTheirOwnRules) {
    HeadlessWorld world;
    const auto& roster = VehicleRoster();
    ASSERT_GE(roster.size(), 5u);
    EXPECT_EQ(roster.front().purchase, ItemPurchaseTypes::None);
    std::set<std::string> names;
    for (size_t i = 0; i < roster.size(); ++i) {
        const RosterVehicle& v = roster[i];
        names.insert(v.name);
        if (v.purchase == ItemPurchaseTypes::VirtualItem) {
            // The save record's default flags (true, true, true) would give these away.
            EXPECT_GE(i, SaveData().isPlayerUnlocked.size()) << v.name;
            EXPECT_GT(v.price, 0) << v.name;
        }
        if (v.purchase == ItemPurchaseTypes::LevelBased) {
            EXPECT_GT(v.levelRequired, 1) << v.name;
        }
        if (i > 0) {
            EXPECT_FALSE(v.info.empty()) << v.name;
        }
    }
    EXPECT_EQ(names.size(), roster.size());
    EXPECT_GE(std::count_if(roster.begin(), roster.end(),
                            [](const auto& v) { return v.purchase == ItemPurchaseTypes::VirtualItem; }),
              1);
    EXPECT_GE(std::count_if(roster.begin(), roster.end(),
                            [](const auto& v) { return v.purchase == ItemPurchaseTypes::LevelBased; }),
              1);
}

TEST(VehicleRoster, ModelsDifferInShapeAndSize) {
    HeadlessWorld world;
    std::set<std::vector<float>> shapes;
    world.LoadWith([&](Scene& s) {
        for (size_t i = 0; i < VehicleRoster().size(); ++i) {
            GameObject* root = s.CreateObject("Model");
            BuildVehicleBody(*root, content::LookOf(static_cast<std::int32_t>(i)));
            // What the model is made of: each part's size, in build order.
            std::vector<float> parts;
            for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>())
                for (float f : {r->size.x, r->size.y, r->size.z, r->transform().localPosition().y})
                    parts.push_back(f);
            shapes.insert(parts);
        }
    });
    EXPECT_EQ(shapes.size(), VehicleRoster().size());
}

TEST(VehicleRoster, BarsRankTheVehiclesAsTheyDrive) {
    const auto& roster = VehicleRoster();
    std::vector<Measured> measured;
    std::vector<std::vector<std::int32_t>> bars;
    for (const RosterVehicle& v : roster) {
        measured.push_back(Drive(v));
        bars.push_back(content::AttributesOf(v));
        ASSERT_EQ(bars.back().size(), static_cast<size_t>(content::kAttributeCount));
        for (std::int32_t a : bars.back()) {
            EXPECT_GE(a, 0) << v.name;
            EXPECT_LE(a, 100) << v.name;
        }
        SCOPED_TRACE(v.name);
        EXPECT_GT(measured.back().speedAfter2s, 1.0f);
    }
    const size_t n = roster.size();
    EXPECT_EQ(RankBy(n, [&](size_t i) { return bars[i][0]; }),
              RankBy(n, [&](size_t i) { return measured[i].speedAfter14s; }))
        << "speed";
    EXPECT_EQ(RankBy(n, [&](size_t i) { return bars[i][1]; }),
              RankBy(n, [&](size_t i) { return measured[i].speedAfter2s; }))
        << "acceleration";
    EXPECT_EQ(RankBy(n, [&](size_t i) { return bars[i][3]; }),
              RankBy(n, [&](size_t i) { return roster[i].mass; }))
        << "weight";
    // Each bar tells the vehicles apart.
    for (int k = 0; k < content::kAttributeCount; ++k) {
        std::set<std::int32_t> values;
        for (const auto& b : bars) values.insert(b[static_cast<size_t>(k)]);
        EXPECT_EQ(values.size(), n) << content::kAttributeNames[k];
    }
}

}  // namespace
}  // namespace br::test
