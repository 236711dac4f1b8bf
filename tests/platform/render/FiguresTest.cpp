#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/render/Figures.h"
#include "support/HeadlessWorld.h"

using namespace br;

TEST(Figures, FiguresHaveTheirPosedPartsAndVehiclesTheirWheels) {
    test::HeadlessWorld world;
    GameObject *person = nullptr, *hen = nullptr, *car = nullptr, *truck = nullptr, *cam = nullptr;
    std::vector<GameObject*> carWheels, truckWheels;
    world.LoadWith([&](Scene& s) {
        person = s.CreateObject("Watcher");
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
        ASSERT_NE(figure->transform().Find("Body/Head"), nullptr);
    }
    // The person is as tall as asked: the top of the hair about 1.7 above the feet.
    const Transform* hair = person->transform().Find("Body/Head/Hair");
    ASSERT_NE(hair, nullptr);
    EXPECT_NEAR(hair->position().y, 1.7f, 0.1f);

    ASSERT_EQ(carWheels.size(), 4u);
    ASSERT_EQ(truckWheels.size(), 4u);
    EXPECT_LT(carWheels[0]->transform().position().x, 0);  // front left
    EXPECT_GT(carWheels[1]->transform().position().x, 0);  // front right
    EXPECT_GT(carWheels[0]->transform().position().z, carWheels[2]->transform().position().z);
    EXPECT_GT(truckWheels[0]->transform().position().z - truckWheels[2]->transform().position().z,
              carWheels[0]->transform().position().z - carWheels[2]->transform().position().z);
    EXPECT_EQ(cam->transform().childCount(), 2);
}
