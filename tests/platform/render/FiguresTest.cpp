/*
 * Builds people, hens, vehicles and buildings out of plain objects in a headless world, then
 * checks the object trees that result: which named parts exist, where they stand and how far they
 * reach. Every test creates its roots inside the LoadWith callback, keeps raw pointers to them and
 * inspects them once loading has returned. Those pointers are used only while the test's world is
 * in scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/anim/Animator.h"
#include "platform/render/BuildingModels.h"
#include "platform/render/Figures.h"
#include "support/HeadlessWorld.h"

using namespace br;

TEST(Figures, FiguresHaveTheirPosedPartsAndVehiclesTheirWheels) {
    test::HeadlessWorld world;
    GameObject *person = nullptr, *hen = nullptr, *car = nullptr, *truck = nullptr, *cam = nullptr;
    std::vector<GameObject*> carWheels, truckWheels;
    world.LoadWith([&](Scene& s) {
        person = s.CreateObject("Watcher");
        // The two figures get their gait from different parameters, a float here and a bool for
        // the hen; the loop below expects a stride above zero from both.
        person->AddComponent<Animator>()->SetFloat("Speed_f", 0.3f);
        BuildPersonFigure(*person, {.height = 1.7f});
        hen = s.CreateObject("Chicken");
        hen->AddComponent<Animator>()->SetBool("Walk", true);
        BuildChickenFigure(*hen);
        car = s.CreateObject("Car");
        carWheels = BuildVehicleBody(*car);
        truck = s.CreateObject("Truck");
        truckWheels = BuildVehicleBody(*truck, {.truck = true});
        cam = s.CreateObject("Arms");
        BuildArms(*cam);
    });
    for (GameObject* figure : {person, hen}) {
        SCOPED_TRACE(figure->name);
        auto* driver = figure->GetComponent<PoseDriver>();
        ASSERT_NE(driver, nullptr);
        EXPECT_GT(driver->current().stride, 0);  // read from the root's animator
        for (const char* leg : {"LeftLeg", "RightLeg"}) {
            Transform* t = figure->transform().Find(leg);
            ASSERT_NE(t, nullptr) << leg;
            ASSERT_NE(t->gameObject().GetComponent<MeshRenderer>(), nullptr);
            EXPECT_NE(t->gameObject().GetComponent<MeshRenderer>()->part, BodyPart::None);
            EXPECT_GT(t->position().y, 0.1f);  // hips above the ground, legs hang down to it
        }
        // Find takes a path, so this also pins the head as a child of Body and not of the root.
        ASSERT_NE(figure->transform().Find("Body/Head"), nullptr);
    }
    // The person is as tall as asked: the top of the hair about 1.7 above the feet.
    const Transform* hair = person->transform().Find("Body/Head/Hair");
    ASSERT_NE(hair, nullptr);
    // This measures the origin of the hair part, not its upper edge, hence the wide tolerance: 1.6
    // to 1.8 passes.
    EXPECT_NEAR(hair->position().y, 1.7f, 0.1f);

    // The sizes are asserted first because the checks below index the lists, and a short list
    // would be read past its end.
    ASSERT_EQ(carWheels.size(), 4u);
    ASSERT_EQ(truckWheels.size(), 4u);
    EXPECT_LT(carWheels[0]->transform().position().x, 0);  // front left
    EXPECT_GT(carWheels[1]->transform().position().x, 0);  // front right
    // Index 2 is a rear wheel, so the difference in z between wheels 0 and 2 is the wheelbase; the
    // next check wants the truck's to be longer than the car's.
    EXPECT_GT(carWheels[0]->transform().position().z, carWheels[2]->transform().position().z);
    EXPECT_GT(truckWheels[0]->transform().position().z - truckWheels[2]->transform().position().z,
              carWheels[0]->transform().position().z - carWheels[2]->transform().position().z);
    EXPECT_EQ(cam->transform().childCount(), 2);
}

TEST(Figures, VehiclesFollowTheirSizesAndWheelLayout) {
    test::HeadlessWorld world;
    GameObject* van = nullptr;
    std::vector<GameObject*> wheels;
    VehicleLook look;
    look.length = 5.0f;
    look.width = 2.1f;
    look.halfTrack = 0.9f;
    look.frontAxle = 1.7f;
    look.rearAxle = -1.5f;
    look.wheelRadius = 0.4f;
    world.LoadWith([&](Scene& s) {
        van = s.CreateObject("Van");
        wheels = BuildVehicleBody(*van, look);
    });
    ASSERT_EQ(wheels.size(), 4u);
    // Order is front left, front right, rear left, rear right. x is minus or plus halfTrack, z is
    // the axle's offset, and y equals wheelRadius, so that a wheel of radius 0.4 just touches y =
    // 0.
    const Vector3 want[4] = {
        {-0.9f, 0.4f, 1.7f}, {0.9f, 0.4f, 1.7f}, {-0.9f, 0.4f, -1.5f}, {0.9f, 0.4f, -1.5f}};
    for (int i = 0; i < 4; ++i) {
        const Vector3 p = wheels[static_cast<size_t>(i)]->transform().localPosition();
        EXPECT_NEAR(p.x, want[i].x, 1e-4f) << i;
        EXPECT_NEAR(p.y, want[i].y, 1e-4f) << i;
        EXPECT_NEAR(p.z, want[i].z, 1e-4f) << i;
    }
    // The body keeps to the asked size; head lamps at the front, tail lamps at the back.
    for (MeshRenderer* m : van->GetComponentsInChildren<MeshRenderer>()) {
        const Vector3 c = m->transform().position();
        // Bounds apply to part centres, not edges: half the length of 5.0 plus 0.1 gives 2.6 here,
        // and half the width of 2.1 plus 0.2 gives 1.25 below.
        EXPECT_LE(std::fabs(c.z), 2.5f + 0.1f) << m->gameObject().name;
        EXPECT_LE(std::fabs(c.x), 1.05f + 0.2f) << m->gameObject().name;
    }
    ASSERT_NE(van->transform().Find("LeftLamp"), nullptr);
    ASSERT_NE(van->transform().Find("LeftTailLamp"), nullptr);
    EXPECT_GT(van->transform().Find("LeftLamp")->position().z, 2.4f);
    EXPECT_LT(van->transform().Find("LeftTailLamp")->position().z, -2.4f);
}

TEST(Buildings, EveryModelStandsOnItsFootprintWithItsDoorsInFront) {
    // One model to build and the size its bounds are computed from. The builders capture the
    // shared size by reference, so it has to outlive the table.
    struct Case {
        const char* name;
        std::function<void(GameObject&)> build;
        Vector3 size;
    };
    const Vector3 size{12, 6, 10};
    const Case cases[] = {
        {"house", [&](GameObject& g) { BuildHouse(g, {.size = size}); }, size},
        {"flat house", [&](GameObject& g) { BuildHouse(g, {.size = size, .roofStyle = RoofStyle::Flat}); },
         size},
        {"shop", [&](GameObject& g) { BuildShop(g, size); }, size},
        {"warehouse", [&](GameObject& g) { BuildWarehouse(g, size); }, size},
        {"depot", [&](GameObject& g) { BuildDepot(g, size); }, size},
        {"barn", [&](GameObject& g) { BuildBarn(g, size); }, size},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case keeps the models apart; root is valid only until the end of
        // the iteration.
        test::HeadlessWorld world;
        GameObject* root = nullptr;
        world.LoadWith([&](Scene& s) {
            root = s.CreateObject("Building");
            c.build(*root);
        });
        bool surfaced = false, walls = false;
        // Starts far behind any wall, so a model without a door part fails the last check instead
        // of passing by default.
        float frontMost = -1e9f;
        for (MeshRenderer* m : root->GetComponentsInChildren<MeshRenderer>()) {
            const Vector3 p = m->transform().position();
            // Below the ground by no more than half a part, and no further out than eaves, an
            // awning or a dock reach.
            EXPECT_GE(p.y - m->size.y * 0.5f, -0.01f) << m->gameObject().name;
            // For the 12 by 10 footprint, centres may lie up to 6 + 1.5 = 7.5 from the middle in x
            // and 5 + 3.5 = 8.5 in z.
            EXPECT_LE(std::fabs(p.x), c.size.x * 0.5f + 1.5f) << m->gameObject().name;
            EXPECT_LE(std::fabs(p.z), c.size.z * 0.5f + 3.5f) << m->gameObject().name;
            // One part with both a texture and a positive tile size is enough; untextured parts
            // are allowed.
            surfaced |= m->texture != nullptr && m->textureTile.x > 0;
            walls |= m->gameObject().name == "Walls";
            if (m->gameObject().name.find("Door") != std::string::npos) frontMost = std::max(frontMost, p.z);
        }
        EXPECT_TRUE(walls);
        EXPECT_TRUE(surfaced);
        // With a depth of 10 the foremost door centre must reach z = 5; a model with doors only at
        // the back would stay negative and fail.
        EXPECT_GE(frontMost, c.size.z * 0.5f);  // a door on the front wall
    }
}
