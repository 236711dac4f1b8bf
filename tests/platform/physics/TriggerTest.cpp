// Trigger enter, stay and exit, and contacts, as bodies move through the world.
#include "PhysicsTestKit.h"

using namespace br;
using namespace br::test;

namespace {

// The events of one recorder id, in order, without the id.
Journal Events(const Journal& j, const std::string& id) {
    Journal out;
    for (auto& l : j)
        if (l.rfind(id + ":", 0) == 0) out.push_back(l.substr(id.size() + 1));
    return out;
}

}  // namespace

TEST_F(PhysicsTest, KinematicBodyWalksIntoStandsInAndLeavesATrigger) {
    GameObject* zone = Box("Zone", {0, 1, 0}, {2, 2, 2}, true);
    Record(zone, "zone");
    GameObject* walker = Make("Walker", {-3, 1, 0});
    walker->AddComponent<SphereCollider>(0.25f);
    Body(walker, true);

    // One step per frame; the walker moves 0.5 per step and is inside from x = -1.25 to 1.25.
    std::vector<std::string> perStep;
    for (int step = 0; step < 14; ++step) {
        journal.clear();
        walker->transform().SetPosition({-3.0f + 0.5f * static_cast<float>(step), 1, 0});
        world.Frame();
        std::string s;
        for (auto& l : Events(journal, "zone")) s += l + " ";
        perStep.push_back(s);
    }
    // Positions per step: -3, -2.5, -2, -1.5, -1 (in), -0.5, 0, 0.5, 1 (in), 1.5 (out), ...
    std::vector<std::string> expected(14, "");
    expected[4] = "enter:Walker ";
    for (int s = 5; s <= 8; ++s) expected[static_cast<size_t>(s)] = "stay:Walker ";
    expected[9] = "exit:Walker ";
    EXPECT_EQ(perStep, expected);
}

TEST_F(PhysicsTest, BothSidesHearEnterStayExitInThatOrder) {
    GameObject* zone = Box("Zone", {0, 1, 0}, {2, 2, 2}, true);
    Record(zone, "zone");
    GameObject* walker = Make("Walker", {-3, 1, 0});
    walker->AddComponent<SphereCollider>(0.25f);
    Body(walker, true);
    Record(walker, "walker");
    for (int step = 0; step < 12; ++step) {
        walker->transform().SetPosition({-3.0f + 0.5f * static_cast<float>(step), 1, 0});
        world.Frame();
    }
    Journal expectedZone{"enter:Walker", "stay:Walker", "stay:Walker",
                         "stay:Walker",  "stay:Walker", "exit:Walker"};
    Journal expectedWalker{"enter:Zone", "stay:Zone", "stay:Zone", "stay:Zone", "stay:Zone", "exit:Zone"};
    EXPECT_EQ(Events(journal, "zone"), expectedZone);
    EXPECT_EQ(Events(journal, "walker"), expectedWalker);
}

TEST_F(PhysicsTest, ABodyRestingInsideATriggerStaysEveryStepAfterItFallsAsleep) {
    Ground();
    GameObject* zone = Box("Zone", {0, 1, 0}, {3, 2, 3}, true);
    Record(zone, "zone");
    GameObject* crate = Box("Crate", {0, 3, 0}, {0.5f, 0.5f, 0.5f});
    Rigidbody* rb = Body(crate);
    Steps(250);  // five seconds: it falls in, lands and goes to sleep
    EXPECT_TRUE(rb->IsSleeping());
    Journal z = Events(journal, "zone");
    ASSERT_FALSE(z.empty());
    EXPECT_EQ(z.front(), "enter:Crate");
    EXPECT_EQ(Count(z, "enter:Crate"), 1);
    EXPECT_EQ(Count(z, "exit:Crate"), 0);
    journal.clear();
    Steps(10);
    EXPECT_EQ(Events(journal, "zone"), Journal(10, "stay:Crate"));
}

