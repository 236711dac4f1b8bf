// The order of the steps within a frame and across frames.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "Recorder.h"
#include "platform/core/Time.h"
#include "support/HeadlessWorld.h"

using namespace br;
using br::test::AddRecorder;
using br::test::Journal;
using br::test::Only;

TEST(FrameOrder, EveryCreationBeforeAnyStartAndStartBeforePhysicsFrameLate) {
    Journal j;
    test::HeadlessWorld world(50);  // one physics step per frame
    world.LoadWith([&](Scene& s) {
        auto* a = s.CreateObject("a");
        AddRecorder(a, j, "a");
        AddRecorder(s.CreateObject("b", &a->transform()), j, "b");
        AddRecorder(s.CreateObject("c"), j, "c");
    });
    EXPECT_EQ(j, (Journal{"a:create", "a:enabled", "b:create", "b:enabled", "c:create", "c:enabled"}));
    j.clear();
    world.Frame();
    // Each kind of step runs through all components before the next kind begins, whereas creation
    // and enabling come in pairs, object by object.
    EXPECT_EQ(j, (Journal{"a:start", "b:start", "c:start", "a:physics", "b:physics", "c:physics", "a:frame",
                          "b:frame", "c:frame", "a:late", "b:late", "c:late"}));
}

TEST(FrameOrder, CreationStepsSeeEveryObjectOfTheScene) {
    // A component's creation step may look up any other object of the scene, even one created
    // after it by the builder, and none has started yet.
    Journal j;
    test::HeadlessWorld world;
    // laterStarted begins as true so that the test also fails if the lookup finds no recorder and
    // the flag is never written.
    bool sawLater = false, laterStarted = true;
    world.LoadWith([&](Scene& s) {
        auto* first = AddRecorder(s.CreateObject("first"), j, "first");
        first->onCreate = [&](test::Recorder&) {
            GameObject* later = Engine::Get().FindByPath("later");
            sawLater = later != nullptr;
            auto* rec = later ? later->GetComponent<test::Recorder>() : nullptr;
            if (rec) laterStarted = rec->started();
        };
        AddRecorder(s.CreateObject("later"), j, "later");
    });
    EXPECT_TRUE(sawLater);
    EXPECT_FALSE(laterStarted);
}

// One row of the physics table: a frame rate, a time scale and a number of frames, with the total
// of physics steps they must produce.
struct PhysicsCase {
    const char* name;
    float fps;
    float timeScale;
    int frames;
    long long physicsSteps;
    // Test names in CTest show the case, not its bytes.
    friend void PrintTo(const PhysicsCase& c, std::ostream* os) { *os << c.name; }
};

class PhysicsStepsPerFrame : public ::testing::TestWithParam<PhysicsCase> {};

// Runs the row's frames and checks the step count twice, by the journal and by the engine's own
// counter, then the delta times and both clocks. The clocks advance by the full frame time even in
// the rows where the physics catch-up is capped.
TEST_P(PhysicsStepsPerFrame, FixedStepsOfGameTime) {
    const PhysicsCase& p = GetParam();
    Journal j;
    test::HeadlessWorld world(p.fps);
    // Inside a physics step deltaTime reads the fixed 0.02 s, and inside a frame step the scaled
    // frame time, so the two are captured separately.
    float physicsDelta = -1, frameDelta = -1;
    world.LoadWith([&](Scene& s) {
        auto* r = AddRecorder(s.CreateObject("r"), j, "r");
        r->onPhysics = [&](test::Recorder&) { physicsDelta = Time::deltaTime(); };
        r->onFrame = [&](test::Recorder&) { frameDelta = Time::deltaTime(); };
    });
    Time::SetTimeScale(p.timeScale);
    world.Frames(p.frames);
    EXPECT_EQ(br::test::Count(j, "r:physics"), p.physicsSteps);
    EXPECT_EQ(world.engine().time().physicsStepCount, p.physicsSteps);
    // Frozen rows never run the physics callback, so physicsDelta would still hold -1.
    if (p.physicsSteps > 0) {
        EXPECT_FLOAT_EQ(physicsDelta, 0.02f);
    }
    // For example, a scale of 2 at 60 frames per second gives 2/60 s.
    EXPECT_FLOAT_EQ(frameDelta, p.timeScale / p.fps);
    EXPECT_NEAR(Time::time(), p.frames / p.fps * p.timeScale, 1e-4);
    EXPECT_NEAR(Time::unscaledTime(), p.frames / p.fps, 1e-4);
}

