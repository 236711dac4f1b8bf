// Guidance and feedback in the mission scene: the objective marker and its pointer, the minimap's
// badges, the action prompt, the collect counter, the speedometer, the guide's sounds, the vehicles'
// engine and thud, the failed panel's reason, the next-mission offer, and the grab ray that is the
// view's centre line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "MissionSceneLoad.h"
#include "content/ChallengeUi.h"
#include "content/InteractionHud.h"
#include "content/MapIcons.h"
#include "content/MissionHud.h"
#include "content/MissionLayout.h"
#include "content/ObjectiveMarker.h"
#include "content/VehicleSounds.h"
#include "levelkit/ChallengeDirector.h"
#include "missions/Getter.h"
#include "missions/Inventory.h"
#include "missions/LevelManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/Engine.h"
#include "platform/io/PlayerOptions.h"
#include "platform/packages/minimap/Minimap.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/vehicles/VehicleController.h"
#include "platform/render/Camera.h"
#include "platform/ui/Ui.h"
#include "session/GameManager.h"
#include "session/SaveData.h"
#include "session/SaveLoadManager.h"
#include "support/HeadlessWorld.h"

namespace br {
namespace {

using namespace br::test;
using namespace br::content;
using namespace br::content::mission;

// Looks through the running engine, so a HeadlessWorld must be alive. Objects that are switched
// off are found as well, which lets a test open a hidden panel or read its state; a path that
// leads nowhere gives null.
GameObject* Find(const std::string& p) {
    return Engine::Get().FindByPath(p);
}
// Asks for activeInHierarchy, so an object under a hidden parent counts as hidden even when its
// own switch is on. A path that names nothing also reads as not shown, so a false answer alone
// does not prove that the object exists.
bool Shown(const std::string& p) {
    GameObject* g = Find(p);
    return g && g->activeInHierarchy();
}
std::string TextAt(const std::string& p) {
    GameObject* g = Find(p);
    Text* t = g ? Ui::FirstText(*g) : nullptr;
    return t ? t->text : "<none>";
}

// One marker and one target serve all the cases: the target is moved, a frame is run so that the
// marker places itself anew, and the result is read. State left over from the case before would
// therefore show up as a failure in the next one.
TEST(ObjectiveMarker, PointsAtTheTargetOrFromTheScreensEdgeTowardsIt) {
    HeadlessWorld world;
    ObjectiveMarker* marker = nullptr;
    GameObject* target = nullptr;
    world.LoadWith([&](Scene& s) {
        GameObject* cam = s.CreateObject("Cam");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();  // at the origin, looking along +z
        GameObject* hud = s.CreateObject("Hud");
        marker = MakeObjectiveMarker(s, hud->transform(), "Marker");
        target = s.CreateObject("Goal");
    });
    struct Case {
        Vector3 at;
        bool onScreen;
        const char* arrow;
        float ax, ay;  // expected anchor (-1: anywhere inside)
    } cases[] = {
        {{0, -2.5f, 40}, true, "↓", 0.5f, 0.5f},   // straight ahead (aimed 2.5 above the origin)
        {{0, 0, -40}, false, "↓", 0.5f, 0.06f},    // straight behind: the bottom edge, pointing down
        {{400, -2.5f, 1}, false, "→", -1, 0.5f},   // far right: the right edge
        {{-400, -2.5f, 1}, false, "←", -1, 0.5f},  // far left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.arrow) + " " + std::to_string(c.at.x) + "," + std::to_string(c.at.z));
        target->transform().SetPosition(c.at);
        marker->target = &target->transform();
        world.Frame();
        ASSERT_TRUE(marker->shown());
        EXPECT_EQ(marker->onScreen(), c.onScreen);
        EXPECT_EQ(marker->arrow->text, c.arrow);
        // The sideways cases leave x open here; they are held by the arrow, by y and by the 0 to 1
        // range below.
        if (c.ax >= 0) {
            EXPECT_NEAR(marker->anchor().x, c.ax, 0.01f);
        }
        EXPECT_NEAR(marker->anchor().y, c.ay, 0.01f);
        EXPECT_GE(marker->anchor().x, 0.0f);
        EXPECT_LE(marker->anchor().x, 1.0f);
        // The camera stays at the origin, so the length of the position is the distance from it.
        // For the first case that is sqrt(2.5² + 40²) = 40.08, shown as "40 m".
        EXPECT_EQ(marker->distance->text,
                  std::to_string(static_cast<int>(std::lround(c.at.magnitude()))) + " m");
        // The beacon stands over the target.
        EXPECT_TRUE(marker->beacon->activeSelf());
        EXPECT_FLOAT_EQ(marker->beacon->transform().position().x, c.at.x);
    }
    // No target, or an inactive one: nothing shows.
    target->SetActive(false);
    // The marker still holds its target here; it is the target's being inactive that must hide it.
    // The beacon and the pointer are separate objects, so each one's own switch is checked after
    // the frame.
    world.Frame();
    EXPECT_FALSE(marker->shown());
    EXPECT_FALSE(marker->beacon->activeSelf());
    EXPECT_FALSE(marker->pointer->activeSelf());
}

TEST(ObjectiveMarker, ArrowsCoverEightDirections) {
    // Directions have y upwards. The last two rows are the edge cases: no direction at all falls
    // back to the down arrow, and (1, -0.3) is about 17 degrees below the horizontal, less than
    // the 22.5 where the next of eight equal sectors would begin.
    const std::pair<Vector2, const char*> cases[] = {
        {{1, 0}, "→"},   {{1, 1}, "↗"},  {{0, 1}, "↑"},  {{-1, 1}, "↖"}, {{-1, 0}, "←"},
        {{-1, -1}, "↙"}, {{0, -1}, "↓"}, {{1, -1}, "↘"}, {{0, 0}, "↓"},  {{1, -0.3f}, "→"}};
    for (const auto& [d, glyph] : cases) EXPECT_STREQ(ArrowGlyph(d), glyph) << d.x << "," << d.y;
}

// The icons live on an overlay of their own and not under the map object, so they have to notice
// for themselves that the map is off. Each change below is followed by a frame, because the badges
// are brought up to date frame by frame.
TEST(MapIcon, FollowsItsObjectOnTheMapAndPinsTheGoalToTheEdge) {
    HeadlessWorld world;
    Minimap* map = nullptr;
    MapIcon *goal = nullptr, *car = nullptr, *player = nullptr;
    GameObject *goalObj = nullptr, *carObj = nullptr;
    world.LoadWith([&](Scene& s) {
        GameObject* follow = s.CreateObject("Player");
        map = s.CreateObject("Map")->AddComponent<Minimap>();
        map->viewRadius = 60;
        map->SetTarget(follow);
        goalObj = s.CreateObject("Goal");
        carObj = s.CreateObject("Car");
        GameObject* overlay = MakeMapOverlay(s.CreateObject("Canvas")->transform());
        // The trailing true is what pins this icon to the map's edge. The car's icon is made
        // without it and so vanishes once its object leaves the map, as the end of the test
        // checks.
        goal =
            AddMapIcon(overlay->transform(), "Goal", map, &goalObj->transform(), "!", Color::yellow(), true);
        car = AddMapIcon(overlay->transform(), "Car", map, &carObj->transform(), "C", Color::red());
        player = AddMapIcon(overlay->transform(), "Me", map, &follow->transform(), "P", Color::white());
    });
    goalObj->transform().SetPosition({300, 0, 0});
    // The map spans 120 units around the followed object at the origin, with world z as its
    // vertical. The car lands at 0.5 + 30/120 = 0.75 across and 0.5 - 30/120 = 0.25 up.
    carObj->transform().SetPosition({30, 0, -30});
    world.Frame();
    EXPECT_TRUE(car->shown());
    EXPECT_NEAR(car->anchor().x, 0.75f, 1e-4f);
    EXPECT_NEAR(car->anchor().y, 0.25f, 1e-4f);
    ASSERT_TRUE(goal->shown());  // beyond the map: on its right edge, inside by a badge's half
    EXPECT_GT(goal->anchor().x, 0.9f);
    EXPECT_LT(goal->anchor().x, 1.0f);
    EXPECT_NEAR(goal->anchor().y, 0.5f, 1e-4f);
    EXPECT_FALSE(player->shown());  // the map's own marker is there
    // A map put away (under the tutorial) takes its badges with it, and brings them back.
    map->gameObject().SetActive(false);
    world.Frame();
    // Looks at the badge's own switch: the overlay above it stays active, so the icon itself must
    // have turned the badge off.
    EXPECT_FALSE(car->badge->activeSelf());
    EXPECT_FALSE(goal->badge->activeSelf());
    map->gameObject().SetActive(true);
    world.Frame();
    EXPECT_TRUE(car->shown());
    // At 300 the car is as far out as the goal was, well beyond the radius of 60, but without
    // pinning it is hidden instead of held at the edge.
    carObj->transform().SetPosition({300, 0, 0});
    world.Frame();
    EXPECT_FALSE(car->shown());
    EXPECT_FALSE(car->badge->activeSelf());
}

TEST(ActionPrompt, NamesTheKeyOfWhatIsInReach) {
    // Stands in for the player's key bindings: only "grab" has a key, and any other action gets an
    // empty string. The expected E and L therefore show that the prompt falls back to a default
    // key when no binding is given.
    auto bound = [](const std::string& action) {
        return action == "grab" ? std::string("G") : std::string();
    };
    // The Reach rows are filled by position, so reordering its fields would quietly change what
    // they mean. Going by the expected prompts, the flags are: on foot with play uncovered,
    // driving, a vehicle near, an item in view, a place to sell, and last a panel over the driving
    // controls, which the shorter rows leave at its default.
    struct Case {
        Reach reach;
        bool touch;
        const char* prompt;
    } cases[] = {
        {{true, false, true, false, false}, false, "E — get in"},
        {{true, false, false, true, false}, false, "G — pick up"},  // the player's own binding
        {{true, false, true, true, false}, false, "G — pick up"},   // what is in view comes first
        {{true, false, false, false, true}, false, "L — sell"},
        {{false, true, false, false, false}, false, "E — get out"},
        {{true, false, false, true, false}, true, "Tap Grab — pick up"},
        {{true, false, true, false, false}, true, "Tap E — get in"},
        {{true, false, false, false, true}, true, "Tap Sell — sell"},
        {{true, false, false, false, false}, false, ""},
        {{false, false, true, true, true}, false, ""},          // a panel covers play
        {{false, true, false, false, false, true}, false, ""},  // a panel over the driving controls
    };
    // With touch set, the prompt names the on-screen button instead of a key, even for "grab",
    // where the stub has a binding to offer.
    for (const Case& c : cases) EXPECT_EQ(PromptFor(c.reach, c.touch, bound), c.prompt);
}

TEST(HudPlate, KeepsTextReadableOverAnyBackground) {
    // The plate is tried over light, dark, sky-like and strongly coloured backgrounds, since what
    // lies behind a translucent plate shifts the colour that the text is read against.
    for (Color behind : {Color::white(), Color::black(), Color{0.5f, 0.8f, 1.0f, 1}, Color::yellow()}) {
        EXPECT_GE(PlateContrast(palette::kText, kPlate, behind), 4.5f);
        EXPECT_GE(PlateContrast(palette::kTitle, kPlate, behind), 4.5f);
    }
    // Checks the measure itself. An opaque black plate lets none of the white behind it through,
    // leaving white on black: (1 + 0.05) / (0 + 0.05) = 21, the top of the WCAG contrast scale.
    EXPECT_NEAR(PlateContrast(Color::white(), {0, 0, 0, 1}, Color::white()), 21.0f, 0.01f);
}

TEST(VehicleSounds, EnginePitchFollowsSpeedAndHardHitsThud) {
    HeadlessWorld world;
    VehicleController* controller = nullptr;
    world.LoadWith([&](Scene& s) {
        GameObject* car = s.CreateObject("Car");
        // Without gravity the car does not fall, so its speed stays near zero and the idle pitch
        // can be checked after a frame.
        car->AddComponent<Rigidbody>()->useGravity = false;
        VehicleSettings settings = VehicleSettings::Car();
        settings.maxSpeed = 20;
        controller = car->AddComponent<VehicleController>(settings);
        // A disabled controller means that nobody is driving. The engine sound goes by this
        // switch, so it is silent now, starts when the controller is enabled and stops when it is
        // disabled again.
        controller->SetEnabled(false);
        AddVehicleSounds(*car, *controller);
    });
    GameObject& car = controller->gameObject();
    auto* engine = car.GetComponent<EngineSound>();
    auto* thud = car.GetComponent<ImpactThud>();
    ASSERT_NE(engine, nullptr);
    ASSERT_NE(thud, nullptr);
    world.Frame();
    EXPECT_FALSE(engine->source->isPlaying());  // parked: silent
    controller->SetEnabled(true);
    world.Frame();
    EXPECT_TRUE(engine->source->isPlaying());
    EXPECT_NEAR(engine->source->pitch, engine->idlePitch, 0.05f);
    EXPECT_LT(engine->PitchAt(5), engine->PitchAt(15));
    // 40 is twice the maxSpeed of 20 set above, so this shows that the pitch is capped at its top
    // value and does not go on rising with speed.
    EXPECT_FLOAT_EQ(engine->PitchAt(40), engine->topPitch);
    controller->SetEnabled(false);
    world.Frame();
    EXPECT_FALSE(engine->source->isPlaying());

    // The contact is made by hand and passed straight to OnContact, so no real crash has to be
    // staged. Along the normal the relative velocity is -8, a head-on hit.
    Collision hit;
    hit.normal = {0, 0, 1};
    hit.relativeVelocity = {0, 0, -8};
    thud->OnContact(hit);
    EXPECT_EQ(thud->thuds(), 1);
    EXPECT_TRUE(thud->source->isPlaying());
    thud->OnContact(hit);  // the same crash, still ringing: once
    EXPECT_EQ(thud->thuds(), 1);
    world.Seconds(0.5f);
    // The speed here is about 3.2 in all, but only 1 of it lies along the normal. The thud judges
    // the part that goes into the surface, so sliding along a wall stays quiet.
    hit.relativeVelocity = {3, 0, -1};  // a scrape sideways
    thud->OnContact(hit);
    EXPECT_EQ(thud->thuds(), 1);
}

// The reading is of whichever vehicle is driven now, and follows its speed from frame to frame.
TEST(Speedometer, ReadsTheVehicleDrivenNow) {
    HeadlessWorld world;
    Speedometer* speed = nullptr;
    VehicleController *car = nullptr, *truck = nullptr;
    world.LoadWith([&](Scene& s) {
        // The vehicles hang without gravity, 50 up and 100 apart, so that neither falling nor
        // touching disturbs the velocities the test sets. Both start disabled, which means not
        // driven.
        auto vehicle = [&](const char* name, float x) {
            GameObject* v = s.CreateObject(name);
            v->transform().SetPosition({x, 50, 0});
            v->AddComponent<Rigidbody>()->useGravity = false;
            auto* c = v->AddComponent<VehicleController>(VehicleSettings::Car());
            c->SetEnabled(false);
            return c;
        };
        car = vehicle("Car", 0);
        truck = vehicle("Truck", 100);
        GameObject* hud = s.CreateObject("Hud");
        GameObject* plate = nullptr;
        Text* text = MakePlateText(hud->transform(), "Speed", UiPlace::Fill(), 20, &plate);
        speed = hud->AddComponent<Speedometer>();
        speed->vehicles = {car, truck};
        speed->plate = plate;
        speed->text = text;
    });
    // Works out the expected text from the body's velocity after the frame, not from the value
    // that was set, because the enabled controller may change it during the step. 30 m/s would
    // read "108 km/h".
    auto reading = [](VehicleController* v) {
        const float kmh = v->gameObject().GetComponent<Rigidbody>()->velocity().magnitude() * 3.6f;
        return std::to_string(static_cast<int>(std::lround(kmh))) + " km/h";
    };
    car->gameObject().GetComponent<Rigidbody>()->SetVelocity({30, 0, 0});
    truck->gameObject().GetComponent<Rigidbody>()->SetVelocity({0, 0, 5});
    world.Frame();
    // Both bodies are moving at this point, so motion alone must not bring up the plate; it takes
    // an enabled controller.
    EXPECT_FALSE(speed->plate->activeSelf());  // nothing driven
    // The order matters: the same car at a new speed, a change to the truck, the truck at a new
    // speed, then back to the car. A reading kept from an earlier frame or an earlier vehicle
    // would fail at one of these.
    const struct {
        VehicleController* driven;
        Vector3 velocity;
    } steps[] = {
        {car, {30, 0, 0}}, {car, {12, 0, 0}}, {truck, {0, 0, 5}}, {truck, {0, 0, 9}}, {car, {20, 0, 0}}};
    for (const auto& step : steps) {
        // Exactly one controller is enabled in each step, which is how the speedometer tells which
        // vehicle is driven.
        for (VehicleController* v : {car, truck}) v->SetEnabled(v == step.driven);
        step.driven->gameObject().GetComponent<Rigidbody>()->SetVelocity(step.velocity);
        world.Frame();
        ASSERT_TRUE(speed->plate->activeSelf());
        EXPECT_EQ(speed->text->text, reading(step.driven)) << step.driven->gameObject().name;
    }
}

TEST(CollectCounter, CountsWhatIsHeldUnderItsLabel) {
    HeadlessWorld world;
    CollectCounter* counter = nullptr;
    Inventory* inventory = nullptr;
    std::vector<GameObject*> crates;
    world.LoadWith([&](Scene& s) {
        GameObject* hud = s.CreateObject("Hud");
        GameObject* plate = nullptr;
        Text* text = MakePlateText(hud->transform(), "Collected", UiPlace::Fill(), 20, &plate);
        inventory = hud->AddComponent<Inventory>();
        counter = hud->AddComponent<CollectCounter>();
        for (int i = 0; i < 3; ++i) {
            crates.push_back(s.CreateObject("Crate" + std::to_string(i)));
            counter->items.emplace_back(crates.back());
        }
        counter->inventory = inventory;
        counter->label = "Crates";
        counter->plate = plate;
        counter->text = text;
    });
    // A need of 0 counts against all the items, here three. Any other need becomes the total and
    // also caps the count, so three held with a need of 2 reads "2/2" and not "3/2". Some steps
    // change just the label or just the need, so the text must be renewed even when the number
    // held is the same.
    const struct {
        int held;
        const char* label;
        int need;
        const char* shown;
    } steps[] = {
        {0, "Crates", 0, "Crates 0/3"}, {1, "Crates", 0, "Crates 1/3"}, {1, "Sacks", 0, "Sacks 1/3"},
        {2, "Sacks", 2, "Sacks 2/2"},   {2, "Sacks", 0, "Sacks 2/3"},   {3, "Sacks", 2, "Sacks 2/2"},
        {3, "Sacks", 0, "Sacks 3/3"},
    };
    for (const auto& step : steps) {
        // The inventory is only ever added to, so held must not fall from one step to the next.
        while (static_cast<int>(inventory->items.size()) < step.held)
            inventory->items.emplace_back(crates[inventory->items.size()]);
        counter->label = step.label;
        counter->need = step.need;
        world.Frame();
        EXPECT_EQ(counter->text->text, step.shown);
        EXPECT_TRUE(counter->plate->activeSelf());
    }
    counter->text->text = "elsewhere";  // another writer: the next frame puts the count back
    world.Frame();
    EXPECT_EQ(counter->text->text, "Sacks 3/3");
}

// Runs the real mission scene. The accessors look their objects up anew on each call, so they stay
// right when a test loads a second level; they do not check for null, so call them only after
// Load.
class MissionGuidance : public ::testing::Test {
protected:
    HeadlessWorld world{60};