// The world works out the boxes of its static colliders only when it places them: moved by their
// transforms, a trigger and a solid are found where they went (and no longer where they were),
// also by a body that sleeps.
TEST_F(PhysicsTest, AStaticTriggerOrSolidMovedByItsTransformActsWhereItWent) {
    Ground();
    GameObject* crate = Box("Crate", {6, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
    Rigidbody* rb = Body(crate);
    GameObject* zone = Box("Zone", {0, 1, 0}, {2, 2, 2}, true);
    Record(zone, "zone");
    GameObject* wall = Box("Wall", {0, 1, 5}, {2, 2, 0.5f});
    Steps(250);
    ASSERT_TRUE(rb->IsSleeping());
    ASSERT_TRUE(journal.empty());

    zone->transform().SetPosition({6, 1, 0});
    Steps(2);
    EXPECT_EQ(Events(journal, "zone"), (Journal{"enter:Crate", "stay:Crate"}));
    journal.clear();
    zone->transform().SetPosition({-6, 1, 0});
    Steps(1);
    EXPECT_EQ(Events(journal, "zone"), Journal{"exit:Crate"});

    RaycastHit hit;
    wall->transform().SetPosition({0, 1, -5});
    Steps(1);
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 10));
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, -1}, hit, 10));
    EXPECT_EQ(hit.collider->gameObject().name, "Wall");
    EXPECT_NEAR(hit.distance, 4.75f, 1e-3f);
}

TEST_F(PhysicsTest, AClosedTriggerDetectsNothingAndOpeningItMakesABodyInsideEnterAnew) {
    GameObject* zone = Box("Zone", {0, 1, 0}, {2, 2, 2}, true);
    auto* gate = zone->GetComponent<BoxCollider>();
    Record(zone, "zone");
    GameObject* walker = Make("Walker", {0, 1, 0});
    walker->AddComponent<SphereCollider>(0.25f);
    Body(walker, true);

    gate->SetEnabled(false);
    Steps(5);
    EXPECT_TRUE(journal.empty());

    gate->SetEnabled(true);
    Steps(3);
    EXPECT_EQ(Events(journal, "zone"), (Journal{"enter:Walker", "stay:Walker", "stay:Walker"}));

    // Closing it while the body is inside ends the pair without an exit; opening it again in the
    // same physics step (as a mission manager does) still counts as a new entry.
    journal.clear();
    gate->SetEnabled(false);
    Steps(2);
    EXPECT_TRUE(journal.empty());
    struct Toggle : Component {
        BoxCollider* gate;
        void OnPhysicsStep() override {
            gate->SetEnabled(false);
            gate->SetEnabled(true);
        }
    };
    gate->SetEnabled(true);
    Steps(2);
    journal.clear();
    auto* toggle = zone->AddComponent<Toggle>();
    toggle->gate = gate;
    Steps(2);
    EXPECT_EQ(Events(journal, "zone"), (Journal{"enter:Walker", "enter:Walker"}));
}

TEST_F(PhysicsTest, InactiveObjectsTakeNoPart) {
    GameObject* zone = Box("Zone", {0, 1, 0}, {2, 2, 2}, true);
    Record(zone, "zone");
    GameObject* walker = Make("Walker", {0, 1, 0});
    walker->AddComponent<SphereCollider>(0.25f);
    Body(walker, true);
    walker->SetActive(false);
    Steps(3);
    EXPECT_TRUE(journal.empty());
    walker->SetActive(true);
    Steps(1);
    EXPECT_EQ(Events(journal, "zone"), (Journal{"enter:Walker"}));
    journal.clear();
    zone->SetActive(false);
    Steps(2);
    EXPECT_TRUE(journal.empty());
}

