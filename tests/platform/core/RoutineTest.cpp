// Waits and delayed calls on game time.
#include <gtest/gtest.h>

#include <ostream>

#include <cmath>

#include "Recorder.h"
#include "platform/core/Routine.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Time.h"
#include "support/HeadlessWorld.h"

using namespace br;
using br::test::Journal;

namespace {
// Holds a plain pointer to the test's journal and does not own it, so the journal has to outlive
// every routine started here. The tests declare it before the world, which makes it die after the
// world.
struct Waiter : Component {
    Journal* journal = nullptr;
    explicit Waiter(Journal* j) : journal(j) {}
    // Both parameters are taken by value because the coroutine keeps its own copies. A reference
    // to the string would dangle after the first wait, when the caller's temporary is gone.
    Routine WaitThenNote(float seconds, std::string what) {
        co_await WaitForSeconds(seconds);
        // The frame number in the line lets a test check in which frame the routine resumed, not
        // just that it did.
        journal->push_back(what + "@" + std::to_string(Engine::Get().time().frameCount));
    }
    // Writes its line before it waits, so starting it gives one tick at once and each later frame
    // one more. It has no end of its own; something outside has to stop it.
    Routine Ticker() {
        for (;;) {
            journal->push_back("tick");
            co_await WaitNextFrame{};
        }
    }
};

GameObject* Spawn(Journal& j, Waiter** out) {
    GameObject* obj = CreateObject("waiter");
    *out = obj->AddComponent<Waiter>(&j);
    return obj;
}
}  // namespace

// One row of the table: a wait of waitSeconds in game time, watched for frameSeconds of frame
// time. The two clocks differ by the factor timeScale.
struct WaitCase {
    const char* name;
    float timeScale;
    float waitSeconds;
    float frameSeconds;  // of frame time stepped
    bool expectDone;
    // Test names in CTest show the case, not its bytes.
    friend void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }
};

class WaitOnGameTime : public ::testing::TestWithParam<WaitCase> {};

// Each case starts a single routine that writes a single line, so the journal size alone tells
// whether the wait ended.
TEST_P(WaitOnGameTime, ResumesOnlyWhenEnoughGameTimeHasPassed) {
    const WaitCase& p = GetParam();
    Journal j;
    test::HeadlessWorld world(60);
    world.LoadWith([](Scene&) {});
    Waiter* w = nullptr;
    Spawn(j, &w);
    // Set before the routine starts, so the whole wait passes at this scale.
    Time::SetTimeScale(p.timeScale);
    w->StartRoutine(w->WaitThenNote(p.waitSeconds, "done"));
    world.Seconds(p.frameSeconds);
    EXPECT_EQ(j.size(), p.expectDone ? 1u : 0u) << "game time " << Time::time();
}

// Game time is frame time multiplied by the scale. At half speed 1.9 s of frames give 0.95 s,
// short of the 1 s wait, and 2.05 s give 1.025 s. At 0.00001 a minute gives 0.0006 s, far below
// 0.5, while 11 s give 0.00011 s, just past the 0.0001 wait. A zero wait is due at the current
// game time, so it ends even when that time stands still.
INSTANTIATE_TEST_SUITE_P(Cases, WaitOnGameTime,
                         ::testing::Values(WaitCase{"NormalNotYet", 1, 1.0f, 0.9f, false},
                                           WaitCase{"NormalDone", 1, 1.0f, 1.02f, true},
                                           WaitCase{"HalfSpeedNotYet", 0.5f, 1.0f, 1.9f, false},
                                           WaitCase{"HalfSpeedDone", 0.5f, 1.0f, 2.05f, true},
                                           WaitCase{"FrozenNeverEnds", 0, 0.5f, 60, false},
                                           WaitCase{"FrozenEvenAZeroWaitEnds", 0, 0, 0.05f, true},
                                           WaitCase{"NearlyFrozenMinute", 0.00001f, 0.5f, 60, false},
                                           WaitCase{"NearlyFrozenTinyWaitEnds", 0.00001f, 0.0001f, 11, true}),
                         [](const ::testing::TestParamInfo<WaitCase>& tc) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs each name to be unique within the suite.
                             return std::string(tc.param.name);
                         });

