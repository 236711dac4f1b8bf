/*
 * Runs small coroutines as background tasks and checks on which thread and in which frame each
 * part executes. A task starts on a worker; the parts after ToMainThread and the main-thread waits
 * proceed only while the world runs a frame. The tests therefore alternate WaitForWorkers(), which
 * lets the worker part finish, with Frame(), which lets the main part go on. The handle tells a
 * task that ran to its end (completed) from one that merely stopped (done).
 */
#include <atomic>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "platform/packages/tasks/BackgroundTasks.h"
#include "support/HeadlessWorld.h"

using namespace br;

namespace {

// Default thread ids and frame -1 mean "not reached yet". A task writes here through a reference,
// so the Trace must outlive it.
struct Trace {
    std::thread::id first, main, last;
    std::int64_t mainFrame = -1;
};

BackgroundTask HopThereAndBack(Trace& t) {
    t.first = std::this_thread::get_id();
    co_await ToWorkerThread{};  // already on a worker: goes straight on
    co_await ToMainThread{};
    t.main = std::this_thread::get_id();
    t.mainFrame = Engine::Get().time().frameCount;
    co_await ToMainThread{};  // already there
    co_await ToWorkerThread{};
    t.last = std::this_thread::get_id();
}

// A local of the coroutine. Its destructor proves that the coroutine's locals were released, even
// when the body was abandoned in the middle of a wait.
struct Sentinel {
    bool* destroyed;
    ~Sentinel() { *destroyed = true; }
};

// stage tells how far the body got. The parameters are references to the test's variables, so
// those must stay alive until the task has ended.
BackgroundTask WaitOnMain(const bool& go, int& stage, bool& destroyed) {
    Sentinel s{&destroyed};
    co_await ToMainThread{};
    stage = 1;
    co_await WaitNextFrame{};
    stage = 2;
    co_await WaitUntil([&go] { return go; });
    stage = 3;
}

// Hops first, so the exception is thrown on the main thread during a frame.
BackgroundTask Throws() {
    co_await ToMainThread{};
    throw std::runtime_error("no picture");
}

struct Owner : Component {};

}  // namespace

TEST(BackgroundTasks, StartsOnAWorkerAndHopsToTheMainThreadOnlyInTheFrame) {
    test::HeadlessWorld world;
    const std::thread::id mainId = std::this_thread::get_id();
    Trace t;
    TaskHandle h = BackgroundTasks::Start(HopThereAndBack(t));
    ASSERT_TRUE(BackgroundTasks::WaitForWorkers());
    EXPECT_NE(t.first, std::thread::id{});
    EXPECT_NE(t.first, mainId);
    EXPECT_EQ(t.main, std::thread::id{}) << "the main-thread step waits for the frame";

    world.Frame();
    EXPECT_EQ(t.main, mainId);
    EXPECT_EQ(t.mainFrame, world.engine().time().frameCount);

    ASSERT_TRUE(BackgroundTasks::WaitForWorkers());
    EXPECT_NE(t.last, std::thread::id{});
    EXPECT_NE(t.last, mainId);
    // The body has already finished on a worker, yet the handle changes only in the next frame.
    EXPECT_FALSE(h.done()) << "its end is noted on the main thread";
    world.Frame();
    EXPECT_TRUE(h.done());
    EXPECT_TRUE(h.completed());
    EXPECT_EQ(BackgroundTasks::activeCount(), 0u);
}

TEST(BackgroundTasks, MainThreadWaitsAreTestedAtEachFrameEnd) {
    test::HeadlessWorld world;
    bool go = false, destroyed = false;
    int stage = 0;
    TaskHandle h = BackgroundTasks::Start(WaitOnMain(go, stage, destroyed));
    ASSERT_TRUE(BackgroundTasks::WaitForWorkers());
    // One wait is passed per frame: the hop in the first, WaitNextFrame in the second. WaitUntil
    // then holds the task at stage 2 for as long as go is false.
    world.Frame();
    EXPECT_EQ(stage, 1);
    world.Frame();
    EXPECT_EQ(stage, 2);
    world.Frames(10);
    EXPECT_EQ(stage, 2);
    go = true;
    world.Frame();
    EXPECT_EQ(stage, 3);
    EXPECT_TRUE(h.completed());
    EXPECT_TRUE(destroyed);
}

TEST(BackgroundTasks, EndsQuietlyWhenItsOwnerIsGoneOrItIsCancelled) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene& s) { s.CreateObject("Manager")->AddComponent<Owner>(); });
    auto* owner = world.engine().FindObjectOfType<Owner>();
    // go is true from the start, so the condition could not be what holds these tasks back; the
    // lost owner and Cancel() must be.
    bool go = true, destroyedA = false, destroyedB = false;
    int stageA = 0, stageB = 0;
    TaskHandle a = BackgroundTasks::Start(WaitOnMain(go, stageA, destroyedA), owner);
    TaskHandle b = BackgroundTasks::Start(WaitOnMain(go, stageB, destroyedB));
    // Both tasks are now waiting for the main thread. No frame has run, so stage is still 0 when
    // they are ended.
    ASSERT_TRUE(BackgroundTasks::WaitForWorkers());
    world.LoadWith([](Scene&) {}, "Next");  // the owner goes with its scene
    b.Cancel();
    world.Frame();
    EXPECT_EQ(stageA, 0);
    EXPECT_EQ(stageB, 0);
    EXPECT_TRUE(a.done() && b.done());
    EXPECT_FALSE(a.completed() || b.completed());
    EXPECT_TRUE(destroyedA && destroyedB);
}

TEST(BackgroundTasks, AnExceptionIsLoggedAndEndsTheTask) {
    test::HeadlessWorld world;
    TaskHandle h = BackgroundTasks::Start(Throws());
    ASSERT_TRUE(BackgroundTasks::WaitForWorkers());
    world.Frame();
    EXPECT_TRUE(h.done());
    EXPECT_FALSE(h.completed());
    EXPECT_TRUE(world.LogContains("Background task ended by an exception: no picture"));
}

TEST(BackgroundTasks, EngineShutdownEndsWaitingTasks) {
    // Declared outside the world's scope because the shutdown still writes to destroyed through
    // the task's Sentinel, and the handle is questioned after the engine is gone.
    bool go = false, destroyed = false;
    int stage = 0;
    TaskHandle h;
    {
        test::HeadlessWorld world;
        h = BackgroundTasks::Start(WaitOnMain(go, stage, destroyed));
        ASSERT_TRUE(BackgroundTasks::WaitForWorkers());
        world.Frames(3);
        EXPECT_EQ(stage, 2);
    }
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(h.done());
    EXPECT_FALSE(h.completed());
}
