// The play driver's view of the mission scene: whether a panel is up follows the panel and its
// parents being shown, hidden and destroyed, asked once or again with nothing changed between; what
// it found reads as missing once destroyed; the driven vehicle's speed is its controller's, also
// once its body has been replaced.
#include <gtest/gtest.h>

#include "app/driver/MissionView.h"
#include "content/MissionLayout.h"
#include "content/MissionScene.h"
#include "missions/Getter.h"
#include "missions/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/vehicles/VehicleController.h"
#include "support/HeadlessWorld.h"

namespace br {
namespace {

using playdriver::MissionView;
namespace path = content::mission::path;

// The view is refreshed once, before the steps, so Shown has to notice each later change by
// itself.
TEST(MissionView, APanelIsUpWhileItAndItsParentsAreActiveAndItLives) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene& s) { content::BuildMissionScene(s); });
    MissionView view;
    ASSERT_TRUE(view.Refresh());
    GameObject* pause = world.scene().FindByPath(path::kPausePanel);
    GameObject* tutorial = world.scene().FindByPath(path::kTutorialPanel);
    ASSERT_TRUE(pause && tutorial);
    // The pause panel's direct parent. Hiding it must take the tutorial panel down too, which the
    // canvas steps below rely on.
    GameObject& canvas = pause->transform().parent()->gameObject();
    // Both panels are put in a known state first, whatever the scene builder left them in.
    pause->SetActive(false);
    tutorial->SetActive(true);
    struct Step {
        const char* name;
        void (*change)(GameObject& pause, GameObject& canvas, Engine& engine);
        bool pauseUp, tutorialUp;
    };
    // The steps build on each other: "canvas shown" expects the pause panel up only because "pause
    // shown" left it active. The destroying step must stay last, since each step is handed the
    // pause object.
    const Step steps[] = {
        {"as set up", [](GameObject&, GameObject&, Engine&) {}, false, true},
        {"pause shown", [](GameObject& p, GameObject&, Engine&) { p.SetActive(true); }, true, true},
        {"canvas hidden", [](GameObject&, GameObject& c, Engine&) { c.SetActive(false); }, false, false},
        {"canvas shown", [](GameObject&, GameObject& c, Engine&) { c.SetActive(true); }, true, true},
        {"pause destroyed", [](GameObject& p, GameObject&, Engine& e) { e.DestroyNow(&p); }, false, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(*pause, canvas, world.engine());
        // The second ask comes with nothing changed in between, so an answer that was remembered
        // is checked as well as a fresh one.
        for (int ask = 0; ask < 2; ++ask) {
            EXPECT_EQ(view.Shown(MissionView::Ui::Pause), step.pauseUp);
            EXPECT_EQ(view.Shown(MissionView::Ui::Tutorial), step.tutorialUp);
        }
    }
}

// One view is refreshed once and then loses its finds one by one. Each must still be there when
// its turn comes, so destroying an earlier entry's object must not take a later entry with it.
TEST(MissionView, WhatItFoundReadsAsMissingOnceDestroyed) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene& s) { content::BuildMissionScene(s); });
    MissionView view;
    ASSERT_TRUE(view.Refresh());
    struct Found {
        const char* name;
        Object* (*get)(const MissionView& v);
    };
    const Found found[] = {
        {"car", [](const MissionView& v) -> Object* { return v.car(); }},
        {"truck controller", [](const MissionView& v) -> Object* { return v.truckController(); }},
        {"camera", [](const MissionView& v) -> Object* { return v.camera(); }},
        {"player", [](const MissionView& v) -> Object* { return v.player(); }},
        {"level manager", [](const MissionView& v) -> Object* { return v.manager(); }},
    };
    for (const Found& f : found) {
        SCOPED_TRACE(f.name);
        Object* o = f.get(view);
        ASSERT_TRUE(o);
        EXPECT_EQ(f.get(view), o);  // asked again, nothing changed
        // A find may be a component or a game object. For a component the whole object carrying it
        // is destroyed; otherwise the find is itself the object.
        auto* c = dynamic_cast<Component*>(o);
        world.engine().DestroyNow(c ? &c->gameObject() : dynamic_cast<GameObject*>(o));
        EXPECT_EQ(f.get(view), nullptr);
    }
}

TEST(MissionView, TheDrivenSpeedIsTheControllersAlsoWithANewBody) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene& s) { content::BuildMissionScene(s); });
    MissionView view;
    ASSERT_TRUE(view.Refresh());
    EXPECT_EQ(view.drivenSpeed(), 0.0f);  // on foot
    Getter* getter = Getter::instance();
    ASSERT_TRUE(getter);
    // inCar is set for the truck as well; inTruck tells the two apart. The view is refreshed after
    // the flags change, before it is asked for the driven controller.
    for (const bool truck : {false, true}) {
        SCOPED_TRACE(truck ? "truck" : "car");
        getter->inCar = true;
        getter->inTruck = truck;
        ASSERT_TRUE(view.Refresh());
        VehicleController* vc = view.drivenController();
        ASSERT_TRUE(vc);
        GameObject& vehicle = vc->gameObject();
        Rigidbody* body = vehicle.GetComponent<Rigidbody>();
        ASSERT_TRUE(body);
        // Forward has length 1, so the push along world x changes the part along forward by at
        // most 1: it stays at least 3 - 1 = 2, whichever way the vehicle faces. Times -2 that is
        // at most -4, so the later check for a negative speed holds too.
        const Vector3 velocity = vc->transform().forward() * 3 + Vector3{1, 0, 0};
        body->SetVelocity(velocity);
        EXPECT_EQ(view.drivenSpeed(), vc->currentSpeed());
        EXPECT_NE(view.drivenSpeed(), 0.0f);
        // The body goes, then another takes its place.
        world.engine().DestroyComponentNow(body);
        // With no body both speeds must read zero, not the last value or one taken from the
        // destroyed body.
        EXPECT_EQ(view.drivenSpeed(), 0.0f);
        EXPECT_EQ(vc->currentSpeed(), 0.0f);
        // There is no Refresh after the swap: the view has to follow the controller to the new
        // body by itself.
        Rigidbody* next = vehicle.AddComponent<Rigidbody>();
        next->SetVelocity(velocity * -2.0f);
        EXPECT_EQ(view.drivenSpeed(), vc->currentSpeed());
        EXPECT_LT(view.drivenSpeed(), 0.0f);
    }
}

}  // namespace
}  // namespace br
