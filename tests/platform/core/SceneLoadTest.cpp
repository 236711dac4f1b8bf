// The build list, loads by name and index, objects that survive loads, background loads.
#include <gtest/gtest.h>

#include <ostream>

#include "Recorder.h"
#include "platform/core/SceneCatalogue.h"
#include "platform/core/Time.h"
#include "support/HeadlessWorld.h"

using namespace br;
using br::test::AddRecorder;
using br::test::Count;
using br::test::Journal;
using br::test::Only;
using br::test::Recorder;

namespace {
// Three scenes, each with one object named after the scene.
std::vector<SceneDefinition> ThreeScenes(Journal& j) {
    // The position in the list is the build index: Splash 0, Menu 1, Game 2.
    std::vector<SceneDefinition> list;
    for (const char* name : {"Splash", "Menu", "Game"}) {
        // The builder runs at each load of its scene, long after this loop. The name is therefore
        // captured by value, and the journal, captured by reference, has to outlive the loads.
        list.push_back({name, [&j, name](Scene& s) {
                            AddRecorder(s.CreateObject(std::string(name) + "Root"), j, name);
                        }});
    }
    return list;
}
}  // namespace

TEST(SceneLoad, ByNameAndByIndexAtTheEndOfTheFrame) {
    Journal j;
    test::HeadlessWorld world;
    world.SetBuildList(ThreeScenes(j));
    SceneManager& sm = world.engine().scenes();
    EXPECT_EQ(sm.sceneCountInBuild(), 3);
    EXPECT_EQ(sm.IndexOf("Game"), 2);
    world.Load(0);
    EXPECT_EQ(sm.activeName(), "Splash");
    EXPECT_EQ(sm.activeIndex(), 0);

    // True means only that the request was accepted; the change itself waits for the end of the
    // frame.
    EXPECT_TRUE(sm.LoadScene("Menu"));
    EXPECT_EQ(sm.activeName(), "Splash");  // not yet
    world.Frame();
    EXPECT_EQ(sm.activeName(), "Menu");
    EXPECT_EQ(sm.activeIndex(), 1);
    EXPECT_NE(world.engine().FindByPath("MenuRoot"), nullptr);
    // The old scene's objects go away with the switch.
    EXPECT_EQ(world.engine().FindByPath("SplashRoot"), nullptr);

    EXPECT_TRUE(sm.LoadScene(2));
    world.Frame();
    EXPECT_EQ(sm.activeName(), "Game");
    // The initial load counts as well, so two requests make 3.
    EXPECT_EQ(sm.loadCount(), 3);
}

// There is one pending request, not a queue: the second replaces the first, and the scene in
// between is not built at all.
TEST(SceneLoad, TheLastRequestOfAFrameWins) {
    Journal j;
    test::HeadlessWorld world;
    world.SetBuildList(ThreeScenes(j));
    world.Load(0);
    world.engine().scenes().LoadScene(1);
    world.engine().scenes().LoadScene(2);
    world.Frame();
    EXPECT_EQ(world.engine().scenes().activeName(), "Game");
    EXPECT_EQ(Count(j, "Menu:create"), 0);
}

// One refused request. The function returns whether the load was accepted, with a null handle from
// a background load turned into false, so all the entry points can share one test. The log
// fragment names the bad value.
struct BadLoad {
    const char* name;
    std::function<bool(SceneManager&)> request;
    const char* logFragment;
    // Test names in CTest show the case, not its bytes.
    friend void PrintTo(const BadLoad& c, std::ostream* os) { *os << c.name; }
};

class SceneLoadRefused : public ::testing::TestWithParam<BadLoad> {};

TEST_P(SceneLoadRefused, WithALogLineAndTheSceneUnchanged) {
    Journal j;
    test::HeadlessWorld world;
    world.SetBuildList(ThreeScenes(j));
    // Starts on Menu, so a request that fell back to the first scene would show as a change.
    world.Load(1);
    // Leaves only the lines caused by the request, which makes the count of one below exact.
    world.ClearLog();
    EXPECT_FALSE(GetParam().request(world.engine().scenes()));
    // Gives a load that was queued in spite of the refusal time to happen and be noticed.
    world.Frames(30);
    EXPECT_EQ(world.engine().scenes().activeName(), "Menu");
    EXPECT_EQ(world.engine().scenes().loadCount(), 1);
    // Stops the test on a wrong count, because the next check reads the first line.
    ASSERT_EQ(world.LogLines(LogLevel::Error).size(), 1u);
    EXPECT_NE(world.LogLines(LogLevel::Error)[0].find(GetParam().logFragment), std::string::npos)
        << world.LogLines(LogLevel::Error)[0];
}