// The longer wait is started first, yet the shorter one resumes first: order follows the due time.
// With 0.1 s frames, 0.1 s comes due in frame 1 and 0.3 s in frame 3, without slipping a frame
// through rounding.
TEST(Routine, ResumesInTheFrameWhereTheWaitComesDue) {
    Journal j;
    test::HeadlessWorld world(10);  // 0.1 s frames
    world.LoadWith([](Scene&) {});
    Waiter* w = nullptr;
    Spawn(j, &w);
    w->StartRoutine(w->WaitThenNote(0.3f, "a"));
    w->StartRoutine(w->WaitThenNote(0.1f, "b"));
    world.Frames(5);
    EXPECT_EQ(j, (Journal{"b@1", "a@3"}));
}

// With the scale at 0 a game-time wait of 0.5 s would not end, so reaching the flag shows that
// this wait counts frame time. The 0.6 s stepped leave a margin of six frames at 60 fps.
TEST(Routine, UnscaledWaitRunsWhileGameTimeIsFrozen) {
    struct Fader : Component {
        bool done = false;
        Routine Run() {
            co_await WaitForSecondsUnscaled(0.5f);
            done = true;
        }
    };
    test::HeadlessWorld world(60);
    world.LoadWith([](Scene&) {});
    auto* f = CreateObject("fader")->AddComponent<Fader>();
    Time::SetTimeScale(0);
    f->StartRoutine(f->Run());
    world.Seconds(0.6f);
    EXPECT_TRUE(f->done);
}

TEST(Routine, NestedRoutineRunsToItsEndFirst) {
    struct Nested : Component {
        Journal j;
        Routine Inner() {
            j.push_back("inner-start");
            co_await WaitForSeconds(0.1f);
            j.push_back("inner-end");
        }
        Routine Outer() {
            j.push_back("outer-start");
            // Awaiting another routine suspends this one until the inner body has returned,
            // including the waits inside it.
            co_await Inner();
            j.push_back("outer-end");
        }
    };
    test::HeadlessWorld world(20);
    world.LoadWith([](Scene&) {});
    auto* n = CreateObject("n")->AddComponent<Nested>();
    n->StartRoutine(n->Outer());
    // No frame has been stepped yet: the start itself runs the outer body, and through it the
    // inner one, up to the first real wait.
    EXPECT_EQ(n->j, (Journal{"outer-start", "inner-start"}));
    // The inner wait of 0.1 s takes two frames of 0.05 s; the other two are slack.
    world.Frames(4);
    EXPECT_EQ(n->j, (Journal{"outer-start", "inner-start", "inner-end", "outer-end"}));
}

TEST(Routine, EndsWhenItsObjectIsDeactivatedEvenOnADisabledComponent) {
    Journal j;
    test::HeadlessWorld world(60);
    world.LoadWith([](Scene&) {});
    Waiter* w = nullptr;
    GameObject* obj = Spawn(j, &w);
    w->StartRoutine(w->Ticker());
    world.Frames(2);
    w->SetEnabled(false);  // disabling does not stop routines
    world.Frames(2);
    // One tick from the start, two frames while enabled and two while disabled make 5.
    EXPECT_EQ(std::count(j.begin(), j.end(), "tick"), 5);
    obj->SetActive(false);  // deactivation does
    obj->SetActive(true);
    // The object is active again, but the count must stay at 5: reactivation does not revive a
    // routine that deactivation ended.
    world.Frames(3);
    EXPECT_EQ(std::count(j.begin(), j.end(), "tick"), 5);
    // The scheduler must also have dropped its entry, not merely stopped resuming it.
    EXPECT_EQ(world.engine().scheduler().routineCount(), 0u);
}

