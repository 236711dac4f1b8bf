// Objects, the transform hierarchy, template copies and finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Recorder.h"
#include "platform/core/KeptActive.h"
#include "platform/ui/Ui.h"
#include "support/HeadlessWorld.h"

using namespace br;
using br::test::AddRecorder;
using br::test::Count;
using br::test::Journal;
using br::test::Recorder;

namespace {
// The checks are EXPECT and not ASSERT, so one failing component still lets the other two be
// reported. The tolerance is absolute and per component, which leaves room for the rounding that
// rotations bring in.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

// Walks one object through its plain properties. It has no parent, so its own active flag alone
// decides whether it is active in the hierarchy.
TEST(Objects, NameTagLayerAndActiveFlag) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene&) {});
    GameObject* o = CreateObject("Truck");
    EXPECT_EQ(o->tag(), "Untagged");
    o->SetTag("Truck");
    EXPECT_TRUE(o->CompareTag("Truck"));
    // 31 is the highest layer accepted, which makes the next check start from the edge of the
    // range.
    o->SetLayer(31);
    EXPECT_EQ(o->layer(), 31);
    // -1 and 32 lie just outside the two ends of the range 0 to 31. A refused value leaves the
    // layer as it was and logs one error, hence three error lines below.
    for (int bad : {-1, 32, 1000}) o->SetLayer(bad);
    EXPECT_EQ(o->layer(), 31);
    EXPECT_EQ(world.LogLines(LogLevel::Error).size(), 3u);
    EXPECT_TRUE(o->activeSelf());
    o->SetActive(false);
    EXPECT_FALSE(o->activeInHierarchy());
}

TEST(Transform, WorldPlacementFollowsTheParentChain) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene&) {});
    GameObject* parent = CreateObject("parent");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetEulerAngles({0, 90, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    GameObject* child = CreateObject("child", &parent->transform());
    child->transform().SetLocalPosition({0, 0, 1});
    // Forward of the parent is +x after a 90 degree yaw; the child sits 2 units along it.
    ExpectNear(parent->transform().forward(), {1, 0, 0});
    // The local point (0, 0, 1) is scaled by 2 to (0, 0, 2), turned by the 90 degree yaw to (2, 0,
    // 0) and then moved by the parent's (10, 0, 0).
    ExpectNear(child->transform().position(), {12, 0, 0});
    ExpectNear(child->transform().lossyScale(), {2, 2, 2});
    child->transform().SetPosition({10, 4, 0});
    // The world offset from the parent is (0, 4, 0). The yaw does not touch y, and dividing by the
    // parent's scale of 2 gives a local y of 2.
    ExpectNear(child->transform().localPosition(), {0, 2, 0});
    // The same chain backwards: (12, 0, 0) minus the parent's position is (2, 0, 0), turned back
    // it is (0, 0, 2), and divided by the scale it is (0, 0, 1).
    ExpectNear(parent->transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
}

// The change stamp that lets systems skip what did not move: every change of a placement that
// moves an object (its own, any ancestor's, a new parent, even one stamped long ago) gives it a new
// stamp; a sibling's or a child's change, or none, leaves it as it was.
TEST(Transform, TheChangeStampMovesWithEveryPlacementThatMovesTheObject) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene&) {});
    GameObject* root = CreateObject("root");
    GameObject* older = CreateObject("older");  // stamped before everything below
    older->transform().SetPosition({0, 0, 5});
    GameObject* parent = CreateObject("parent", &root->transform());
    GameObject* self = CreateObject("self", &parent->transform());
    GameObject* sibling = CreateObject("sibling", &parent->transform());
    GameObject* child = CreateObject("child", &self->transform());
    Transform& t = self->transform();
    t.SetLocalPosition({1, 0, 0});
    // One step of the run: what is done, and whether the stamp of the object under test has to
    // differ afterwards. The text is printed when the expectation fails.
    struct Change {
        const char* what;
        std::function<void()> apply;
        bool moves;
    };
    // The steps run in this order on the same objects, and each starts from what the one before
    // left. The last three re-parentings need it: the object has to be away from its parent before
    // it can come back under it.
    const Change changes[] = {
        {"nothing", [] {}, false},
        {"own position",
         [&] {
             t.SetPosition({2, 0, 0});
         },
         true},
        {"own local rotation",
         [&] {
             t.SetLocalEulerAngles({0, 30, 0});
         },
         true},
        {"own scale",
         [&] {
             t.SetLocalScale({2, 2, 2});
         },
         true},
        {"parent moved",
         [&] {
             parent->transform().SetLocalPosition({0, 1, 0});
         },
         true},
        {"root turned", [&] { root->transform().SetRotation(Quaternion::Euler(0, 0, 10)); }, true},
        {"sibling moved",
         [&] {
             sibling->transform().SetPosition({9, 9, 9});
         },
         false},
        {"child moved",
         [&] {
             child->transform().SetLocalPosition({0, 3, 0});
         },
         false},
        {"under an older parent", [&] { t.SetParent(&older->transform()); }, true},
        {"to the scene's root", [&] { t.SetParent(nullptr); }, true},
        {"back under the parent", [&] { t.SetParent(&parent->transform(), false); }, true},
    };
    for (const Change& c : changes) {
        // Taken anew for each step, so a step is judged by its own effect and not by what earlier
        // steps did.
        const std::uint64_t before = t.changeStamp();
        c.apply();
        EXPECT_EQ(t.changeStamp() != before, c.moves) << c.what;
        // Two reads with no change between them must agree: reading a stamp may not itself hand
        // out a new one.
        EXPECT_EQ(t.changeStamp(), t.changeStamp()) << c.what;
    }
}