// With three scenes the valid indices are 0 to 2, so 3 is the first one past the end. Each way of
// asking for a load is tried with a bad name and a bad index.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneLoadRefused,
    ::testing::Values(
        BadLoad{"UnknownName", [](SceneManager& sm) { return sm.LoadScene("Nowhere"); },
                "no scene named 'Nowhere'"},
        BadLoad{"EmptyName", [](SceneManager& sm) { return sm.LoadScene(std::string()); },
                "no scene named ''"},
        BadLoad{"NegativeIndex", [](SceneManager& sm) { return sm.LoadScene(-1); }, "build index -1"},
        BadLoad{"IndexPastTheEnd", [](SceneManager& sm) { return sm.LoadScene(3); }, "build index 3"},
        BadLoad{"NowUnknownName", [](SceneManager& sm) { return sm.LoadSceneNow("Nowhere"); }, "'Nowhere'"},
        BadLoad{"NowBadIndex", [](SceneManager& sm) { return sm.LoadSceneNow(7); }, "build index 7"},
        BadLoad{"AsyncBadIndex", [](SceneManager& sm) { return sm.LoadSceneAsync(9) != nullptr; },
                "build index 9"},
        BadLoad{"AsyncUnknownName",
                [](SceneManager& sm) { return sm.LoadSceneAsync(std::string("Nowhere")) != nullptr; },
                "'Nowhere'"}),
    [](const ::testing::TestParamInfo<BadLoad>& tc) { return std::string(tc.param.name); });

TEST(SceneLoad, ObjectsMarkedToSurviveKeepTheirChildrenComponentsAndState) {
    Journal j;
    test::HeadlessWorld world;
    world.SetBuildList(ThreeScenes(j));
    world.Load(0);
    GameObject* keeper = CreateObject("Keeper");
    AddRecorder(keeper, j, "keeper");
    GameObject* child = CreateObject("Child", &keeper->transform());
    AddRecorder(child, j, "child");
    GameObject* grandchild = CreateObject("Grandchild", &child->transform());
    // Switched off on purpose: an inactive object must be carried along too, and must still be
    // inactive afterwards.
    grandchild->SetActive(false);
    keeper->transform().SetPosition({1, 2, 3});
    // Only the root is marked; its descendants have to follow it.
    DontDestroyOnLoad(keeper);
    world.Frame();
    // These references tell whether an object still exists, so a lost one stops the test before
    // the raw pointers below are used.
    Ref<GameObject> rk = keeper, rc = child, rg = grandchild;

    // Goes through the other two scenes and back to the first, so both leaving and re-entering a
    // scene are covered.
    for (int scene : {1, 2, 0}) {
        world.engine().scenes().LoadScene(scene);
        world.Frame();
        ASSERT_TRUE(rk && rc && rg) << "lost at the load of " << scene;
    }
    // The whole subtree belongs to the persistent scene, not just the marked root.
    EXPECT_EQ(keeper->scene(), &world.engine().persistentScene());
    EXPECT_EQ(child->scene(), &world.engine().persistentScene());
    EXPECT_EQ(grandchild->scene(), &world.engine().persistentScene());
    EXPECT_EQ(&child->transform().parent()->gameObject(), keeper);
    EXPECT_FALSE(grandchild->activeSelf());
    EXPECT_EQ(keeper->transform().position(), (Vector3{1, 2, 3}));
    // Path lookup reaches the persistent scene and finds an inactive object by its full path.
    EXPECT_EQ(world.engine().FindByPath("Keeper/Child/Grandchild"), grandchild);
    // Surviving means the same component lives on: it is not created or started again by any of
    // the three loads.
    EXPECT_EQ(Count(j, "keeper:create"), 1);
    EXPECT_EQ(Count(j, "keeper:start"), 1);
    EXPECT_EQ(Count(j, "keeper:destroyed"), 0);
    EXPECT_EQ(Count(j, "child:destroyed"), 0);
    // One frame before the loads and one for each of them make 4.
    EXPECT_GE(Count(j, "child:frame"), 4);
}

TEST(SceneLoad, OnlyRootObjectsCanSurvive) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene& s) { s.CreateObject("child", &s.CreateObject("root")->transform()); });
    GameObject* child = world.engine().FindByPath("root/child");
    ASSERT_NE(child, nullptr);
    DontDestroyOnLoad(child);
    // A refused mark leaves the child where it was, and the log says why.
    EXPECT_EQ(child->scene(), &world.scene());
    EXPECT_TRUE(world.LogContains("only works for root objects"));
}