TEST(Routine, EndsWhenAParentIsDeactivatedOrTheComponentDestroyed) {
    Journal j;
    test::HeadlessWorld world(60);
    world.LoadWith([](Scene&) {});
    GameObject* parent = CreateObject("parent");
    auto* child = CreateObject("child", &parent->transform())->AddComponent<Waiter>(&j);
    child->StartRoutine(child->Ticker());
    // Only the parent is switched off; the child's routine has to end because the child is no
    // longer active in the hierarchy.
    parent->SetActive(false);
    world.Frames(2);
    // The single line is the tick written by the start itself.
    EXPECT_EQ(j.size(), 1u);
    // Needed before the second start, since a routine is refused on an inactive object.
    parent->SetActive(true);
    child->StartRoutine(child->Ticker());
    world.engine().DestroyComponentNow(child);
    world.Frames(2);
    // The second start added its immediate tick, and destroying the component kept the two frames
    // from adding more.
    EXPECT_EQ(j.size(), 2u);
}

TEST(Routine, RefusedOnAnInactiveObject) {
    Journal j;
    test::HeadlessWorld world;
    world.LoadWith([](Scene&) {});
    Waiter* w = nullptr;
    Spawn(j, &w)->SetActive(false);
    // Zero is the id returned for a refused start.
    EXPECT_EQ(w->StartRoutine(w->Ticker()), 0u);
    // Ticker() has already been called to make the argument, and its first statement writes a
    // line. An empty journal therefore shows that calling a coroutine only creates it; the body
    // waits for the start.
    EXPECT_TRUE(j.empty());
    EXPECT_TRUE(world.LogContains("is inactive"));
}

TEST(Routine, MayStopItselfDeactivateOrDestroyItsOwnObject) {
    // Each routine pulls the ground from under itself; it must end at its next wait, not crash.
    struct Self : Component {
        // Chooses what Run does to itself: 0 stops its routines, 1 deactivates its object, 2
        // destroys its object.
        int mode = 0;
        int afterCount = 0;
        Routine Run() {
            co_await WaitNextFrame{};
            if (mode == 0) StopAllRoutines();
            if (mode == 1) gameObject().SetActive(false);
            if (mode == 2) Engine::Get().DestroyNow(&gameObject());
            ++afterCount;  // still runs: the routine ends at its next wait
            co_await WaitNextFrame{};
            ++afterCount;
        }
        // Stops itself while the start call is still running its first part, before it has reached
        // any wait.
        Routine StopsInItsFirstPart() {
            StopAllRoutines();
            co_await WaitNextFrame{};
            ++afterCount;
        }
    };
    test::HeadlessWorld world;
    world.LoadWith([](Scene&) {});
    std::vector<Self*> selves;
    std::vector<int*> counts;
    for (int mode = 0; mode < 3; ++mode) {
        auto* s = CreateObject("self" + std::to_string(mode))->AddComponent<Self>();
        s->mode = mode;
        s->StartRoutine(s->Run());
        selves.push_back(s);
    }
    auto* early = CreateObject("early")->AddComponent<Self>();
    early->StartRoutine(early->StopsInItsFirstPart());
    // Only the three Run routines are counted; the early one has already been stopped inside its
    // own start.
    EXPECT_EQ(world.engine().scheduler().routineCount(), 3u);
    int counts0 = 0, counts1 = 0;
    // Resumes each Run once, which carries out its mode. The counters are copied here so the later
    // frames can be told apart from this one.
    world.Frame();
    counts0 = selves[0]->afterCount;
    counts1 = selves[1]->afterCount;
    // Had a routine survived its second wait, these frames would raise its counter to 2.
    world.Frames(3);
    EXPECT_EQ(counts0, 1);
    EXPECT_EQ(counts1, 1);
    // Only modes 0 and 1 are read back, because the object of mode 2 was destroyed during the
    // first frame.
    EXPECT_EQ(selves[0]->afterCount, 1);
    EXPECT_EQ(selves[1]->afterCount, 1);
    EXPECT_EQ(early->afterCount, 0);
    EXPECT_EQ(world.engine().scheduler().routineCount(), 0u);
}