    // The record has to be written before the scene is loaded, as it decides which level the scene
    // opens. Levels 0 up to the chosen one are unlocked: Load(3) sets four entries. The frame at
    // the end lets the HUD fill in before a test reads it.
    void Load(int level) {
        SaveData& save = SaveData::Instance();
        save.currentLevel = level;
        for (int i = 0; i <= level; ++i) save.Levels[static_cast<size_t>(i)] = true;
        ASSERT_TRUE(LoadMissionScene(world));
        world.Frame();
    }
    LevelManager& manager() { return *Find(path::kLevelManager)->GetComponent<LevelManager>(); }
    ObjectiveMarker& marker() { return *Find("Canvas/Hud/ObjectiveMarker")->GetComponent<ObjectiveMarker>(); }
    // The guide plays its sounds through this one source, so the clip's name tells which sound
    // came last and playCount tells how many there were.
    AudioSource& effects() { return *Find(path::kGuide)->GetComponent<AudioSource>(); }
    // Level 1 with the player at the truck's door, got in with E.
    void DriveTheTruck() {
        Load(1);
        // Sets the flag that being near the truck would set, which spares the test the walk to its
        // door; getting in still goes through the E key.
        Getter::instance()->nearTruck = true;
        world.TapKey("E");
        world.Frames(3);
        // A failed ASSERT leaves only this helper, not the test that called it, so callers check
        // HasFatalFailure before they go on.
        ASSERT_TRUE(Getter::instance()->inTruck);
        EXPECT_EQ(TextAt(path::kPrompt), "E — get out");
    }
};

TEST_F(MissionGuidance, TheMarkerFollowsTheCheckpointsWithAChimeAndLeavesWhenTheLevelIsOver) {
    Load(3);
    LevelsData& lvl = manager().Levels[3];
    ASSERT_EQ(lvl.Checkpoints.size(), 3u);
    EXPECT_EQ(marker().target.get(), &lvl.Checkpoints[0]->transform());
    EXPECT_TRUE(Shown(path::kObjectivePointer));
    EXPECT_TRUE(Find(path::kObjectiveBeacon)->activeSelf());
    EXPECT_TRUE(Shown(std::string(path::kMapIcons) + "/Goal/Badge"));
    // The car's icon is not pinned, so its badge may rightly be missing. Either the badge shows or
    // the car is off the map.
    EXPECT_TRUE(
        Shown(std::string(path::kMapIcons) + "/Car/Badge") ||
        !Find(path::kMinimap)->GetComponent<Minimap>()->OnMap(Find(path::kCar)->transform().position()));
    EXPECT_TRUE(Shown(path::kCrosshair));
    EXPECT_TRUE(Shown(path::kAmbience) && Find(path::kAmbience)->GetComponent<AudioSource>()->isPlaying());

    // Sounds are counted from here on, so whatever was played while the level started does not
    // matter.
    const int plays = effects().playCount();
    // Taken before the first checkpoint is destroyed, so the check below does not depend on what
    // becomes of the list.
    GameObject* second = lvl.Checkpoints[1].get();
    world.engine().Destroy(lvl.Checkpoints[0].get());
    world.Frames(3);
    EXPECT_EQ(marker().target.get(), &second->transform());
    EXPECT_EQ(effects().playCount(), plays + 1);
    EXPECT_EQ(effects().clip->name, "CheckpointChime");

    // The last ten seconds beep once each; a passed level shows no marker.
    manager().time = 10.5f;
    // The clock runs down from 10.5 to about 7.5 and so passes 10, 9 and 8: three beeps. Added to
    // the one chime that gives plays + 1 + 3, and starting between two whole seconds keeps the
    // count clear of rounding.
    world.Seconds(3.0f);
    EXPECT_EQ(effects().clip->name, "CountDown");
    EXPECT_EQ(effects().playCount(), plays + 1 + 3);
    manager().LevelPassed = true;
    world.Frame();
    EXPECT_FALSE(marker().shown());
}

TEST_F(MissionGuidance, CratesAreCountedWithAPopAndTheSaleRingsTheTill) {
    Load(2);
    EXPECT_EQ(TextAt(path::kCollected), "Crates 0/3");
    LevelsData& lvl = manager().Levels[2];
    Inventory& inv = *manager().Inventory;
    std::vector<GameObject*> crates;
    for (auto& p : lvl.Pickables) crates.push_back(p.get());
    for (int i = 0; i < 3; ++i) {
        // Does by hand what taking a crate does: it is switched off and listed in the inventory.
        // The counter and the pop must therefore follow from the inventory's change, not from the
        // grab key.
        crates[static_cast<size_t>(i)]->SetActive(false);
        inv.items.emplace_back(crates[static_cast<size_t>(i)]);
        world.Frame();
        EXPECT_EQ(TextAt(path::kCollected), "Crates " + std::to_string(i + 1) + "/3");
        EXPECT_EQ(effects().clip->name, "Pickup");
    }
    // The panel is opened directly, without going to the place of sale; the sale itself is made by
    // a click on its button.
    Find(path::kSellPanel)->SetActive(true);
    ASSERT_TRUE(world.Click(path::kSell));
    EXPECT_FALSE(Shown(path::kSellPanel));
    EXPECT_EQ(effects().clip->name, "VirtualItemPurchase");
    EXPECT_TRUE(effects().isPlaying());
}

TEST_F(MissionGuidance, TheHarvestCountsTowardsHalfItsPumpkins) {
    Load(4);
    world.Frame();
    EXPECT_EQ(TextAt(path::kCollected), "Pumpkins 0/5");
}

TEST_F(MissionGuidance, WhatIsCentredOnScreenIsWhatIsGrabbed) {
    Load(1);
    world.Seconds(1.0f);  // settled on the ground
    GameObject* body = Find(path::kPlayer);
    GameObject* cam = Find(path::kPlayerCamera);
    // The camera is on the body's origin, where the probe's rays start.
    EXPECT_LT(Vector3::Distance(cam->transform().position(), body->transform().position()), 1e-3f);
    const float eye = body->transform().position().y;
    EXPECT_NEAR(eye, 1.6f, 0.15f);
    // Look down a little, then put a crate where the view's centre line meets it: O takes it.
    world.SetAxis("Mouse Y", -1.0f);
    // The look axis is held for four frames and then let go, since the view keeps turning for a
    // while after the input ends. Measuring the direction before it settles would put the crate
    // off the centre line.
    world.Frames(4);
    world.SetAxis("Mouse Y", 0);
    world.Seconds(1.0f);  // the smoothed turn has died away
    const Vector3 view = cam->transform().forward();
    // Put the crate where the centre line meets the ground (y 0.4, its centre).
    const float t = (0.4f - eye) / view.y;
    // A point on the line has height eye + view.y * t, which is 0.4 at this t; looking down makes
    // both parts of the quotient negative, so t is positive. With an eye at 1.6 and view.y at
    // -0.5, t would be 2.4. The bounds make a wrong pitch fail here, and not later as a crate that
    // cannot be grabbed.
    ASSERT_GT(t, 1.5f);  // clear of the body's own capsule
    ASSERT_LT(t, 3.9f);
    GameObject* crate = nullptr;
    for (auto& p : manager().Levels[1].Pickables) crate = p.get();
    if (!crate) {
        // Level 1 has none: borrow one of level 2's, active in this scene.
        crate = manager().Levels[2].Pickables.front().get();
        // Taken out of its level's object, since under an inactive parent the crate would stay
        // inactive whatever its own switch says.
        crate->transform().SetParent(nullptr, true);
    }
    ASSERT_NE(crate, nullptr);
    crate->SetActive(true);
    crate->transform().SetPosition(cam->transform().position() + view * t);
    world.Frames(2);
    // (0.5, 0.5) is the middle of the viewport. This ties the two halves of the test together: the
    // crate is first shown to be centred on screen, then shown to be what the grab takes.
    const Vector3 v = Camera::main()->WorldToViewportPoint(crate->transform().position());
    EXPECT_NEAR(v.x, 0.5f, 0.01f);
    EXPECT_NEAR(v.y, 0.5f, 0.01f);
    EXPECT_TRUE(Shown(path::kGrab));
    EXPECT_EQ(TextAt(path::kPrompt), "O — pick up");
    world.HoldKey("O");
    world.Frames(2);
    world.HoldKey("O", false);
    EXPECT_FALSE(crate->activeSelf());
    ASSERT_EQ(manager().Inventory->items.size(), 1u);
}

TEST_F(MissionGuidance, DrivingShowsTheSpeedAndTheWayOut) {
    DriveTheTruck();
    // The ASSERTs in DriveTheTruck end only that helper; without this line the test would go on
    // without a driven truck.
    if (HasFatalFailure()) return;
    EXPECT_FALSE(Shown(path::kCrosshair));
    Find(path::kTruck)->GetComponent<Rigidbody>()->SetVelocity({10, 0, 0});
    world.Frame();
    ASSERT_TRUE(Shown(path::kSpeedometer));
    const std::string speed = TextAt(path::kSpeedometer);
    EXPECT_NE(speed.find(" km/h"), std::string::npos) << speed;
    // 10 m/s is 36 km/h, so a reading above 10 shows that the speed was converted and still leaves
    // the physics room to slow the truck. stoi reads the leading digits and stops at the space.
    EXPECT_GT(std::stoi(speed), 10);
    // Under a panel the way out is not offered: E does nothing there.
    ASSERT_TRUE(world.Click(path::kVehiclePause));
    world.Frames(2);
    ASSERT_TRUE(Shown(path::kPausePanel));
    EXPECT_FALSE(Shown(path::kPrompt));
    ASSERT_TRUE(world.Click(path::kPauseResume));
    world.Frames(2);
    EXPECT_EQ(TextAt(path::kPrompt), "E — get out");
    manager().levelPassed();
    world.Frames(2);
    ASSERT_TRUE(Shown(path::kPassedPanel));
    EXPECT_FALSE(Shown(path::kPrompt));
}

// A key bound anew while the prompt is up is named from the next frame on.
TEST_F(MissionGuidance, ThePromptNamesAKeyBoundWhileItIsUp) {
    DriveTheTruck();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(PlayerOptions::Get().Bind("vehicle", "F"));
    world.Frame();
    EXPECT_EQ(TextAt(path::kPrompt), "F — get out");
    // Shows that the prompt follows the change back as well, and leaves the shared options with
    // their default keys.
    PlayerOptions::Get().ResetKeys();
    world.Frame();
    EXPECT_EQ(TextAt(path::kPrompt), "E — get out");
}

TEST_F(MissionGuidance, TheFailedPanelSaysWhy) {
    Load(1);
    // The time runs out within the next frames. The offer to revive comes first, and the failed
    // panel appears only once that has been closed.
    manager().time = 0.01f;
    world.Frames(3);
    ASSERT_TRUE(world.Click(path::kReviveClose));
    world.Frames(2);
    ASSERT_TRUE(Shown(path::kFailedPanel));
    EXPECT_EQ(TextAt(path::kFailedReason), "Out of time");

    Load(3);
    auto* reason = Find(path::kFailedPanel)->GetComponent<FailureReason>();
    ASSERT_NE(reason, nullptr);
    // The cause is noted before the level is failed, so that the panel has it when it opens.
    // Without such a note a run that ends on the clock says "Out of time", as above.
    reason->Caught();
    manager().levelFailed();
    world.Frame();
    EXPECT_EQ(TextAt(path::kFailedReason), "Caught by the watcher");
}

TEST_F(MissionGuidance, ThePassedPanelOffersTheNextMissionButNotAfterTheLast) {
    Load(0);
    manager().levelPassed();
    manager().LevelPassed = true;
    world.Frame();
    ASSERT_TRUE(Shown(path::kPassedNext));
    ASSERT_TRUE(world.Click(path::kPassedNext));
    EXPECT_TRUE(world.RunUntil([&] { return manager().CurrentLevel == 1; }, 5.0f));
    // Drops the record in memory and reads the saved one back, so the check proves that the move
    // to the next mission was stored and not merely set.
    SaveData::ClearInstance();
    SaveLoadManager::LoadGame();
    EXPECT_EQ(SaveData::Instance().currentLevel, 1);

    // Level 4 is the last of the five missions: the panel still opens, but there is nothing to
    // offer after it.
    Load(4);
    manager().levelPassed();
    world.Frame();
    EXPECT_TRUE(Shown(path::kPassedPanel));
    EXPECT_FALSE(Shown(path::kPassedNext));
}

TEST_F(MissionGuidance, AChallengeVisitPointsAtTheDirectorsObjective) {
    // Set before the load, because the scene has to be opened as a challenge visit for the
    // director to be there to give the objective.
    GameManager::Instance().ChallengeVisit = true;
    Load(0);
    world.Frames(2);
    auto* director = Find(challenge::path::kDirector)->GetComponent<ChallengeDirector>();
    ASSERT_EQ(director->outcome(), ChallengeDirector::Outcome::Playing);
    ASSERT_NE(director->currentMarker(), nullptr);
    EXPECT_EQ(marker().target.get(), &director->currentMarker()->transform());
    EXPECT_TRUE(marker().shown());
}

}  // namespace
}  // namespace br