// Steps are frames / fps * timeScale / 0.02. Six frames at 60 are 0.1 s, so 5 steps; 60 frames at
// half speed are 0.5 s, so 25. The counts must be exact, so rounding may not lose a step even over
// 600 frames. With the cap, 1/3 s holds 16 whole steps. Four frames of 0.5 s give 4 * 16 = 64,
// which shows that the excess is not carried over to push a later frame above 16.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsStepsPerFrame,
    ::testing::Values(
        PhysicsCase{"OneStepPerFrame", 50, 1, 1, 1},            // one step per frame
        PhysicsCase{"NoDriftOverManyFrames", 50, 1, 100, 100},  // no drift over many frames
        PhysicsCase{"Fps60", 60, 1, 6, 5},                      // 0.1 s of game time
        PhysicsCase{"Fps60TenSeconds", 60, 1, 600, 500},        // 10 s at 60 fps
        PhysicsCase{"SeveralStepsInAFrame", 30, 1, 3, 5},       // several steps in some frames
        PhysicsCase{"StepEveryFewFrames", 144, 1, 144, 50},     // a step only every few frames
        PhysicsCase{"SlowMotion", 60, 0.5f, 60, 25},            // slow motion
        PhysicsCase{"FastForward", 60, 2, 60, 100},             // fast forward
        PhysicsCase{"Frozen", 60, 0, 600, 0},                   // frozen: never a step
        PhysicsCase{"NearlyFrozen", 60, 0.00001f, 600, 0},      // nearly frozen
        PhysicsCase{"OneSecondFrameCapped", 1, 1, 1, 16},       // a 1 s frame: catch-up capped at 1/3 s
        PhysicsCase{"EverySlowFrameCapped", 2, 1, 4, 64}),      // every slow frame capped, none spirals
    [](const ::testing::TestParamInfo<PhysicsCase>& tc) { return std::string(tc.param.name); });

TEST(FrameOrder, TimeScaleZeroThenBackKeepsTheLeftoverOfAStep) {
    Journal j;
    test::HeadlessWorld world(100);  // half a step per frame
    world.LoadWith([&](Scene& s) { AddRecorder(s.CreateObject("r"), j, "r"); });
    world.Frame();  // 0.01 s accumulated
    EXPECT_EQ(br::test::Count(j, "r:physics"), 0);
    Time::SetTimeScale(0);
    // Fifty frozen frames must neither add to the 0.01 s already saved nor clear it. Had it been
    // cleared, the last frame would bring only 0.01 s and no step would run.
    world.Frames(50);
    EXPECT_EQ(br::test::Count(j, "r:physics"), 0);
    Time::SetTimeScale(1);
    world.Frame();  // 0.02 s now
    EXPECT_EQ(br::test::Count(j, "r:physics"), 1);
}

TEST(FrameOrder, ComponentCreatedInPhysicsStepStartsBeforeItsFirstFrameAndSkipsTheRestOfThePhysics) {
    Journal j;
    test::HeadlessWorld world(25);  // two physics steps per frame
    world.LoadWith([&](Scene& s) {
        auto* spawner = AddRecorder(s.CreateObject("spawner"), j, "spawner");
        spawner->onPhysics = [&](test::Recorder& self) {
            // The callback runs in both physics steps of the frame and in later frames; this check
            // keeps it to a single spawn.
            if (Engine::Get().FindByPath("spawned")) return;
            AddRecorder(CreateObject("spawned"), j, "spawned");
            self.Note("spawned-it");
        };
    });
    world.Frame();
    // The filter matches any part of a line, so the spawner's own note is included. Its place
    // shows that creation and enabling finish inside AddRecorder, before the spawner goes on. The
    // second physics step passes the new component by because it has not started yet.
    EXPECT_EQ(Only(j, "spawned"), (Journal{"spawned:create", "spawned:enabled", "spawner:spawned-it",
                                           "spawned:start", "spawned:frame", "spawned:late"}));
    j.clear();
    world.Frame();
    EXPECT_EQ(Only(j, "spawned:"),
              (Journal{"spawned:physics", "spawned:physics", "spawned:frame", "spawned:late"}));
}