TEST(SceneLoad, MarkingToSurviveInACreationStepSkipsNoOtherObjectsCreation) {
    // The marked object leaves the scene's object list while the creation steps run over it.
    Journal j;
    test::HeadlessWorld world;
    world.LoadWith([&](Scene& s) {
        for (int i = 0; i < 4; ++i) {
            auto* r = AddRecorder(s.CreateObject("o" + std::to_string(i)), j, "o" + std::to_string(i));
            // The action is set after the recorder has been added and still runs, because creation
            // steps for objects made in a builder wait until the builder has returned. Here o0 and
            // o2 leave the scene's list in the middle of that pass; skipping an entry would lose
            // the creation of o1 or o3.
            if (i % 2 == 0) r->onCreate = [](Recorder& self) { DontDestroyOnLoad(&self.gameObject()); };
        }
        // Marked in the builder itself, before any creation step.
        auto* early = s.CreateObject("early");
        AddRecorder(early, j, "early");
        DontDestroyOnLoad(early);
    });
    // The creation steps are done by the time the load returns, with no frame stepped; the start
    // steps need the frame below.
    for (const char* id : {"o0", "o1", "o2", "o3", "early"})
        EXPECT_EQ(Count(j, std::string(id) + ":create"), 1) << id;
    world.Frame();
    for (const char* id : {"o0", "o1", "o2", "o3", "early"})
        EXPECT_EQ(Count(j, std::string(id) + ":start"), 1) << id;
    // o0, o2 and early were marked; o1 and o3 stay in the loaded scene.
    EXPECT_EQ(world.engine().persistentScene().objects().size(), 3u);
}

TEST(SceneLoad, LoadsAskedForDuringALoadHappenAtTheNextFrameEnd) {
    // A splash scene whose creation step at once asks for the next scene, and a scene whose
    // creation step asks to load now (refused inside the load: it becomes an end-of-frame load).
    Journal j;
    test::HeadlessWorld world;
    world.SetBuildList({
        {"Splash",
         [&](Scene& s) {
             // The action can be attached after the recorder is added because the creation step
             // comes only once the builder has finished.
             AddRecorder(s.CreateObject("splash"), j, "splash")->onCreate = [](Recorder&) {
                 Engine::Get().scenes().LoadScene("Menu");
             };
         }},
        {"Menu",
         [&](Scene& s) {
             AddRecorder(s.CreateObject("menu"), j, "menu")->onCreate = [](Recorder&) {
                 Engine::Get().scenes().LoadSceneNow(2);
             };
         }},
        {"Game", [&](Scene& s) { AddRecorder(s.CreateObject("game"), j, "game"); }},
    });
    world.Load(0);
    // The request made inside the load has not replaced the scene being loaded; it stays pending.
    EXPECT_EQ(world.engine().scenes().activeName(), "Splash");
    // Splash gets a full frame, including its start step, before Menu takes over at the end.
    // Menu's own request, made during that load, then waits for the next frame.
    world.Frame();
    EXPECT_EQ(world.engine().scenes().activeName(), "Menu");
    EXPECT_TRUE(world.LogContains("loads at the end of the frame instead"));
    world.Frame();
    EXPECT_EQ(world.engine().scenes().activeName(), "Game");
    EXPECT_EQ(Count(j, "splash:start"), 1);
    EXPECT_EQ(Count(j, "menu:start"), 1);
    // No request is left, so one more frame must change nothing and the count stays at 3.
    world.Frame();
    EXPECT_EQ(world.engine().scenes().activeName(), "Game");
    EXPECT_EQ(world.engine().scenes().loadCount(), 3);
}

TEST(SceneLoad, LoadNowFromAStepBecomesAnEndOfFrameLoad) {
    Journal j;
    test::HeadlessWorld world;
    world.SetBuildList(ThreeScenes(j));
    world.Load(0);
    auto* r = AddRecorder(CreateObject("caller"), j, "caller");
    // Asks for an immediate load while the engine is stepping objects. Carrying it out there would
    // remove the caller in the middle of its own step, so it is put off to the end of the frame.
    r->onFrame = [](Recorder&) { Engine::Get().scenes().LoadSceneNow("Game"); };
    world.Frame();
    EXPECT_EQ(world.engine().scenes().activeName(), "Game");
    EXPECT_EQ(Count(j, "caller:late"), 1);  // the caller finished its frame
}

// --- background loads -----------------------------------------------------------------------