// The world placement is kept between reads; after any change up the chain a read gives exactly
// what the chain works out to afresh (the parent's placement applied to the local values).
TEST(Transform, AKeptWorldPlacementFollowsEveryChangeUpTheChain) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene&) {});
    GameObject* root = CreateObject("root");
    GameObject* other = CreateObject("other");
    other->transform().SetPositionAndRotation({-3, 1, 7}, Quaternion::Euler(10, 20, 30));
    GameObject* mid = CreateObject("mid", &root->transform());
    GameObject* leaf = CreateObject("leaf", &mid->transform());
    mid->transform().SetLocalPosition({0, 2, 1});
    leaf->transform().SetLocalPosition({1, 0, 0.5f});
    leaf->transform().SetLocalEulerAngles({0, 15, 0});
    // A full world placement as the reference computation gives it, held apart from anything a
    // Transform keeps.
    struct Pose {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    // The reference: it climbs to the topmost ancestor, whose local values are its world values,
    // and applies each parent's pose on the way back down. A local position is scaled first, then
    // rotated, then offset. It is a std::function because the lambda has to call itself by name.
    std::function<Pose(const Transform&)> afresh = [&](const Transform& t) -> Pose {
        if (!t.parent()) return {t.localPosition(), t.localRotation(), t.localScale()};
        const Pose p = afresh(*t.parent());
        return {p.position + p.rotation * Vector3::Scale(p.scale, t.localPosition()),
                p.rotation * t.localRotation(), Vector3::Scale(p.scale, t.localScale())};
    };
    // The order matters here too. "other moved" reaches the leaf only while the leaf is under it,
    // and the last move of root comes after mid has left, so that one must no longer reach the
    // leaf.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"nothing", [] {}},
        {"root moved",
         [&] {
             root->transform().SetPosition({5, 0, -2});
         }},
        {"root turned",
         [&] {
             root->transform().SetEulerAngles({0, 90, 0});
         }},
        {"root scaled",
         [&] {
             root->transform().SetLocalScale({2, 1, 3});
         }},
        {"mid turned",
         [&] {
             mid->transform().SetLocalEulerAngles({30, 0, 0});
         }},
        {"leaf moved in world",
         [&] {
             leaf->transform().SetPosition({1, 1, 1});
         }},
        {"leaf under another", [&] { leaf->transform().SetParent(&other->transform()); }},
        {"other moved",
         [&] {
             other->transform().SetLocalPosition({4, 4, 4});
         }},
        {"back, keeping local", [&] { leaf->transform().SetParent(&mid->transform(), false); }},
        {"mid to the scene's root", [&] { mid->transform().SetParent(nullptr); }},
        {"root moved after mid left",
         [&] {
             root->transform().SetPosition({50, 0, 0});
         }},
    };
    for (const auto& [what, apply] : changes) {
        (void)leaf->transform().position();  // a kept placement from before the change
        apply();
        const Transform& t = leaf->transform();
        // Worked out from local values after the change, so a placement kept from before it cannot
        // leak into the expected result.
        const Pose want = afresh(t);
        // Compared without a tolerance, so a stale value that is only slightly off still fails. It
        // also means that regrouping the float operations in afresh could round differently and
        // break the test.
        EXPECT_EQ(t.position(), want.position) << what;
        EXPECT_EQ(t.rotation(), want.rotation) << what;
        EXPECT_EQ(t.lossyScale(), want.scale) << what;
        // Transforming a point uses position, rotation and scale together. The three different
        // coordinates keep a mix-up of axes from cancelling out.
        EXPECT_EQ(t.TransformPoint({1, 2, 3}),
                  want.position + want.rotation * Vector3::Scale(want.scale, {1, 2, 3}))
            << what;
    }
}