TEST(FrameOrder, ObjectActivatedInPhysicsStepStartsBeforeTheFrameSteps) {
    Journal j;
    test::HeadlessWorld world(25);
    GameObject* sleeper = nullptr;
    world.LoadWith([&](Scene& s) {
        sleeper = s.CreateObject("sleeper");
        AddRecorder(sleeper, j, "sleeper");
        // An object switched off while the scene is being built still gets its creation step, but
        // not its enabled step.
        sleeper->SetActive(false);
        auto* waker = AddRecorder(s.CreateObject("waker"), j, "waker");
        // This runs in both physics steps; the second call finds the object already active and
        // causes no second enabled step.
        waker->onPhysics = [&](test::Recorder&) { sleeper->SetActive(true); };
    });
    world.Frame();
    EXPECT_EQ(Only(j, "sleeper"), (Journal{"sleeper:create", "sleeper:enabled", "sleeper:start",
                                           "sleeper:frame", "sleeper:late"}));
}

TEST(FrameOrder, ComponentsAddedInFrameOrLateStepsStartNextFrameBeforePhysics) {
    Journal j;
    test::HeadlessWorld world(50);
    world.LoadWith([&](Scene& s) {
        auto* host = AddRecorder(s.CreateObject("host"), j, "host");
        host->onFrame = [&](test::Recorder& self) {
            // Without the check for the first frame, the host would add another component in every
            // frame. The count already reads 1 while the first frame runs.
            if (Engine::Get().time().frameCount == 1) AddRecorder(&self.gameObject(), j, "fromFrame");
        };
        host->onLate = [&](test::Recorder& self) {
            if (Engine::Get().time().frameCount == 1) AddRecorder(&self.gameObject(), j, "fromLate");
        };
    });
    world.Frame();
    // The component added in the frame step gets no late step in that frame, although the late
    // steps are still to come, because it has not started.
    EXPECT_EQ(Only(j, "from"),
              (Journal{"fromFrame:create", "fromFrame:enabled", "fromLate:create", "fromLate:enabled"}));
    j.clear();
    world.Frame();
    EXPECT_EQ(Only(j, "fromFrame"),
              (Journal{"fromFrame:start", "fromFrame:physics", "fromFrame:frame", "fromFrame:late"}));
    EXPECT_EQ(Only(j, "fromLate"),
              (Journal{"fromLate:start", "fromLate:physics", "fromLate:frame", "fromLate:late"}));
}

TEST(FrameOrder, StartRunsOnceAtTheFirstActiveFrameAndNotAgainAfterReactivation) {
    Journal j;
    test::HeadlessWorld world(50);
    GameObject* obj = nullptr;
    test::Recorder* disabled = nullptr;
    world.LoadWith([&](Scene& s) {
        obj = s.CreateObject("obj");
        AddRecorder(obj, j, "obj");
        // Two ways of being off are covered: this object is inactive as a whole, while the other
        // is active with its component disabled. Both keep the creation step and hold back
        // everything else.
        obj->SetActive(false);
        disabled = AddRecorder(s.CreateObject("off"), j, "off");
        disabled->SetEnabled(false);
    });
    world.Frames(3);
    EXPECT_EQ(Only(j, "obj"), (Journal{"obj:create"}));
    EXPECT_EQ(Only(j, "off"), (Journal{"off:create"}));
    obj->SetActive(true);
    disabled->SetEnabled(true);
    world.Frame();
    obj->SetActive(false);
    world.Frame();
    obj->SetActive(true);
    world.Frame();
    // The second activation repeats the enabled step but not the start, and the frame spent
    // inactive leaves nothing but the disabled line.
    EXPECT_EQ(Only(j, "obj"),
              (Journal{"obj:create", "obj:enabled", "obj:start", "obj:physics", "obj:frame", "obj:late",
                       "obj:disabled", "obj:enabled", "obj:physics", "obj:frame", "obj:late"}));
    EXPECT_EQ(br::test::Count(j, "off:start"), 1);
}

TEST(FrameOrder, InactiveParentHidesChildrenUntilActivated) {
    Journal j;
    test::HeadlessWorld world(50);
    GameObject *parent = nullptr, *child = nullptr;
    world.LoadWith([&](Scene& s) {
        parent = s.CreateObject("parent");
        child = s.CreateObject("child", &parent->transform());
        AddRecorder(child, j, "child");
        parent->SetActive(false);
    });
    world.Frame();
    // The child's own switch stays on; only the combined state, which also depends on its parent,
    // turns off. That is why activating the parent is enough to start the child.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(br::test::Count(j, "child:frame"), 0);
    parent->SetActive(true);
    world.Frame();
    EXPECT_EQ(br::test::Count(j, "child:start"), 1);
    EXPECT_EQ(br::test::Count(j, "child:frame"), 1);
}