TEST_F(PhysicsTest, StaticCollidersNeverTriggerEachOther) {
    GameObject* zone = Box("Zone", {0, 1, 0}, {2, 2, 2}, true);
    Record(zone, "zone");
    GameObject* wall = Box("Wall", {0.5f, 1, 0}, {1, 1, 1});
    Record(wall, "wall");
    GameObject* otherZone = Box("OtherZone", {-0.5f, 1, 0}, {1, 1, 1}, true);
    Record(otherZone, "other");
    // A kinematic solid resting in a static solid touches nothing either.
    GameObject* block = Box("Block", {10, 1, 0}, {2, 2, 2});
    Record(block, "block");
    GameObject* slab = Box("Slab", {10, 1.2f, 0}, {0.5f, 0.5f, 0.5f});
    Body(slab, true);
    Record(slab, "slab");
    Steps(5);
    for (auto& l : journal) ADD_FAILURE() << l;
    EXPECT_TRUE(Events(journal, "zone").empty());
}

TEST_F(PhysicsTest, ContactIsReportedInEveryStepInWhichABodyTouchesSomething) {
    GameObject* ground = Ground();
    Record(ground, "ground")->recordContact = true;
    GameObject* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    Body(crate);
    auto* rec = Record(crate, "crate");
    Steps(200);  // long enough to fall asleep on the ground
    journal.clear();
    rec->contacts.clear();
    Steps(20);
    EXPECT_EQ(Count(journal, "crate:contact:Ground"), 20);
    EXPECT_EQ(Count(journal, "ground:contact:Crate"), 20);
    ASSERT_FALSE(rec->contacts.empty());
    const Collision& c = rec->contacts.back();
    EXPECT_EQ(c.collider, ground->GetComponent<Collider>());
    EXPECT_EQ(c.thisCollider, crate->GetComponent<Collider>());
    EXPECT_NEAR(c.normal.y, 1.0f, 1e-3f);  // from the ground towards the crate
    EXPECT_EQ(c.rigidbody(), nullptr);
    EXPECT_GE(c.contactCount, 1);

    // Lifted off the ground, the contacts stop.
    crate->transform().SetPosition({0, 5, 0});
    crate->GetComponent<Rigidbody>()->useGravity = false;
    crate->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
    Steps(2);
    journal.clear();
    Steps(5);
    EXPECT_TRUE(journal.empty());
}

TEST_F(PhysicsTest, CollidersOfAChildObjectBelongToTheBodyAndKeepTheirTags) {
    GameObject* zone = Box("Checkpoint", {0, 1, 0}, {2, 2, 2}, true);
    Record(zone, "zone");
    GameObject* car = Make("Car", {-4, 1, 0});
    Rigidbody* rb = Body(car, true);
    GameObject* front = Make("Front", {0.5f, 0, 0}, &car->transform());
    front->SetTag("Player");
    front->AddComponent<BoxCollider>(Vector3{0.5f, 0.5f, 0.5f});
    GameObject* back = Make("Back", {-0.5f, 0, 0}, &car->transform());
    back->SetTag("Player");
    back->AddComponent<BoxCollider>(Vector3{0.5f, 0.5f, 0.5f});
    Record(car, "car");
    std::vector<std::string> tags;
    zone->GetComponent<CallbackRecorder>()->onEnter = [&](CallbackRecorder&, Collider& other) {
        tags.push_back(other.tag());
        EXPECT_EQ(other.attachedRigidbody(), rb);
    };

    for (int step = 0; step < 8; ++step) {
        car->transform().SetPosition({-4.0f + 0.5f * static_cast<float>(step), 1, 0});
        world.Frame();
    }
    // The front part enters first, then the back part; the body's object hears both.
    EXPECT_EQ(tags, (std::vector<std::string>{"Player", "Player"}));
    Journal z = Events(journal, "zone");
    ASSERT_GE(z.size(), 2u);
    EXPECT_EQ(z[0], "enter:Front");
    EXPECT_EQ(Count(Events(journal, "car"), "enter:Checkpoint"), 2);
}