TEST(Routine, AnExceptionEndsOnlyThatRoutine) {
    struct Thrower : Component {
        bool after = false;
        Routine Run() {
            co_await WaitNextFrame{};
            throw std::runtime_error("boom");
            after = true;
        }
    };
    test::HeadlessWorld world;
    world.LoadWith([](Scene&) {});
    auto* t = CreateObject("t")->AddComponent<Thrower>();
    // The throw comes after the first wait, so it happens while a frame is being stepped. The
    // frame must go on, and the message must end up in the log.
    t->StartRoutine(t->Run());
    world.Frames(3);
    EXPECT_FALSE(t->after);
    EXPECT_TRUE(world.LogContains("Routine ended by an exception: boom"));
}

// --- delayed calls -------------------------------------------------------------------------

namespace {
// Delayed calls go by operation name, so both names are exposed in the creation step, before a
// test schedules anything.
struct Caller : Component {
    std::vector<double> calls;  // game time of each call
    void OnCreate() override {
        ExposeOperation("Tick", [this] { calls.push_back(Time::time()); });
        // Writes -1, which cannot be a game time here, so the list shows which operation ran as
        // well as when.
        ExposeOperation("Other", [this] { calls.push_back(-1); });
    }
};

Caller* MakeCaller(const char* name = "caller") {
    return CreateObject(name)->AddComponent<Caller>();
}
}  // namespace

TEST(DelayedCall, OnceAfterTheDelayOnGameTime) {
    test::HeadlessWorld world(10);
    world.LoadWith([](Scene&) {});
    Caller* c = MakeCaller();
    // Due at 0.25 s, between the frames at 0.2 and 0.3. It runs in the first frame at or past its
    // due time, and the recorded time is that frame's 0.3.
    c->Invoke("Tick", 0.25f);
    EXPECT_TRUE(c->IsInvoking("Tick"));
    world.Frames(2);
    EXPECT_TRUE(c->calls.empty());
    world.Frame();
    ASSERT_EQ(c->calls.size(), 1u);
    EXPECT_NEAR(c->calls[0], 0.3, 1e-6);
    world.Frames(10);
    EXPECT_EQ(c->calls.size(), 1u);
    EXPECT_FALSE(c->IsInvoking("Tick"));
}

// One row: the first call after delay, then one each rate, both in game time, watched for
// frameSeconds of frame time.
struct RepeatCase {
    const char* name;
    float fps;
    float timeScale;
    float delay, rate;
    float frameSeconds;
    size_t expectedCalls;
    // Test names in CTest show the case, not its bytes.
    friend void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }
};

class DelayedCallRepeating : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(DelayedCallRepeating, OwesOneCallPerRateOfGameTime) {
    const RepeatCase& p = GetParam();
    test::HeadlessWorld world(p.fps);
    world.LoadWith([](Scene&) {});
    Time::SetTimeScale(p.timeScale);
    Caller* c = MakeCaller();
    c->InvokeRepeating("Tick", p.delay, p.rate);
    world.Seconds(p.frameSeconds);
    EXPECT_EQ(c->calls.size(), p.expectedCalls);
    // Equal times are allowed because several calls owed to one frame can run at the same game
    // time.
    for (size_t i = 1; i < c->calls.size(); ++i) EXPECT_GE(c->calls[i], c->calls[i - 1]);
}