TEST(BackgroundLoad, ProgressRisesToPointNineAndHoldsUntilAllowed) {
    Journal j;
    test::HeadlessWorld world(60);
    world.SetBuildList(ThreeScenes(j));
    world.Load(0);
    SceneManager& sm = world.engine().scenes();
    // The simulated loading time, which sets how fast progress rises.
    sm.asyncLoadSeconds = 0.25f;
    auto op = sm.LoadSceneAsync(2);
    ASSERT_TRUE(op);
    // Has to be set before the load is ready, otherwise the scene would switch by itself.
    op->allowSceneActivation = false;
    EXPECT_EQ(op->progress(), 0.0f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(op->buildIndex(), 2);

    float last = 0;
    int framesToReady = 0;
    // The limit of 100 frames ends the loop if progress gets stuck.
    while (op->progress() < 0.9f && framesToReady < 100) {
        world.Frame();
        ++framesToReady;
        EXPECT_GE(op->progress(), last);
        EXPECT_LE(op->progress(), 0.9f);
        last = op->progress();
    }
    // 0.25 s times 60 frames per second is 15 frames.
    EXPECT_EQ(framesToReady, 15);  // 0.25 s at 60 fps
    // Held back: loaded and waiting for as long as the hold lasts, whatever the time scale.
    Time::SetTimeScale(0);
    // Frozen game time shows that the hold does not depend on it. Three seconds is many times the
    // loading time, so only the hold keeps the scene back.
    world.Seconds(3);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(sm.activeName(), "Splash");
    // Progress of 0.9 does not mean that any object exists: the scene is built at activation.
    EXPECT_EQ(Count(j, "Game:create"), 0);

    op->allowSceneActivation = true;
    world.Frame();
    EXPECT_EQ(sm.activeName(), "Game");
    // The handle is still readable after the manager has dropped the load from its list.
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(sm.backgroundLoadCount(), 0u);
}

TEST(BackgroundLoad, ActivationAllowedFromTheStartStillShowsTheWaitingStateForAFrame) {
    Journal j;
    test::HeadlessWorld world(60);
    world.SetBuildList(ThreeScenes(j));
    world.Load(0);
    SceneManager& sm = world.engine().scenes();
    // Even with no loading time the work takes two frames: the first brings progress to 0.9, the
    // second activates. Code that polls for 0.9 therefore gets a frame in which to see it.
    sm.asyncLoadSeconds = 0;  // loads at once
    auto op = sm.LoadSceneAsync(1);
    world.Frame();
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(sm.activeName(), "Splash");
    world.Frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(sm.activeName(), "Menu");
}

TEST(BackgroundLoad, WaitingRoutineSeesTheLoadFinishOnlyAfterActivation) {
    // The loading screen pattern: a surviving loader waits for the load in a routine.
    struct Loader : Component {
        std::shared_ptr<AsyncLoad> op;
        bool sawDone = false;
        std::string sceneWhenDone;
        // Looks at the handle once per frame. The scene name is read right after the loop, so it
        // shows which scene was active when the load first counted as done.
        Routine Run() {
            op = Engine::Get().scenes().LoadSceneAsync(2);
            op->allowSceneActivation = false;
            while (!op->isDone()) co_await WaitNextFrame{};
            sawDone = true;
            sceneWhenDone = Engine::Get().scenes().activeName();
        }
        void OnStart() override { StartRoutine(Run()); }
    };
    Journal j;
    test::HeadlessWorld world(60);
    world.SetBuildList(ThreeScenes(j));
    world.Load(0);
    GameObject* obj = CreateObject("Loader");
    auto* loader = obj->AddComponent<Loader>();
    // Without this the load would remove the loader together with its scene, and its routine would
    // end before seeing the result.
    DontDestroyOnLoad(obj);
    world.Seconds(1);
    ASSERT_TRUE(loader->op);
    // The load is held back, so the routine must still be waiting after a second.
    EXPECT_FALSE(loader->sawDone);
    loader->op->allowSceneActivation = true;
    // Two frames leave room for the activation and then for the routine's next look at the handle.
    world.Frames(2);
    EXPECT_TRUE(loader->sawDone);
    EXPECT_EQ(loader->sceneWhenDone, "Game");
}

TEST(BackgroundLoad, DirectLoadAskedForInTheActivationFrameFollowsAtTheNextFrame) {
    Journal j;
    test::HeadlessWorld world(60);
    world.SetBuildList(ThreeScenes(j));
    world.Load(0);
    SceneManager& sm = world.engine().scenes();
    sm.asyncLoadSeconds = 0;
    auto op = sm.LoadSceneAsync(2);
    world.Frame();
    // The background load is ready and due to activate in the coming frame, so both changes now
    // compete for it.
    sm.LoadScene(1);
    world.Frame();
    // The activation goes first, and the direct request is kept, not dropped: it follows one frame
    // later.
    EXPECT_EQ(sm.activeName(), "Game");
    world.Frame();
    EXPECT_EQ(sm.activeName(), "Menu");
}
