/*
 * Checks a minimap as a pure calculation, without drawing: its centre follows a target in x and z,
 * and world points become map coordinates relative to that centre. MapPoint divides by viewRadius,
 * so 1 is the edge of the map, and turns the result by the heading when rotateWithTarget is set.
 */
#include <gtest/gtest.h>

#include "platform/packages/minimap/Minimap.h"
#include "support/HeadlessWorld.h"

using namespace br;

namespace {
struct Mover : Component {
    Vector3 step{};
    void OnFrame() override { transform().Translate(step); }
};
}  // namespace

TEST(Minimap, FollowsTheTargetsXAndZAndKeepsItsHeight) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene& s) {
        GameObject* player = s.CreateObject("Player");
        player->transform().SetPosition({1, 2, 3});
        // The y step is there to catch a map that copies height. After three frames the player is
        // at {4, 3.5, 0}, while the map's centre is {4, 100, 0}.
        player->AddComponent<Mover>()->step = {1, 0.5f, -1};
        s.CreateObject("Car")->transform().SetPosition({50, 0, 50});
        GameObject* map = s.CreateObject("Minimap");
        map->transform().SetPosition({0, 100, 0});
        map->AddComponent<Minimap>()->SetTarget(player);
    });
    auto* map = world.engine().FindObjectOfType<Minimap>();
    EXPECT_EQ(map->centre(), (Vector3{1, 100, 3})) << "setting the target moves the map at once";

    world.Frames(3);  // the target moves in frame steps; the map follows in the late step
    EXPECT_EQ(map->centre(), (Vector3{4, 100, 0}));

    GameObject* car = world.engine().FindByPath("Car");
    map->SetTarget(car);
    EXPECT_EQ(map->target(), car);
    EXPECT_EQ(map->centre(), (Vector3{50, 100, 50}));

    // target() must give null as soon as the object is destroyed, before another frame runs, so
    // that callers never get a dangling pointer.
    world.engine().DestroyNow(car);
    EXPECT_EQ(map->target(), nullptr);
    world.Frames(2);
    EXPECT_EQ(map->centre(), (Vector3{50, 100, 50})) << "a missing target leaves the map where it is";
}

TEST(Minimap, MapPointsAreRelativeToTheCentreAndTheHeading) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene& s) {
        GameObject* player = s.CreateObject("Player");
        player->transform().SetPosition({10, 0, 10});
        GameObject* map = s.CreateObject("Minimap");
        auto* m = map->AddComponent<Minimap>();
        m->viewRadius = 20;
        m->SetTarget(player);
    });
    auto* map = world.engine().FindObjectOfType<Minimap>();
    GameObject* player = map->target();
    const Vector3 ahead = player->transform().position() + Vector3{0, 0, 10};
    Vector2 p = map->MapPoint(ahead);
    EXPECT_NEAR(p.x, 0, 1e-5);
    // 10 units ahead over a radius of 20 gives 0.5, and +z points to the map's top.
    EXPECT_NEAR(p.y, 0.5f, 1e-5);
    EXPECT_TRUE(map->OnMap(ahead));
    // 21 units is just beyond the radius of 20.
    EXPECT_FALSE(map->OnMap(player->transform().position() + Vector3{21, 0, 0}));

    // Turning with a target that faces +x: what lies at +x is at the map's top.
    map->rotateWithTarget = true;
    player->transform().LookAt(player->transform().position() + Vector3{1, 0, 0});
    // Headings are in degrees, counted from +z towards +x, so a target facing +x has 90.
    EXPECT_NEAR(map->heading(), 90, 1e-3);
    p = map->MapPoint(player->transform().position() + Vector3{10, 0, 0});
    EXPECT_NEAR(p.x, 0, 1e-5);
    EXPECT_NEAR(p.y, 0.5f, 1e-5);
    // For a target facing +x, the right-hand side is -z; it must land at the map's right, again at
    // 10 / 20 = 0.5.
    p = map->MapPoint(player->transform().position() + Vector3{0, 0, -10});  // the target's right
    EXPECT_NEAR(p.x, 0.5f, 1e-5);
    EXPECT_NEAR(p.y, 0, 1e-5);
}
