// Destroy at the end of the frame or of the physics step, destroy-now, and handles after both.
#include <gtest/gtest.h>

#include <ostream>

#include "Recorder.h"
#include "support/HeadlessWorld.h"

using namespace br;
using br::test::AddRecorder;
using br::test::Count;
using br::test::Journal;
using br::test::Only;
using br::test::Recorder;

namespace {
// Where in the frame a destruction is asked for, and which kind.
enum class Moment { Start, Physics, Frame, Late };
enum class Kind { EndOfFrame, Now };

struct DestroyCase {
    const char* name;
    Moment moment;
    Kind kind;
    // Steps of the victim that still run in the frame of the request, after the request.
    Journal victimAfterRequest;
    // Test names in CTest show the case, not its bytes.
    friend void PrintTo(const DestroyCase& c, std::ostream* os) { *os << c.name; }
};

class DestroyTiming : public ::testing::TestWithParam<DestroyCase> {};

TEST_P(DestroyTiming, HandlesReadMissingExactlyWhenTheObjectIsGone) {
    const DestroyCase& p = GetParam();
    Journal j;
    test::HeadlessWorld world(25);  // two physics steps per frame
    Ref<GameObject> victimRef;
    Ref<Component> victimComponent;
    Ref<Transform> victimTransform;
    bool missingRightAfterRequest = false;
    world.LoadWith([&](Scene& s) {
        // The killer comes first in every step list, so the victim's same-step call follows it.
        auto* killer = AddRecorder(s.CreateObject("killer"), j, "killer");
        auto* victim = s.CreateObject("victim");
        AddRecorder(victim, j, "victim");
        victimRef = victim;
        victimComponent = victim->GetComponent<Recorder>();
        victimTransform = &victim->transform();
        auto act = [&, p](Recorder& self) {
            if (Engine::Get().time().frameCount != 1 || !victimRef) return;
            if (p.kind == Kind::Now)
                Engine::Get().DestroyNow(victimRef.get());
            else
                Destroy(victimRef.get());
            self.Note("requested");
            missingRightAfterRequest = victimRef.missing();
        };
        switch (p.moment) {
            case Moment::Start:
                killer->onStart = act;
                break;
            case Moment::Physics:
                killer->onPhysics = act;
                break;
            case Moment::Frame:
                killer->onFrame = act;
                break;
            case Moment::Late:
                killer->onLate = act;
                break;
        }
    });
    world.Frame();
    EXPECT_EQ(missingRightAfterRequest, p.kind == Kind::Now);
    EXPECT_TRUE(victimRef.missing());
    EXPECT_TRUE(victimComponent.missing());
    EXPECT_TRUE(victimTransform.missing());
    EXPECT_EQ(world.engine().FindByPath("victim"), nullptr);
    // What the victim still did after the request, up to and including its destruction.
    Journal after;
    bool seen = false;
    for (auto& l : j) {
        if (l == "killer:requested")
            seen = true;
        else if (seen && l.rfind("victim:", 0) == 0)
            after.push_back(l);
    }
    EXPECT_EQ(after, p.victimAfterRequest);
    EXPECT_EQ(Count(j, "victim:destroyed"), 1);
    world.Frames(2);
    EXPECT_EQ(Count(j, "victim:destroyed"), 1);
    EXPECT_EQ(world.engine().graveyardSize(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DestroyTiming,
    ::testing::Values(
        // End of frame: the victim keeps every step of the frame.
        DestroyCase{"StartEndOfFrame",
                    Moment::Start,
                    Kind::EndOfFrame,
                    {"victim:start", "victim:physics", "victim:physics", "victim:frame", "victim:late",
                     "victim:disabled", "victim:destroyed"}},
        // Inside a physics step: gone at that step's end, before the second step.
        DestroyCase{"PhysicsEndOfStep",
                    Moment::Physics,
                    Kind::EndOfFrame,
                    {"victim:physics", "victim:disabled", "victim:destroyed"}},
        DestroyCase{"FrameEndOfFrame",
                    Moment::Frame,
                    Kind::EndOfFrame,
                    {"victim:frame", "victim:late", "victim:disabled", "victim:destroyed"}},
        DestroyCase{"LateEndOfFrame",
                    Moment::Late,
                    Kind::EndOfFrame,
                    {"victim:late", "victim:disabled", "victim:destroyed"}},
        // Destroy-now: gone before the request returns.
        DestroyCase{"StartNow", Moment::Start, Kind::Now, {}},
        DestroyCase{"PhysicsNow", Moment::Physics, Kind::Now, {}},
        DestroyCase{"FrameNow", Moment::Frame, Kind::Now, {}},
        DestroyCase{"LateNow", Moment::Late, Kind::Now, {}}),
    [](const ::testing::TestParamInfo<DestroyCase>& tc) { return std::string(tc.param.name); });
}  // namespace

TEST(Destruction, DestroyNowRunsDisableAndDestructionStepsBeforeReturning) {
    Journal j;
    test::HeadlessWorld world;
    GameObject* obj = nullptr;
    world.LoadWith([&](Scene& s) {
        obj = s.CreateObject("obj");
        AddRecorder(obj, j, "obj");
    });
    world.Frame();
    j.clear();
    world.engine().DestroyNow(obj);
    EXPECT_EQ(j, (Journal{"obj:disabled", "obj:destroyed"}));
}

TEST(Destruction, ChildrenGoFirstAndWithTheirParent) {
    Journal j;
    test::HeadlessWorld world;
    Ref<GameObject> child, grandchild;
    GameObject* parent = nullptr;
    world.LoadWith([&](Scene& s) {
        parent = s.CreateObject("parent");
        AddRecorder(parent, j, "parent");
        auto* c = s.CreateObject("child", &parent->transform());
        AddRecorder(c, j, "child");
        auto* g = s.CreateObject("grandchild", &c->transform());
        AddRecorder(g, j, "grandchild");
        child = c;
        grandchild = g;
    });
    world.Frame();
    Destroy(parent);
    Destroy(parent);  // a second request changes nothing
    world.Frame();
    EXPECT_TRUE(child.missing());
    EXPECT_TRUE(grandchild.missing());
    EXPECT_EQ(Only(j, "destroyed"), (Journal{"grandchild:destroyed", "child:destroyed", "parent:destroyed"}));
    EXPECT_TRUE(world.scene().objects().empty());
}

TEST(Destruction, DestroyingAChildDetachesItFromItsParent) {
    test::HeadlessWorld world;
    GameObject *parent = nullptr, *child = nullptr;
    world.LoadWith([&](Scene& s) {
        parent = s.CreateObject("parent");
        child = s.CreateObject("child", &parent->transform());
        s.CreateObject("sibling", &parent->transform());
    });
    world.engine().DestroyNow(child);
    ASSERT_EQ(parent->transform().childCount(), 1);
    EXPECT_EQ(parent->transform().GetChild(0)->gameObject().name, "sibling");
}

// The singleton pattern: a later copy destroys its whole object at once from its creation step.
struct Singleton : Component {
    static inline Ref<Singleton> instance;
    static inline int creations = 0;
    void OnCreate() override {
        ++creations;
        if (instance) {
            Engine::Get().DestroyNow(&gameObject());
            return;
        }
        instance = this;
        DontDestroyOnLoad(&gameObject());
    }
};

TEST(Destruction, LaterCopyDestroysItselfAtOnceFromItsCreationStepAndTheRestOfTheSceneStillLoads) {
    Journal j;
    test::HeadlessWorld world;
    Singleton::instance.reset();
    Singleton::creations = 0;
    auto scene = [&](Scene& s) {
        auto* holder = s.CreateObject("Sound");
        holder->AddComponent<Singleton>();
        s.CreateObject("child", &holder->transform());
        // Objects after the singleton must still get their creation steps.
        AddRecorder(s.CreateObject("after"), j, "after");
    };
    world.SetBuildList({{"A", scene}, {"B", scene}});
    world.Load(0);
    world.Frame();
    Ref<Singleton> first = Singleton::instance;
    ASSERT_TRUE(first);
    world.engine().scenes().LoadScene("B");
    world.Frame();
    world.Frame();
    EXPECT_EQ(Singleton::creations, 2);
    EXPECT_EQ(Singleton::instance.get(), first.get());
    EXPECT_EQ(world.engine().FindObjectsOfType<Singleton>().size(), 1u);
    EXPECT_EQ(Count(j, "after:create"), 2);
    EXPECT_EQ(Count(j, "after:start"), 2);
    Singleton::instance.reset();
}

TEST(Destruction, ComponentDestroyRemovesOnlyThatComponent) {
    Journal j;
    test::HeadlessWorld world;
    GameObject* obj = nullptr;
    Recorder *a = nullptr, *b = nullptr;
    world.LoadWith([&](Scene& s) {
        obj = s.CreateObject("obj");
        a = AddRecorder(obj, j, "a");
        b = AddRecorder(obj, j, "b");
    });
    world.Frame();
    Ref<Recorder> ra = a;
    world.engine().Destroy(a);
    EXPECT_TRUE(ra);  // until the end of the frame
    world.Frame();
    EXPECT_TRUE(ra.missing());
    EXPECT_EQ(obj->components().size(), 1u);
    EXPECT_EQ(obj->GetComponent<Recorder>(), b);
    j.clear();
    world.engine().DestroyComponentNow(b);
    EXPECT_EQ(j, (Journal{"b:disabled", "b:destroyed"}));
    world.Frame();
    EXPECT_TRUE(obj->alive());
    EXPECT_TRUE(obj->components().empty());
}

TEST(Destruction, DestroyNowOfTheOwnObjectFromEveryKindOfStepIsSafe) {
    // Each step kind destroys its own object at once; the step returns into freed memory unless
    // the engine keeps it until the end of the frame (this test is the one ASan watches).
    Journal j;
    test::HeadlessWorld world(25);
    world.LoadWith([&](Scene& s) {
        auto selfDestroy = [](Recorder& self) { Engine::Get().DestroyNow(&self.gameObject()); };
        AddRecorder(s.CreateObject("inStart"), j, "s")->onStart = selfDestroy;
        AddRecorder(s.CreateObject("inPhysics"), j, "p")->onPhysics = selfDestroy;
        AddRecorder(s.CreateObject("inFrame"), j, "f")->onFrame = selfDestroy;
        AddRecorder(s.CreateObject("inLate"), j, "l")->onLate = selfDestroy;
        auto* destroyer = AddRecorder(s.CreateObject("inDestroyed"), j, "d");
        destroyer->onDestroyed = selfDestroy;  // re-entrant: already being destroyed
    });
    world.Frame();
    EXPECT_EQ(world.scene().objects().size(), 1u);
    world.engine().DestroyNow(world.engine().FindByPath("inDestroyed"));
    world.Frame();
    EXPECT_TRUE(world.scene().objects().empty());
    for (const char* id : {"s", "p", "f", "l", "d"})
        EXPECT_EQ(Count(j, std::string(id) + ":destroyed"), 1) << id;
    // Nothing ran after its own destruction.
    EXPECT_EQ(Count(j, "p:physics"), 1);
    EXPECT_EQ(Count(j, "s:physics"), 0);
}

TEST(Destruction, DestroyNowOfTheParentFromAChildsDestructionStepFinishes) {
    Journal j;
    test::HeadlessWorld world;
    GameObject* parent = nullptr;
    world.LoadWith([&](Scene& s) {
        parent = s.CreateObject("parent");
        AddRecorder(parent, j, "parent");
        auto* child = s.CreateObject("child", &parent->transform());
        AddRecorder(child, j, "child")->onDestroyed = [&](Recorder&) { Engine::Get().DestroyNow(parent); };
    });
    Ref<GameObject> rp = parent;
    world.engine().DestroyNow(&parent->transform().GetChild(0)->gameObject());
    EXPECT_TRUE(rp.missing());
    EXPECT_TRUE(world.scene().objects().empty());
    EXPECT_EQ(Only(j, "destroyed"), (Journal{"child:destroyed", "parent:destroyed"}));
}

TEST(Destruction, ObjectsDestroyedOnCreationNeverStart) {
    Journal j;
    test::HeadlessWorld world;
    world.LoadWith([&](Scene& s) {
        AddRecorder(s.CreateObject("gone"), j, "gone")->onCreate = [](Recorder& self) {
            Destroy(&self.gameObject());
        };
    });
    world.Frame();
    EXPECT_EQ(Only(j, "gone"), (Journal{"gone:create", "gone:enabled", "gone:disabled", "gone:destroyed"}));
}

TEST(Destruction, SceneUnloadDestroysEveryObjectOnceAndHandlesReadMissing) {
    Journal j;
    test::HeadlessWorld world;
    Ref<GameObject> kept;
    world.LoadWith([&](Scene& s) {
        auto* root = s.CreateObject("root");
        AddRecorder(root, j, "root");
        AddRecorder(s.CreateObject("leaf", &root->transform()), j, "leaf");
        kept = root;
    });
    world.LoadWith([](Scene&) {}, "Empty");
    EXPECT_TRUE(kept.missing());
    EXPECT_EQ(Only(j, "destroyed"), (Journal{"leaf:destroyed", "root:destroyed"}));
}

TEST(Destruction, NothingAttachesToADestroyedObject) {
    // A step that still holds a pointer to an object it destroyed at once must not tie new
    // components or children to it: they would outlive its memory.
    Journal j;
    test::HeadlessWorld world;
    world.LoadWith([](Scene&) {});
    GameObject* doomed = CreateObject("doomed");
    GameObject* other = CreateObject("other");
    world.engine().DestroyNow(doomed);
    auto* late = doomed->AddComponent<Recorder>(&j, "late");
    EXPECT_FALSE(late->alive());
    GameObject* orphan = CreateObject("orphan", &doomed->transform());
    EXPECT_EQ(orphan->transform().parent(), nullptr);
    EXPECT_FALSE(other->transform().SetParent(&doomed->transform()));
    EXPECT_EQ(world.LogLines(LogLevel::Error).size(), 3u);
    world.Frames(3);
    EXPECT_TRUE(j.empty());
    EXPECT_EQ(world.scene().objects().size(), 2u);
}

namespace {
struct Other : EngineSystem {};
// Looks for Other while the engine's scenes unload and again while the systems go.
struct Asker : EngineSystem {
    Other** whileUnloading = nullptr;
    Other** whileGoing = nullptr;
    void OnSceneUnloading(Scene&) override { *whileUnloading = Engine::Get().FindSystem<Other>(); }
    ~Asker() override { *whileGoing = Engine::Get().FindSystem<Other>(); }
};
}  // namespace

TEST(Destruction, SystemsFindEachOtherWhileTheScenesUnloadAndNoneOnceTheSystemsGo) {
    Other unasked;  // stands in until the asker has asked
    Other* whileUnloading = &unasked;
    Other* whileGoing = &unasked;
    Other* other = nullptr;
    {
        test::HeadlessWorld world;
        other = &Engine::Get().System<Other>();
        Asker& asker = Engine::Get().System<Asker>();
        asker.whileUnloading = &whileUnloading;
        asker.whileGoing = &whileGoing;
    }
    EXPECT_EQ(whileUnloading, other);
    EXPECT_EQ(whileGoing, nullptr) << "a system on its way out was handed out";
}

// The objects made after a destruction take the places the gone ones leave; handles to the gone
// ones still read missing, made before or after the destruction, and copied or not.
TEST(Destruction, HandlesToGoneObjectsStayMissingWhenNewObjectsTakeTheirPlace) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene&) {});
    std::vector<Ref<GameObject>> gone;
    std::vector<Ref<Transform>> goneTransforms;
    for (int round = 0; round < 50; ++round) {
        GameObject* g = CreateObject("round" + std::to_string(round));
        const Ref<GameObject> handle = g;
        gone.push_back(handle);
        goneTransforms.push_back(&g->transform());
        world.engine().DestroyNow(g);
        // Its memory is kept until the frame ends, but it is gone: a handle made now is missing too.
        EXPECT_TRUE(Ref<GameObject>(g).missing()) << round;
        world.Frame();
        GameObject* next = CreateObject("next" + std::to_string(round));
        const Ref<GameObject> nextHandle = next;
        EXPECT_EQ(nextHandle.get(), next) << round;
        for (size_t i = 0; i < gone.size(); ++i) {
            ASSERT_TRUE(gone[i].missing()) << "round " << round << ", handle " << i;
            ASSERT_TRUE(Ref<GameObject>(gone[i]).missing()) << "round " << round << ", handle " << i;
            ASSERT_TRUE(goneTransforms[i].missing()) << "round " << round << ", handle " << i;
            ASSERT_FALSE(gone[i] == nextHandle);
        }
    }
}