// A call due at the very start counts too: delay 0 and rate 1 over 2.5 s give calls at 0, 1 and 2.
// A rate of 0.05 with 0.1 s frames owes two calls per frame, 20 in a second, and none may be lost.
// Double speed turns 2.51 s into 5.02 s of game time, enough for 5 calls. The odd hundredths keep
// the last call clear of rounding.
INSTANTIATE_TEST_SUITE_P(Cases, DelayedCallRepeating,
                         ::testing::Values(RepeatCase{"EverySecond", 60, 1, 1, 1, 5.01f, 5},
                                           RepeatCase{"ImmediateStart", 60, 1, 0, 1, 2.5f, 3},
                                           RepeatCase{"FasterThanFrames", 10, 1, 0.05f, 0.05f, 1.0f, 20},
                                           RepeatCase{"Frozen", 60, 0, 0.5f, 0.5f, 10, 0},
                                           RepeatCase{"NearlyFrozen", 60, 0.00001f, 0.5f, 0.5f, 10, 0},
                                           RepeatCase{"DoubleSpeed", 60, 2, 1, 1, 2.51f, 5}),
                         [](const ::testing::TestParamInfo<RepeatCase>& tc) {
                             return std::string(tc.param.name);
                         });

TEST(DelayedCall, ACallAskedForLaterButDueSoonerRunsAtItsOwnTime) {
    test::HeadlessWorld world(10);
    world.LoadWith([](Scene&) {});
    Caller* c = MakeCaller();
    // Due at 1.0 s. The call below is asked for at 0.1 s with a delay of 0.2, so it is due at 0.3
    // and must not queue up behind this one.
    c->Invoke("Other", 1.0f);
    world.Frame();
    c->Invoke("Tick", 0.2f);
    world.Frames(3);
    ASSERT_EQ(c->calls.size(), 1u);
    EXPECT_NEAR(c->calls[0], 0.3, 1e-6);
    // Takes game time from 0.4 to 1.2 s, past the due time of the first request.
    world.Frames(8);
    ASSERT_EQ(c->calls.size(), 2u);
    EXPECT_EQ(c->calls[1], -1);
    // Nothing is left to call; a new call still runs when it is due.
    c->Invoke("Tick", 0.1f);
    world.Frame();
    ASSERT_EQ(c->calls.size(), 3u);
    EXPECT_NEAR(c->calls[2], Time::time(), 1e-6);
}

TEST(DelayedCall, CancelByNameLeavesTheOthers) {
    test::HeadlessWorld world(10);
    world.LoadWith([](Scene&) {});
    Caller* c = MakeCaller();
    c->InvokeRepeating("Tick", 0.1f, 0.1f);
    c->Invoke("Other", 0.2f);
    // Lets the repeating call run once at 0.1 s before it is cancelled; the other is still pending
    // for 0.2 s.
    world.Frame();
    c->CancelInvoke("Tick");
    EXPECT_FALSE(c->IsInvoking("Tick"));
    EXPECT_TRUE(c->IsInvoking("Other"));
    world.Frames(5);
    // The first value is compared with itself, so what counts is that there are exactly two
    // entries and the second is -1.
    EXPECT_EQ(c->calls, (std::vector<double>{c->calls[0], -1}));
}

TEST(DelayedCall, CancelAllOfOneComponentLeavesOtherComponents) {
    test::HeadlessWorld world(10);
    world.LoadWith([](Scene&) {});
    Caller* a = MakeCaller("a");
    Caller* b = MakeCaller("b");
    a->InvokeRepeating("Tick", 0.1f, 0.1f);
    a->Invoke("Other", 0.1f);
    b->InvokeRepeating("Tick", 0.1f, 0.1f);
    a->CancelInvoke();
    // Without a name the question covers every pending call of the component, just as the cancel
    // above does.
    EXPECT_FALSE(a->IsInvoking());
    EXPECT_TRUE(b->IsInvoking());
    world.Frames(3);
    EXPECT_TRUE(a->calls.empty());
    EXPECT_EQ(b->calls.size(), 3u);
}