TEST_F(PhysicsTest, ACallbackMayDestroyItsOwnObjectOrDisableTheOtherCollider) {
    GameObject* checkpoint = Box("Checkpoint", {0, 1, 0}, {2, 2, 2}, true);
    auto* rec = Record(checkpoint, "checkpoint");
    rec->onEnter = [](CallbackRecorder& self, Collider&) { Destroy(&self.gameObject()); };
    GameObject* car = Make("Car", {0, 1, 0});
    Body(car, true);
    Make("A", {0.3f, 0, 0}, &car->transform())->AddComponent<SphereCollider>(0.2f);
    Make("B", {-0.3f, 0, 0}, &car->transform())->AddComponent<SphereCollider>(0.2f);
    Ref<GameObject> cp(checkpoint);
    Steps(1);
    EXPECT_TRUE(cp.missing());
    // Both parts entered within the step; the destruction waited for the step's end.
    EXPECT_EQ(Count(journal, "checkpoint:enter:A") + Count(journal, "checkpoint:enter:B"), 2);
    Steps(3);  // nothing dangles

    // A callback that disables the other collider stops that pair's calls at once: whichever
    // side hears first, the other side hears nothing.
    journal.clear();
    GameObject* zone = Box("Zone", {5, 1, 0}, {2, 2, 2}, true);
    GameObject* walker = Make("Walker", {5, 1, 0});
    walker->AddComponent<SphereCollider>(0.25f);
    Body(walker, true);
    auto disableOther = [](CallbackRecorder&, Collider& other) { other.SetEnabled(false); };
    Record(zone, "zone")->onEnter = disableOther;
    Record(walker, "walker")->onEnter = disableOther;
    Steps(3);
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(PhysicsTest, ATriggerCarriedByABodyMovesWithItAndSensesStaticColliders) {
    Ground();
    GameObject* wall = Box("Wall", {5, 1, 0}, {1, 2, 4});
    Record(wall, "wall");
    GameObject* runner = Make("Runner", {0, 1, 0});
    runner->AddComponent<SphereCollider>(0.4f);
    Rigidbody* rb = Body(runner);
    rb->useGravity = false;
    GameObject* sensor = Make("Sensor", {1.5f, 0, 0}, &runner->transform());
    sensor->AddComponent<SphereCollider>(0.5f)->SetTrigger(true);
    Record(sensor, "sensor");
    Steps(2);
    EXPECT_TRUE(journal.empty());
    rb->SetVelocity({2, 0, 0});
    // The sensor's front reaches the wall's face (x = 4.5) when the runner is at x = 2.5.
    ASSERT_TRUE(world.RunUntil([&] { return Count(journal, "sensor:enter:Wall") == 1; }, 3.0f));
    EXPECT_NEAR(runner->transform().position().x, 2.5f, 0.1f);
    EXPECT_EQ(Count(journal, "wall:enter:Sensor"), 1);
    // Its own body's collider never counts.
    EXPECT_EQ(Count(journal, "sensor:enter:Runner"), 0);
    rb->SetVelocity({-2, 0, 0});
    ASSERT_TRUE(world.RunUntil([&] { return Count(journal, "sensor:exit:Wall") == 1; }, 3.0f));
}

// A walker's capsule in a trigger box: entering across a face, staying wholly inside, and leaving
// each give their callbacks once a step, as for any other shape.
TEST_F(PhysicsTest, ACapsuleWalkingThroughATriggerBoxEntersStaysAndLeaves) {
    Ground();
    GameObject* volume = Box("Volume", {0, 1.5f, 0}, {4, 3, 4}, true);
    Record(volume, "volume");
    GameObject* g = Make("Walker", {-4, 1.0f, 0});
    g->AddComponent<CapsuleCollider>(0.3f, 2.0f);
    Rigidbody* rb = Body(g, false, 70);
    rb->constraints = RigidbodyConstraints::FreezeRotation;
    Steps(10);
    EXPECT_TRUE(journal.empty());
    rb->SetVelocity({4, 0, 0});
    ASSERT_TRUE(world.RunUntil([&] { return Count(journal, "volume:enter:Walker") == 1; }, 2.0f));
    rb->SetVelocity({0, 0, 0});
    g->transform().SetPosition({0, 1.0f, 0});  // wholly inside
    journal.clear();
    Steps(5);
    EXPECT_EQ(Count(journal, "volume:stay:Walker"), 5);
    EXPECT_EQ(Count(journal, "volume:exit:Walker"), 0);
    g->transform().SetPosition({6, 1.0f, 0});
    Steps(2);
    EXPECT_EQ(Count(journal, "volume:exit:Walker"), 1);
}

namespace {
// Listeners of one callback each: the events reach every component whose type overrides the
// callback, its own or a base's, whatever else sits on the object.
struct EnterOnly : Component {
    Journal* j = nullptr;
    void OnTriggerEnter(Collider& other) override { j->push_back("enter:" + other.gameObject().name); }
};
struct StayOnly : Component {
    Journal* j = nullptr;
    void OnTriggerStay(Collider& other) override { j->push_back("stay:" + other.gameObject().name); }
};
struct ExitOnly : Component {
    Journal* j = nullptr;
    void OnTriggerExit(Collider& other) override { j->push_back("exit:" + other.gameObject().name); }
};
struct ExitOnlyToo : ExitOnly {};
struct ContactOnly : Component {
    Journal* j = nullptr;
    void OnContact(const Collision& c) override { j->push_back("contact:" + c.collider->gameObject().name); }
};
struct NoListener : Component {
    void OnFrame() override {}
};
}  // namespace

TEST_F(PhysicsTest, EachCallbackReachesTheComponentsThatListenForItAndOnlyThose) {
    GameObject* zone = Box("Zone", {0, 1, 0}, {2, 2, 2}, true);
    Journal enter, stay, exit, exitToo, contact;
    zone->AddComponent<NoListener>();
    Record(zone, "zone");  // hears everything: what each listener must match
    zone->AddComponent<EnterOnly>()->j = &enter;
    zone->AddComponent<StayOnly>()->j = &stay;
    zone->AddComponent<ExitOnly>()->j = &exit;
    zone->AddComponent<ExitOnlyToo>()->j = &exitToo;
    GameObject* walker = Make("Walker", {-3, 0.5f, 0});
    walker->AddComponent<SphereCollider>(0.25f);
    Body(walker, true);
    GameObject* ground = Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    (void)ground;
    GameObject* ball = Make("Ball", {5, 0.2f, 0});
    ball->AddComponent<SphereCollider>(0.25f);
    Body(ball, false);
    ball->AddComponent<NoListener>();
    ball->AddComponent<ContactOnly>()->j = &contact;
    Record(ball, "ball");
    for (int step = 0; step < 12; ++step) {
        walker->transform().SetPosition({-3.0f + 0.5f * static_cast<float>(step), 0.5f, 0});
        world.Frame();
    }
    auto only = [](const Journal& all, const std::string& kind) {
        Journal out;
        for (const std::string& l : all)
            if (l.rfind(kind + ":", 0) == 0) out.push_back(l);
        return out;
    };
    const Journal zoneHeard = Events(journal, "zone"), ballHeard = Events(journal, "ball");
    ASSERT_EQ(only(zoneHeard, "enter"), (Journal{"enter:Walker"}));
    ASSERT_EQ(only(zoneHeard, "exit"), (Journal{"exit:Walker"}));
    ASSERT_FALSE(only(zoneHeard, "stay").empty());
    ASSERT_FALSE(only(ballHeard, "contact").empty()) << "the resting ball touches the ground";
    EXPECT_EQ(enter, only(zoneHeard, "enter"));
    EXPECT_EQ(stay, only(zoneHeard, "stay"));
    EXPECT_EQ(exit, only(zoneHeard, "exit"));
    EXPECT_EQ(exitToo, exit) << "an override inherited from a base listens too";
    EXPECT_EQ(contact, only(ballHeard, "contact"));
}