// The chain stamp and the world placement are kept between reads and worked out again only when
// something up the chain changed. Under a long mixed run of moves and re-parentings, with reads of
// only some objects in between (so that others stay unread across many changes), every read
// still gives what the chain gives afresh: the stamp of the newest change of the object or an
// ancestor, and the placement worked out from the local values.
TEST(Transform, KeptStampsAndPlacementsStayExactUnderAnyOrderOfChangesAndReads) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene&) {});
    constexpr int kObjects = 9;
    std::vector<Transform*> all;
    // Parents have a lower index than their children, so the parent is already in the list when a
    // child is made: object 3, for example, looks up object 2.
    for (int i = 0; i < kObjects; ++i) {
        // A forest: 0 - 1 - 2 - 3, 4 - 5 and 4 - 6, 7 and 8 alone.
        static constexpr int kParent[kObjects] = {-1, 0, 1, 2, -1, 4, 4, -1, -1};
        Transform* parent = kParent[i] >= 0 ? all[static_cast<size_t>(kParent[i])] : nullptr;
        all.push_back(&CreateObject("o" + std::to_string(i), parent)->transform());
    }
    // Like the reference in the test above, but the parent's scale is read from lossyScale()
    // instead of being worked out, so the result holds position and rotation only.
    std::function<std::pair<Vector3, Quaternion>(const Transform&)> afresh = [&](const Transform& t) {
        if (!t.parent()) return std::pair{t.localPosition(), t.localRotation()};
        const auto [pp, pr] = afresh(*t.parent());
        const Vector3 ps = t.parent()->lossyScale();
        return std::pair{pp + pr * Vector3::Scale(ps, t.localPosition()), pr * t.localRotation()};
    };
    // The model of the stamps: expected[i] is what object i has to report at its next read,
    // however many steps later that comes.
    std::vector<std::uint64_t> expected;
    for (Transform* t : all) expected.push_back(t->changeStamp());
    // The highest stamp seen so far. Each real change has to go beyond it, whichever object it
    // concerns.
    std::uint64_t newest = *std::max_element(expected.begin(), expected.end());
    std::uint32_t seed = 12345;
    // A linear congruential generator with a fixed seed, so each run makes the same moves and a
    // failing step can be repeated. Unsigned overflow wraps by definition. The low bits of such a
    // generator repeat after short periods, so they are shifted out before the remainder is taken.
    // The result is 0 to n - 1, and n must not be 0.
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    for (int step = 0; step < 2000; ++step) {
        Transform& x = *all[next(kObjects)];
        // Stays true for the three setters, so setting a value that the object already holds is
        // expected to give a new stamp as well.
        bool changed = true;
        switch (next(4)) {
            case 0:
                x.SetLocalPosition({static_cast<float>(next(7)), 1, static_cast<float>(step % 5)});
                break;
            case 1:
                x.SetLocalEulerAngles({0, static_cast<float>(next(360)), 0});
                break;
            case 2:
                x.SetLocalScale({1, static_cast<float>(1 + next(3)), 1});
                break;
            default: {
                // One value more than there are objects: 0 to 8 pick an object and 9 picks the
                // scene's root. The pick may be x itself or something below it, which SetParent
                // has to refuse.
                const std::uint32_t pick = next(kObjects + 1);
                Transform* p = pick == kObjects ? nullptr : all[pick];
                // Read before the call, because afterwards x.parent() is already the new one.
                const Transform* before = x.parent();
                // The call stands left of the && so that it is made in every case. A refusal, or a
                // parent that is the same as before, counts as no change and leaves the expected
                // stamps alone.
                changed = x.SetParent(p, next(2) == 0) && p != before;
            }
        }
        if (changed) {
            // Any one of the moved subtree tells the new stamp; the rest stay unread for now.
            std::vector<size_t> moved;
            // This relies on IsChildOf(x) being true for x itself. For an object without children
            // the list would otherwise be empty, and next(0) would divide by zero.
            for (size_t i = 0; i < all.size(); ++i)
                if (all[i]->IsChildOf(x)) moved.push_back(i);
            // A random member is asked rather than x, so the new stamp may first be read at the
            // bottom of the subtree, past ancestors that have not been read since the change.
            const std::uint64_t stamp =
                all[moved[next(static_cast<std::uint32_t>(moved.size()))]]->changeStamp();
            // ASSERT ends the run at the first wrong step, as the model would carry the error into
            // the steps after it.
            ASSERT_GT(stamp, newest) << "step " << step;
            newest = stamp;
            // The whole subtree shares the stamp of this one change, because the newest change on
            // each member's chain is now that of x.
            for (size_t i : moved) expected[i] = stamp;
        }
        for (size_t i = 0; i < all.size(); ++i) {
            // About one object in three is read per step. The others keep whatever they held,
            // which builds up the long gaps between reads that this test is after.
            if (next(3) != 0) continue;
            const Transform& t = *all[i];
            ASSERT_EQ(t.changeStamp(), expected[i]) << "object " << i << ", step " << step;
            const auto [position, rotation] = afresh(t);
            ASSERT_EQ(t.position(), position) << "object " << i << ", step " << step;
            ASSERT_EQ(t.rotation(), rotation) << "object " << i << ", step " << step;
        }
    }
    // A last pass over all objects, which also catches those left unread since their last change.
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i]->changeStamp(), expected[i]) << "object " << i;
}