TEST(DelayedCall, OperationMayCancelItselfOrScheduleAgain) {
    test::HeadlessWorld world(10);
    world.LoadWith([](Scene&) {});
    Caller* c = MakeCaller();
    int count = 0;
    c->ExposeOperation("Three", [&] {
        // Cancels the repeating call from inside that same call. The entry must not be put back
        // afterwards, or ten frames would give ten counts.
        if (++count == 3) c->CancelInvoke("Three");
    });
    c->InvokeRepeating("Three", 0.1f, 0.1f);
    int chained = 0;
    c->ExposeOperation("Chain", [&] {
        if (++chained < 4) c->Invoke("Chain", 0);  // next frame, never in the same waits phase
    });
    c->Invoke("Chain", 0);
    world.Frames(10);
    EXPECT_EQ(count, 3);
    // One link per frame: the chain uses four of the ten frames and then stops asking.
    EXPECT_EQ(chained, 4);
}

TEST(DelayedCall, UnknownOperationsAndBadRatesAreRefusedWithALogLine) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene&) {});
    Caller* c = MakeCaller();
    c->Invoke("Missing", 0.1f);
    c->InvokeRepeating("Tick", 0.1f, 0);
    c->InvokeRepeating("Tick", 0.1f, -1);
    // NaN fails every comparison, so a test such as rate <= 0 alone would let it through.
    c->InvokeRepeating("Tick", 0.1f, NAN);
    EXPECT_FALSE(c->IsInvoking());
    // One error line for each of the four refused requests.
    EXPECT_EQ(world.LogLines(LogLevel::Error).size(), 4u);
}

TEST(DelayedCall, EndsWithItsComponentButNotWithDeactivation) {
    test::HeadlessWorld world(10);
    world.LoadWith([](Scene&) {});
    Caller* c = MakeCaller();
    c->InvokeRepeating("Tick", 0.1f, 0.1f);
    c->gameObject().SetActive(false);
    world.Frames(2);
    // Unlike routines, delayed calls go on while the object is inactive: both frames made their
    // call.
    EXPECT_EQ(c->calls.size(), 2u);
    Destroy(&c->gameObject());
    world.Frames(3);
    EXPECT_EQ(world.engine().scheduler().callCount(), 0u);
}

TEST(DelayedCall, ATinyRateCannotStallAFrame) {
    test::HeadlessWorld world(10);
    world.LoadWith([](Scene&) {});
    Caller* c = MakeCaller();
    // A 0.1 s frame owes about a million calls at this rate. The limit on catch-up calls bounds
    // the work of a frame, while each frame must still make at least one.
    c->InvokeRepeating("Tick", 0, 1e-7f);
    world.Frames(3);
    EXPECT_LE(c->calls.size(), 3u * Scheduler::kMaxCatchUpCalls);
    EXPECT_GE(c->calls.size(), 3u);
}

TEST(DelayedCall, AnOperationMayRebindItselfAndAddOthersWhileItRuns) {
    test::HeadlessWorld world(10);
    world.LoadWith([](Scene&) {});
    Caller* c = MakeCaller();
    std::string seen;
    const std::string big(64, 'x');  // a capture too large for the function's own storage
    // While it runs, this function adds twenty names, which may move the table that stores it, and
    // then replaces its own entry. Reading big afterwards works only if the running function is
    // kept alive apart from that entry.
    c->ExposeOperation("Grow", [c, big, &seen] {
        for (int i = 0; i < 20; ++i) c->ExposeOperation("extra" + std::to_string(i), [] {});
        c->ExposeOperation("Grow", [&seen] { seen += "second;"; });
        seen += "first:" + std::to_string(big.size()) + ";";  // its captures are still there
    });
    c->Invoke("Grow", 0.1f);
    // Scheduled before the operation is rebound, yet it runs the new function: the name is looked
    // up when the call is due, not when it is asked for.
    c->Invoke("Grow", 0.2f);
    world.Frames(3);
    EXPECT_EQ(seen, "first:64;second;");
}
