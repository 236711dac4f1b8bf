/*
 * Checks what checkpoints, mission areas and the shop do when something enters their trigger
 * volumes. Each test builds a level, places a mover outside a volume, steps the physics, moves it
 * inside and steps again, then reads the result from the level data, the panels or the texts. The
 * step taken outside comes first so that the move counts as an entry.
 */
#include <gtest/gtest.h>

#include "MissionFixture.h"
#include "missions/MissionTriggers.h"
#include "platform/packages/touch/TouchInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace br::test {
namespace {

// Both helpers add objects to the loaded scene, so Build has to run before them.
class MissionTriggersTest : public MissionTest {
protected:
    // A kinematic body with a box collider that the test moves into volumes.
    GameObject* Mover(const std::string& tag, Vector3 at) {
        GameObject* g = world.scene().CreateObject("Mover-" + tag);
        g->SetTag(tag);
        g->transform().SetPosition(at);
        g->AddComponent<BoxCollider>(Vector3{1, 1, 1});
        // Kinematic, so gravity and contacts leave it where the test puts it. The volumes have no
        // rigid body of their own; this one supplies it.
        g->AddComponent<Rigidbody>()->isKinematic = true;
        return g;
    }
    GameObject* Shop(Shop** out, Text** price, Text** items, GameObject** sellBtn) {
        GameObject* g = world.scene().CreateObject("Shop");
        g->transform().SetPosition({50, 0, 0});
        g->AddComponent<BoxCollider>(Vector3{4, 4, 4})->SetTrigger(true);
        // Inside this class plain `Shop` names the helper method, so the type needs its namespace.
        auto* shop = g->AddComponent<br::Shop>();
        shop->Inventory = inventory;
        *price = world.scene().CreateObject("Price", &g->transform())->AddComponent<Text>();
        *items = world.scene().CreateObject("Items", &g->transform())->AddComponent<Text>();
        *sellBtn = world.scene().CreateObject("SellBtn");
        (*sellBtn)->SetActive(false);
        shop->price = *price;
        shop->totalitems = *items;
        shop->SellPanel = sellPanel;
        // The button was made inactive above, so finding it active later shows that the shop
        // turned it on.
        shop->SellBtn = *sellBtn;
        *out = shop;
        return g;
    }
};

TEST_F(MissionTriggersTest, CheckpointCompletesForAnythingButAnEmptyTruck) {
    struct Case {
        const char* tag;
        bool drivingTruck;
        bool completes;
    };
    const Case cases[] = {
        {"Player", false, true},    // the car
        {"Untagged", false, true},  // the player on foot, or anything else
        {"Truck", false, false},    // an empty truck pushed in
        {"Truck", true, true},      // the truck while the player drives it
    };
    for (const Case& c : cases) {
        // Level 1 gets two checkpoints, so completing one leaves a count of 1 and ignoring the
        // mover leaves 2. Every case rebuilds the scene, which keeps one result from affecting the
        // next.
        Build({Lv(), Lv(2, 0, 300, {})}, 1);
        Step();
        getter->inTruck = c.drivingTruck;
        Vector3 at = Checkpoint(1, 0)->transform().position();
        // Ten units away is well clear: the checkpoint reaches 2 units from its centre and the
        // mover half a unit, so they touch only within 2.5.
        GameObject* mover = Mover(c.tag, at + Vector3{10, 0, 0});
        Step();
        mover->transform().SetPosition(at);
        Step(3);
        EXPECT_EQ(Level().Checkpoints.size(), c.completes ? 1u : 2u) << c.tag << " truck=" << c.drivingTruck;
    }
}

TEST_F(MissionTriggersTest, ClosedCheckpointIgnoresWhatEnters) {
    Build({Lv(), Lv(1, 1, 300, {})}, 1);
    Step();
    // Sets the flag by hand, without an area volume; the following step lets the manager react by
    // closing the checkpoint.
    Level().ReachedMissionArea = true;
    Step();
    // An open checkpoint would make the rest of the test meaningless, so it stops here.
    ASSERT_FALSE(FirstCheckpointOpen());
    Vector3 at = Checkpoint(1, 0)->transform().position();
    GameObject* mover = Mover("Player", at + Vector3{10, 0, 0});
    Step();
    mover->transform().SetPosition(at);
    Step(3);
    EXPECT_EQ(Level().Checkpoints.size(), 1u);
}

TEST_F(MissionTriggersTest, EnteringAMissionAreaMarksTheCurrentLevelEachTime) {
    Build({Lv(), Lv(1, 1, 300, {})}, 1);
    // The area hangs under the current level's root, so it is active together with that level.
    GameObject* area = world.scene().CreateObject("Area", &Level().Level->transform());
    area->transform().SetPosition({-30, 0, 0});
    area->AddComponent<BoxCollider>(Vector3{4, 4, 4})->SetTrigger(true);
    area->AddComponent<ReachMissionArea>();
    GameObject* mover = Mover("Untagged", {-40, 0, 0});
    Step();
    for (int visit = 0; visit < 2; ++visit) {
        mover->transform().SetPosition({-30, 0, 0});
        Step(2);
        EXPECT_FALSE(FirstCheckpointOpen()) << "visit " << visit;
        mover->transform().SetPosition({-40, 0, 0});
        Step(2);
        // Undoes the effects of the visit by hand once the mover is outside. The second pass then
        // finds the checkpoint closed only if entering again has marked the level again.
        Level().ReachedMissionArea = false;
        Level().Checkpoints.front()->GetComponent<BoxCollider>()->SetEnabled(true);
    }
}

TEST_F(MissionTriggersTest, ShopShowsSellButtonInsideAndOpensPanelOnKeyL) {
    Build({Lv(), Lv(1, 1, 300, {})}, 1);
    br::Shop* shop = nullptr;
    Text *price = nullptr, *items = nullptr;
    GameObject* sellBtn = nullptr;
    Shop(&shop, &price, &items, &sellBtn);
    GameObject* mover = Mover("Untagged", {60, 0, 0});
    Step();
    EXPECT_EQ(price->text, "1500");
    EXPECT_EQ(items->text, "0");
    // Added after the shop has shown its count, so the last check can tell a count taken once from
    // one that is refreshed.
    inventory->items.push_back(Pickable(1, 0));

    TouchInput::Get().HoldKey("L", true);
    Step(2);
    EXPECT_FALSE(sellPanel->activeSelf());  // key L outside the shop does nothing
    // Released before going in, so that the panel can't open from a key still held and the button
    // is checked on its own first.
    TouchInput::Get().HoldKey("L", false);

    mover->transform().SetPosition({50, 0, 0});
    Step(2);
    EXPECT_TRUE(sellBtn->activeSelf());
    EXPECT_FALSE(sellPanel->activeSelf());
    TouchInput::Get().HoldKey("L", true);
    Step(2);
    EXPECT_TRUE(sellPanel->activeSelf());
    TouchInput::Get().HoldKey("L", false);

    // At x 60 the mover is outside again, as the shop's volume spans 48 to 52.
    mover->transform().SetPosition({60, 0, 0});
    Step(2);
    EXPECT_TRUE(sellBtn->activeSelf());  // the shop never hides it
    EXPECT_EQ(items->text, "0");         // counted once, at the start
}

}  // namespace
}  // namespace br::test