TEST(FrameOrder, SecondStepInsideAFrameIsRefused) {
    Journal j;
    test::HeadlessWorld world;
    world.LoadWith([&](Scene& s) {
        auto* r = AddRecorder(s.CreateObject("r"), j, "r");
        r->onFrame = [&](test::Recorder&) { Engine::Get().Step(0.1f); };
    });
    world.Frame();
    // The nested call is logged and dropped without counting as a frame; running it would re-enter
    // the step lists while they are being walked.
    EXPECT_EQ(Engine::Get().time().frameCount, 1);
    EXPECT_TRUE(world.LogContains("called from inside a frame"));
}

TEST(FrameOrder, BadFrameTimesCountAsZero) {
    test::HeadlessWorld world;
    // A NaN let into the clock would stay there, since any sum with NaN is NaN, and an infinite
    // time could never be worked off in fixed steps.
    for (float bad : {-1.0f, NAN, INFINITY}) world.engine().Step(bad);
    EXPECT_EQ(Time::time(), 0.0);
    EXPECT_EQ(world.engine().time().physicsStepCount, 0);
}

TEST(FrameOrder, LongStepListsSkipDestroyedAndInactiveComponents) {
    // Long enough for the step lists' prefetching path; every third component goes away or off.
    struct Counter : Component {
        // All counters share one total, so the test needs no journal of thousands of lines.
        int* frames = nullptr;
        void OnFrame() override { ++*frames; }
    };
    test::HeadlessWorld world(50);
    int frames = 0;
    std::vector<Counter*> all;
    world.LoadWith([&](Scene& s) {
        for (int i = 0; i < 6000; ++i) {
            auto* c = s.CreateObject("c" + std::to_string(i))->AddComponent<Counter>();
            c->frames = &frames;
            all.push_back(c);
        }
    });
    world.Frame();
    EXPECT_EQ(frames, 6000);
    // Every third index gives 2000 of the 6000 components. The even ones among them, 0, 6, 12 and
    // so on, are destroyed and the odd ones, 3, 9, 15 and so on, are deactivated: 1000 each,
    // leaving 4000. Each pointer is used once, so none is followed after its object is destroyed.
    for (size_t i = 0; i < all.size(); i += 3) {
        if (i % 2 == 0)
            world.engine().DestroyNow(&all[i]->gameObject());
        else
            all[i]->gameObject().SetActive(false);
    }
    frames = 0;
    world.Frame();
    EXPECT_EQ(frames, 4000);
}

TEST(FrameOrder, AStepListSeesEveryChangeMadeEarlierInTheSameLoop) {
    // The first component's frame step switches the later ones; each later one takes its frame
    // step, or not, by its state at the moment the loop reaches it.
    Journal j;
    test::HeadlessWorld world(50);
    test::Recorder *disabled = nullptr, *deactivated = nullptr, *reenabled = nullptr, *fresh = nullptr;
    world.LoadWith([&](Scene& s) {
        auto* first = AddRecorder(s.CreateObject("first"), j, "first");
        disabled = AddRecorder(s.CreateObject("disabled"), j, "disabled");
        deactivated = AddRecorder(s.CreateObject("deactivated"), j, "deactivated");
        reenabled = AddRecorder(s.CreateObject("reenabled"), j, "reenabled");
        fresh = AddRecorder(s.CreateObject("fresh"), j, "fresh");
        // Being disabled from the start, it has not had its start step when the second frame
        // enables it, unlike the other three.
        fresh->SetEnabled(false);
        first->onFrame = [&](test::Recorder&) {
            // Waits for the second frame, when the other recorders have started; in the first, a
            // missing frame step could not be told from one held back for lack of a start.
            if (Engine::Get().time().frameCount != 2) return;
            disabled->SetEnabled(false);
            deactivated->gameObject().SetActive(false);
            // Off and on again before the loop arrives must end in exactly one frame step, neither
            // lost nor doubled.
            reenabled->SetEnabled(false);
            reenabled->SetEnabled(true);
            fresh->SetEnabled(true);
        };
    });
    world.Frame();
    j.clear();
    world.Frame();
    EXPECT_EQ(br::test::Count(j, "disabled:frame"), 0);
    EXPECT_EQ(br::test::Count(j, "deactivated:frame"), 0);
    EXPECT_EQ(br::test::Count(j, "reenabled:frame"), 1);
    // Not started yet: its first-frame step comes first, at the start of the next frame.
    EXPECT_EQ(Only(j, "fresh"), (Journal{"fresh:enabled"}));
    j.clear();
    world.Frame();
    EXPECT_EQ(Only(j, "fresh"), (Journal{"fresh:start", "fresh:physics", "fresh:frame", "fresh:late"}));
    EXPECT_EQ(Only(j, "disabled"), Journal{});
}