// The two ways to re-parent, told apart by the flag that is passed on to SetParent.
struct ReparentCase {
    const char* name;
    bool worldPositionStays;
    // Test names in CTest show the case, not its bytes.
    friend void PrintTo(const ReparentCase& c, std::ostream* os) { *os << c.name; }
};

// Needs no members: it only ties the parameter type to the suite so that TEST_P can use it.
class Reparent : public ::testing::TestWithParam<ReparentCase> {};

TEST_P(Reparent, KeepsTheWorldOrTheLocalPlacement) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene&) {});
    GameObject* car = CreateObject("car");
    car->transform().SetPosition({5, 0, 5});
    car->transform().SetEulerAngles({0, 180, 0});
    GameObject* player = CreateObject("player");
    player->transform().SetPosition({6, 1, 5});
    player->transform().SetEulerAngles({0, 90, 0});
    const Vector3 worldBefore = player->transform().position();
    const Vector3 forwardBefore = player->transform().forward();
    // The player has no parent yet, so this is the same as its world position, (6, 1, 5).
    const Vector3 localBefore = player->transform().localPosition();

    ASSERT_TRUE(player->transform().SetParent(&car->transform(), GetParam().worldPositionStays));
    if (GetParam().worldPositionStays) {
        ExpectNear(player->transform().position(), worldBefore);
        ExpectNear(player->transform().forward(), forwardBefore);
        // It travels with the car.
        car->transform().Translate({0, 0, 10});
        // The car faces -z after its 180 degree turn, so a move along its own forward would lower
        // z. The expected +10 shows that Translate moves along the world's axes here.
        ExpectNear(player->transform().position(), worldBefore + Vector3{0, 0, 10});
    } else {
        ExpectNear(player->transform().localPosition(), localBefore);
        // The unchanged local values now count from the car. The 180 degree turn makes (6, 1, 5)
        // into (-6, 1, -5), and the car's position brings that to (-1, 1, 0).
        ExpectNear(player->transform().position(), car->transform().TransformPoint(localBefore));
    }
    // And back out to the root, keeping the world placement.
    const Vector3 worldInCar = player->transform().position();
    // The flag is left out on purpose of both cases: the default keeps the world placement, so the
    // check is the same whichever way the player got into the car.
    ASSERT_TRUE(player->transform().SetParent(nullptr));
    ExpectNear(player->transform().position(), worldInCar);
    EXPECT_EQ(player->transform().parent(), nullptr);
    EXPECT_EQ(car->transform().childCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Reparent,
                         ::testing::Values(ReparentCase{"KeepWorld", true}, ReparentCase{"KeepLocal", false}),
                         [](const ::testing::TestParamInfo<ReparentCase>& tc) {
                             // Used as the suffix of the test's name, so a case name has to be
                             // unique and may hold only letters, digits and underscores.
                             return std::string(tc.param.name);
                         });

// Three refusals: a parent below the object, the object itself, and a parent in the persistent
// scene. Each returns false, logs one error and leaves the hierarchy as it was.
TEST(Transform, ReparentingRefusesCyclesAndOtherScenes) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene&) {});
    GameObject* a = CreateObject("a");
    GameObject* b = CreateObject("b", &a->transform());
    EXPECT_FALSE(a->transform().SetParent(&b->transform()));
    EXPECT_FALSE(a->transform().SetParent(&a->transform()));
    GameObject* kept = CreateObject("kept");
    DontDestroyOnLoad(kept);
    EXPECT_FALSE(b->transform().SetParent(&kept->transform()));
    EXPECT_EQ(b->transform().parent(), &a->transform());
    EXPECT_EQ(world.LogLines(LogLevel::Error).size(), 3u);
}

// The recorder sits on a grandchild-to-be, not on the object that is moved, so the change of
// activity has to travel down through the subtree.
TEST(Transform, ActiveInHierarchyFollowsReparenting) {
    Journal j;
    test::HeadlessWorld world;
    world.LoadWith([](Scene&) {});
    GameObject* hidden = CreateObject("hidden");
    hidden->SetActive(false);
    GameObject* shown = CreateObject("shown");
    GameObject* mover = CreateObject("mover");
    GameObject* moverChild = CreateObject("moverChild", &mover->transform());
    AddRecorder(moverChild, j, "mc");
    world.Frame();
    // Only the activity in the hierarchy changes. The mover's own flag stays true, which is why it
    // comes back by itself once it is under an active parent.
    mover->transform().SetParent(&hidden->transform());
    EXPECT_FALSE(mover->activeInHierarchy());
    EXPECT_FALSE(moverChild->activeInHierarchy());
    EXPECT_TRUE(mover->activeSelf());
    world.Frame();
    mover->transform().SetParent(&shown->transform());
    EXPECT_TRUE(moverChild->activeInHierarchy());
    world.Frame();
    // One switch off under the hidden parent. Enabled counts twice, at creation and on the return,
    // and of the three frames the middle one passes while inactive, which leaves two.
    EXPECT_EQ(Count(j, "mc:disabled"), 1);
    EXPECT_EQ(Count(j, "mc:enabled"), 2);
    EXPECT_EQ(Count(j, "mc:frame"), 2);
}

TEST(Transform, LookAtTurnsForwardTowardsTheTarget) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene&) {});
    Transform& eye = CreateObject("eye")->transform();
    eye.SetPosition({1, 1, 1});
    // Seen from (1, 1, 1) these are straight ahead, to the left, a slanted direction, and one
    // almost straight up, where forward and the up axis nearly coincide. The tolerance is wider
    // than the default.
    for (Vector3 target : {Vector3{1, 1, 5}, Vector3{-3, 1, 1}, Vector3{4, 5, -2}, Vector3{1, 9, 1.001f}}) {
        eye.LookAt(target);
        ExpectNear(eye.forward(), (target - eye.position()).normalized(), 1e-3f);
    }
    const Quaternion before = eye.rotation();
    eye.LookAt(eye.position());  // no direction: unchanged
    EXPECT_EQ(eye.rotation(), before);
}

TEST(Transform, FindsChildrenByNameAndPath) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene& s) {
        GameObject* canvas = s.CreateObject("Canvas");
        GameObject* menu = s.CreateObject("Menu", &canvas->transform());
        s.CreateObject("Play", &menu->transform());
        s.CreateObject("Quit", &menu->transform());
        menu->SetActive(false);
    });
    // The menu is inactive from here on, so the lookups below pass through an inactive object.
    Transform& canvas = world.engine().FindByPath("Canvas")->transform();
    EXPECT_EQ(canvas.Find("Menu")->gameObject().name, "Menu");
    EXPECT_EQ(canvas.Find("Menu/Quit")->gameObject().name, "Quit");  // inactive objects too
    EXPECT_EQ(canvas.Find("Quit"), nullptr);                         // only direct children by name
    EXPECT_EQ(canvas.Find("Menu/Nope"), nullptr);
    // Play was made before Quit, so it is the first sibling. The path is followed from the scene's
    // root.
    EXPECT_EQ(world.engine().FindByPath("Canvas/Menu/Play")->transform().GetSiblingIndex(), 0);
    EXPECT_EQ(world.engine().FindByPath("Nope/Menu"), nullptr);
}