namespace {
// Systems that write their fixed steps and frame ends into a journal.
struct Stepping : EngineSystem {
    Journal* j = nullptr;
    void Simulate(float) override { j->push_back("stepping:simulate"); }
    void OnFrameEnd(float) override { j->push_back("stepping:end"); }
};
struct EndingBase : EngineSystem {
    Journal* j = nullptr;
    void OnFrameEnd(float) override { j->push_back("ending:end"); }
};
// Checks that an override inherited from a base between the system and EngineSystem is still
// called.
struct Ending : EndingBase {};  // its frame end is its base's
struct Late : EngineSystem {
    Journal* j = nullptr;
    void OnFrameEnd(float) override { j->push_back("late:end"); }
};
// Overrides neither step, so it must leave no trace in the journal and not disturb the order of
// the systems around it.
struct Silent : EngineSystem {};
struct MakesLateAtItsEnd : EngineSystem {
    Journal* j = nullptr;
    void OnFrameEnd(float) override {
        // FindSystem only looks, while System makes the object on first use. The check therefore
        // creates Late once, in the first frame's end, and later frames leave it alone.
        if (!Engine::Get().FindSystem<Late>()) Engine::Get().System<Late>().j = j;
    }
};
}  // namespace

TEST(FrameOrder, SystemsTakeTheirStepsAndFrameEndsInTheOrderTheyWereMade) {
    Journal j;
    test::HeadlessWorld world(50);
    world.LoadWith([](Scene&) {});
    // The order of these four lines is what is being tested: each call makes its system, and the
    // frame ends must follow that order.
    world.engine().System<Ending>().j = &j;
    world.engine().System<Silent>();
    world.engine().System<Stepping>().j = &j;
    world.engine().System<MakesLateAtItsEnd>().j = &j;
    world.Frame();
    // One made during the frame's end takes its part in that same end.
    EXPECT_EQ(j, (Journal{"stepping:simulate", "ending:end", "stepping:end", "late:end"}));
    j.clear();
    world.Frame();
    // Late now exists before the frame begins and must still run once, in last place.
    EXPECT_EQ(j, (Journal{"stepping:simulate", "ending:end", "stepping:end", "late:end"}));
}

namespace {
// A family of components: each step lands in the override of the type that was made.
struct Walker : Component {
    Journal* j = nullptr;
    void OnFrame() override { j->push_back("walker:frame"); }
    void OnLateFrame() override { j->push_back("walker:late"); }
};
// Overrides one step and inherits the other, so a Runner must write "runner:frame" but
// "walker:late".
struct Runner : Walker {
    void OnFrame() override { j->push_back("runner:frame"); }  // its late step is its base's
};
// Adds a physics step that its bases lack, replaces the late step and takes its frame step from
// Runner, two levels of inheritance in one type.
struct Sprinter final : Runner {
    void OnPhysicsStep() override { j->push_back("sprinter:physics"); }
    void OnLateFrame() override { j->push_back("sprinter:late"); }
};
}  // namespace

TEST(FrameOrder, StepsReachTheOverridesOfTheTypeMadeAndOfItsCopies) {
    Journal j;
    test::HeadlessWorld world(50);
    world.LoadWith([](Scene&) {});
    GameObject* w = CreateObject("w");
    GameObject* r = CreateObject("r");
    GameObject* s = CreateObject("s");
    w->AddComponent<Walker>()->j = &j;
    r->AddComponent<Runner>()->j = &j;
    s->AddComponent<Sprinter>()->j = &j;
    // The lines run in creation order within each step: w, r, s. The second "runner:frame" comes
    // from the Sprinter, and the second "walker:late" from the Runner. Only the Sprinter has a
    // physics line.
    const Journal once{"sprinter:physics", "walker:frame", "runner:frame", "runner:frame",
                       "walker:late",      "walker:late",  "sprinter:late"};
    world.Frame();
    EXPECT_EQ(j, once);
    // Copies take the steps of the type they copy.
    world.scene().Instantiate(*s);
    j.clear();
    world.Frame();
    // The copy adds one line of each kind that the Sprinter writes, making three "runner:frame"
    // lines in all. It writes to the same journal because the pointer j is copied with the
    // component.
    EXPECT_EQ(j,
              (Journal{"sprinter:physics", "sprinter:physics", "walker:frame", "runner:frame", "runner:frame",
                       "runner:frame", "walker:late", "walker:late", "sprinter:late", "sprinter:late"}));
}