// Two ways to be left out: wp1 is switched off itself, while wpUnderOff has its own flag on but an
// inactive parent.
TEST(Finds, ActiveObjectsByTagInTheActiveThenThePersistentScene) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene& s) {
        for (int i = 0; i < 3; ++i) s.CreateObject("wp" + std::to_string(i))->SetTag("waypoint");
        s.FindByPath("wp1")->SetActive(false);
        GameObject* parentOff = s.CreateObject("off");
        s.CreateObject("wpUnderOff", &parentOff->transform())->SetTag("waypoint");
        parentOff->SetActive(false);
    });
    GameObject* kept = CreateObject("wpKept");
    kept->SetTag("waypoint");
    DontDestroyOnLoad(kept);
    std::vector<std::string> names;
    for (GameObject* g : world.engine().FindObjectsWithTag("waypoint")) names.push_back(g->name);
    // Objects of the active scene come first, in the order they were made, followed by those of
    // the persistent scene. The single find below gives the first of the same order.
    EXPECT_EQ(names, (std::vector<std::string>{"wp0", "wp2", "wpKept"}));
    EXPECT_EQ(world.engine().FindWithTag("waypoint")->name, "wp0");
    EXPECT_EQ(world.engine().FindWithTag("nothing"), nullptr);
}

// The same find asked again after each kind of change still gives what a fresh look at every
// object gives: a kept answer must go with any change of what it depends on.
TEST(Finds, ObjectsByTagFollowEveryChangeOfObjectsTagsAndActivity) {
    test::HeadlessWorld world;
    GameObject *a = nullptr, *parent = nullptr;
    world.LoadWith([&](Scene& s) {
        a = s.CreateObject("a");
        a->SetTag("waypoint");
        parent = s.CreateObject("parent");
    });
    // The reference looks at each object with nothing kept, in the order a find has to give: the
    // active scene, then the persistent one. The results are compared as lists, so a wrong order
    // fails too.
    auto fresh = [&] {
        std::vector<std::string> names;
        for (Scene* s : {&world.engine().activeScene(), &world.engine().persistentScene()})
            for (auto& o : s->objects())
                if (o->activeInHierarchy() && o->tag() == "waypoint") names.push_back(o->name);
        return names;
    };
    auto found = [&] {
        std::vector<std::string> names;
        for (GameObject* g : world.engine().FindObjectsWithTag("waypoint")) names.push_back(g->name);
        return names;
    };
    // Still null while the list of changes is built. The object is made by an early step and
    // looked up by a later one, which works because the lambdas capture this variable by
    // reference.
    GameObject* b = nullptr;
    // The steps depend on one another: b has to exist before it moves, and a is destroyed only
    // after the last step that uses it.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"nothing", [] {}},
        {"a new object with the tag", [&] { CreateObject("b")->SetTag("waypoint"); }},
        {"another find in between", [&] { (void)world.engine().FindObjectsWithTag("Player"); }},
        {"a child of the parent gets the tag",
         [&] { CreateObject("child", &parent->transform())->SetTag("waypoint"); }},
        {"the parent goes inactive", [&] { parent->SetActive(false); }},
        {"the parent comes back", [&] { parent->SetActive(true); }},
        {"a loses the tag", [&] { a->SetTag("Untagged"); }},
        {"a gets it back", [&] { a->SetTag("waypoint"); }},
        {"b moves to the persistent scene",
         [&] {
             b = world.engine().FindByPath("b");
             DontDestroyOnLoad(b);
         }},
        {"a is destroyed", [&] { world.engine().DestroyNow(a); }},
        {"a frame", [&] { world.Frame(); }},
    };
    for (const auto& [what, change] : changes) {
        (void)found();  // kept from before the change, if at all
        change();
        // Both sides are asked after the change, so a list kept by the find() before it has to be
        // dropped or brought up to date.
        EXPECT_EQ(found(), fresh()) << what;
    }
}

TEST(Finds, ButtonsDepthFirstInSiblingOrderAndTheFirstActiveText) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene& s) {
        GameObject* panel = s.CreateObject("Panel");
        GameObject* a = s.CreateObject("A", &panel->transform());
        a->AddComponent<Button>();
        GameObject* a1 = s.CreateObject("A1", &a->transform());
        a1->AddComponent<Button>();
        GameObject* b = s.CreateObject("B", &panel->transform());
        b->AddComponent<Button>();
        b->SetActive(false);
        s.CreateObject("C", &panel->transform())->AddComponent<Button>();

        GameObject* label = s.CreateObject("Label", &a->transform());
        label->SetActive(false);
        label->AddComponent<Text>()->text = "hidden";
        s.CreateObject("Caption", &a1->transform())->AddComponent<Text>()->text = "shown";
    });
    GameObject* panel = world.engine().FindByPath("Panel");
    std::vector<std::string> order;
    for (Button* b : Ui::ButtonsUnder(*panel)) order.push_back(b->name());
    // A1 comes before B because A's whole subtree is visited before A's next sibling. B is listed
    // although it is inactive.
    EXPECT_EQ(order, (std::vector<std::string>{"A", "A1", "B", "C"}));
    // Caption sits under A1, which comes before Label among A's children, and Label is inactive,
    // so both the depth-first order and the rule of active texts lead to Caption.
    Text* first = Ui::FirstText(*panel);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text, "shown");
}

// --- template copies -------------------------------------------------------------------------

namespace {
struct Payload : Component {
    int value = 0;
    Ref<GameObject> target;
    // Copied like the other fields, so a copy starts with the template's 1 and reaches 2 through
    // its own OnCreate().
    int creations = 0;
    void OnCreate() override { ++creations; }
};
}  // namespace

TEST(Instantiate, CopiesTheTreeComponentsAndStateUnderANewParent) {
    Journal j;
    test::HeadlessWorld world;
    world.LoadWith([](Scene&) {});
    GameObject* target = CreateObject("target");
    GameObject* tmpl = CreateObject("Coin");
    tmpl->SetTag("Pickable");
    tmpl->SetLayer(8);
    tmpl->transform().SetLocalPosition({1, 2, 3});
    auto* p = tmpl->AddComponent<Payload>();
    p->value = 42;
    p->target = target;
    GameObject* part = CreateObject("Part", &tmpl->transform());
    AddRecorder(part, j, "part");
    GameObject* holder = CreateObject("holder");
    holder->transform().SetPosition({100, 0, 0});
    // Drops what the template's own recorder wrote, so that the journal below holds the copy's
    // events alone.
    j.clear();

    GameObject* copy = world.scene().Instantiate(*tmpl, &holder->transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, tmpl);
    EXPECT_EQ(copy->name, "Coin");
    EXPECT_EQ(copy->tag(), "Pickable");
    EXPECT_EQ(copy->layer(), 8);
    EXPECT_EQ(copy->transform().parent(), &holder->transform());
    // The template's local position (1, 2, 3) is kept and now counts from the holder at x = 100.
    ExpectNear(copy->transform().position(), {101, 2, 3});
    auto* cp = copy->GetComponent<Payload>();
    ASSERT_NE(cp, nullptr);
    EXPECT_NE(cp, p);
    EXPECT_EQ(cp->value, 42);
    EXPECT_EQ(cp->target.get(), target);  // references still point where the template's did
    EXPECT_EQ(cp->creations, 2);          // copied count, plus its own creation
    ASSERT_EQ(copy->transform().childCount(), 1);
    // The copied recorder writes to the same journal under the same label. Creation is told before
    // enabling.
    EXPECT_EQ(j, (Journal{"part:create", "part:enabled"}));
    // The copy lives on its own.
    world.engine().DestroyNow(tmpl);
    EXPECT_TRUE(copy->alive());
    world.Frame();
    // The template went before any frame had run, so its part had not started, and the one start
    // is the copy's.
    EXPECT_EQ(Count(j, "part:start"), 1);
}

TEST(Instantiate, InactiveTemplateGivesAnInactiveCopyThatStartsWhenActivated) {
    Journal j;
    test::HeadlessWorld world;
    world.LoadWith([](Scene&) {});
    GameObject* tmpl = CreateObject("Enemy");
    AddRecorder(tmpl, j, "t");
    GameObject* inner = CreateObject("Inner", &tmpl->transform());
    AddRecorder(inner, j, "inner");
    tmpl->SetActive(false);
    j.clear();
    GameObject* copy = world.scene().Instantiate(*tmpl);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_FALSE(copy->activeInHierarchy());
    GameObject* copyInner = &copy->transform().GetChild(0)->gameObject();
    // The child's own flag is copied as it was. Only the inactive root above it holds it back, so
    // activating the root is enough to start both.
    EXPECT_TRUE(copyInner->activeSelf());
    EXPECT_FALSE(copyInner->activeInHierarchy());
    // Both are created, parent first, but there is no "enabled" entry since neither is active in
    // the hierarchy.
    EXPECT_EQ(j, (Journal{"t:create", "inner:create"}));
    world.Frame();
    EXPECT_EQ(Count(j, "t:start"), 0);
    copy->SetActive(true);
    world.Frame();
    EXPECT_EQ(Count(j, "t:start"), 1);
    EXPECT_EQ(Count(j, "inner:start"), 1);
    EXPECT_FALSE(tmpl->activeSelf());
}

// The copy becomes a child of the very tree being copied. The template ends with two children, the
// original and the copy, while the copy must have only one: a walk that met the new object would
// copy it into itself.
TEST(Instantiate, UnderItsOwnTemplateCopiesOnlyTheOriginalChildren) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene&) {});
    GameObject* tmpl = CreateObject("T");
    CreateObject("child", &tmpl->transform());
    GameObject* copy = world.scene().Instantiate(*tmpl, &tmpl->transform());
    EXPECT_EQ(tmpl->transform().childCount(), 2);
    EXPECT_EQ(copy->transform().childCount(), 1);
}

// Set() is asked again and again for a state, and each step here makes the last answer out of date
// in another way. A shortcut that compares only the requested value would miss them.
TEST(KeptActive, SetsTheFlagAgainWheneverAnyoneMayHaveChangedIt) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene&) {});
    GameObject* closed = CreateObject("closed");
    closed->SetActive(false);
    GameObject* a = CreateObject("a", &closed->transform());  // its activity never changes
    GameObject* b = CreateObject("b");
    b->SetActive(false);
    Ref<GameObject> handle = a;
    KeptActive kept;
    kept.Set(handle, false);
    EXPECT_FALSE(a->activeSelf());
    // Someone else turns it on where its activity stays (under an inactive parent).
    a->SetActive(true);
    // The closed parent keeps the object inactive in the hierarchy before and after the change, so
    // only its own flag tells that somebody turned it on.
    kept.Set(handle, false);
    EXPECT_FALSE(a->activeSelf());
    // Asking for the other state.
    kept.Set(handle, true);
    EXPECT_TRUE(a->activeSelf());
    // The handle is set to another object.
    handle = b;
    // The requested value is the same as in the call before, and only the object behind the handle
    // differs.
    kept.Set(handle, true);
    EXPECT_TRUE(b->activeSelf());
    // An object gone reads as missing; a new one at the handle is set.
    world.engine().DestroyNow(b);
    // The handle still refers to the destroyed object, and the call has to get by without one.
    kept.Set(handle, true);
    GameObject* c = CreateObject("c");
    c->SetActive(false);
    handle = c;
    // True is requested once more, and the missing object in between must not make this look
    // already done.
    kept.Set(handle, true);
    EXPECT_TRUE(c->activeSelf());
}

TEST(KeptActive, KeepsNothingThatACallbackUndid) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene&) {});
    GameObject* g = CreateObject("stubborn");
    // Turns its object off again from inside the activation, so SetActive(true) returns with the
    // object inactive.
    struct StaysOff : Component {
        int enabled = 0;
        void OnEnabled() override {
            if (++enabled > 1) gameObject().SetActive(false);  // the first is its creation
        }
    };
    auto* c = g->AddComponent<StaysOff>();
    g->SetActive(false);
    KeptActive kept;
    const Ref<GameObject> handle = g;
    kept.Set(handle, true);
    // The request was carried out and undone within one call, so true must not be remembered as
    // the state reached.
    EXPECT_FALSE(g->activeSelf());
    kept.Set(handle, true);
    EXPECT_EQ(c->enabled, 3);  // asked again: the object was not left as asked
}
