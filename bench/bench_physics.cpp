// Physics through our components against the same world made of raw Bullet objects.
//
// Both worlds: a ground, 50 static boxes, 20 dynamic boxes that fall onto them (through 10
// trigger volumes) and are put back every 3 s, with the same Bullet configuration. Our world also
// dispatches the trigger and contact callbacks to components. Reported: the physics step and a
// ray cast, each as a ratio of ours to raw, and the allocations per step (operator new, and
// Bullet's own allocator) of each world.
//
// Run: bench_physics --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <LinearMath/btAlignedAllocator.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneCatalogue.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/PhysicsWorldImpl.h"
#include "support/AllocationCounter.h"

// --- allocation counting -------------------------------------------------------------------------

namespace {
// Counted apart: operator new (our code and the standard library) and Bullet's own allocator.
std::atomic<bool> gCounting{false};
// Zeroed before each measured step and raised only while gCounting is set, so allocations made
// during setup, warm-up and ray casts stay out of the figures.
std::atomic<long> gBulletAllocations{0};
void* CountedAlloc(size_t size) {
    if (gCounting) ++gBulletAllocations;
    return std::malloc(size);
}
// Frees what CountedAlloc got from malloc. The two are installed as a pair, because a block must
// go back to the allocator it came from.
void CountedFree(void* p) {
    std::free(p);
}
}  // namespace

namespace {

using br::Vector3;

constexpr float kStep = 0.02f;
// 150 steps of 0.02 s make the 3 s episode.
constexpr int kEpisode = 150;  // steps between putting the falling boxes back

// position is the centre of the box and size its full extents. Bullet's box shape takes half
// extents, so RawWorld::Shape halves size.
struct Item {
    Vector3 position, size;
};

// Single source of positions for both worlds. The order of dynamics matters: both Reset methods
// pair body i with dynamics[i].
struct Layout {
    // Centre at -0.5 with height 1 puts the top face at y = 0, where the static boxes stand.
    Item ground{{0, -0.5f, 0}, {100, 1, 100}};
    std::vector<Item> statics, dynamics, triggers;
    std::vector<std::pair<Vector3, Vector3>> rays;  // origin, direction (length 50)
    Layout() {
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 5; ++j)
                statics.push_back({{-18.0f + 4.0f * i, 0.5f, -8.0f + 4.0f * j}, {1.5f, 1, 1.5f}});
        // Two layers of ten crates: k = 13 gives i = 3, row = 1, so x = -5.8, y = 5, z = -7.7. The
        // 0.1 * i shift moves each crate further off the centre of the box below it. For i = 8 and
        // 9 the crate's centre lies past the box's edge, which is 0.75 from its middle.
        for (int k = 0; k < 20; ++k) {
            const int i = k % 10, row = k / 10;
            dynamics.push_back(
                {{-18.0f + 4.0f * i + 0.2f * row, 3.0f + 2.0f * row, -8.0f + 0.1f * i}, {0.8f, 0.8f, 0.8f}});
        }
        // Each volume spans y = 0.5 to 3.5. The lower crates start inside it at y = 3, while the
        // upper ones start above it at y = 5 and have to fall in.
        for (int i = 0; i < 10; ++i) triggers.push_back({{-18.0f + 4.0f * i, 2, -8}, {3, 3, 3}});
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 4; ++j) {
                // Downward rays start at y = 20 and are 50 long, so they reach at least the
                // ground.
                rays.push_back({{-20.0f + 5.3f * i, 20, -9.0f + 4.2f * j}, {0, -1, 0}});
                // Level rays run at y = 0.5 to 3.3. From i = 2 on (y = 1.3) they pass above the
                // static boxes, whose tops are at y = 1, so misses are part of the mix.
                rays.push_back({{-25, 0.5f + 0.4f * i, -9.0f + 4.2f * j}, {1, 0, 0}});
            }
    }
};

const Layout& TheLayout() {
    static const Layout layout;
    return layout;
}

// --- the raw world ---------------------------------------------------------------------------------

struct RawWorld {
    // Declaration order matters here. The world keeps pointers to the four members above it, so
    // they must be built before it and destroyed after it. Objects come after shapes so that they
    // are destroyed before the shapes they point to.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    // Not owning: these point into objects, in the same order as Layout::dynamics.
    std::vector<btRigidBody*> dynamic;
    int steps = 0;

    RawWorld() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);  // as our world runs it
        const Layout& l = TheLayout();
        AddStatic(l.ground);
        for (auto& s : l.statics) AddStatic(s);
        for (auto& t : l.triggers) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(Shape(t.size));
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(t.position)));
            // The flags let Bullet detect overlaps with the volume without the solver pushing
            // bodies out of it.
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
            // Pairs with moving bodies only, as in our world.
            world.addCollisionObject(o.get(), btBroadphaseProxy::SensorTrigger,
                                     btBroadphaseProxy::DefaultFilter);
            objects.push_back(std::move(o));
        }
        for (auto& d : l.dynamics) {
            btCollisionShape* shape = Shape(d.size);
            btVector3 inertia;
            // The body takes its inertia from the construction info. If it stayed zero, Bullet
            // would treat the crate as unable to rotate.
            shape->calculateLocalInertia(1.0f, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape, inertia);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), Bt(d.position));
            auto b = std::make_unique<btRigidBody>(info);
            world.addRigidBody(b.get());
            // Must come before the move below, which leaves b empty.
            dynamic.push_back(b.get());
            objects.push_back(std::move(b));
        }
    }
    // objects is destroyed before world, so each object is taken out while both still exist.
    // Otherwise the world would be left holding dangling pointers.
    ~RawWorld() {
        for (auto it = objects.rbegin(); it != objects.rend(); ++it) world.removeCollisionObject(it->get());
    }
    static btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }
    // The returned pointer stays valid when shapes grows, because only the owning pointers move,
    // not the shapes themselves.
    btCollisionShape* Shape(Vector3 size) {
        shapes.push_back(std::make_unique<btBoxShape>(Bt(size * 0.5f)));
        return shapes.back().get();
    }
    // A mass of 0 is what makes a Bullet body static.
    void AddStatic(const Item& s) {
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, Shape(s.size));
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), Bt(s.position));
        auto b = std::make_unique<btRigidBody>(info);
        world.addRigidBody(b.get());
        objects.push_back(std::move(b));
    }
    void Reset() {
        const Layout& l = TheLayout();
        for (size_t i = 0; i < dynamic.size(); ++i) {
            dynamic[i]->setCenterOfMassTransform(
                btTransform(btQuaternion::getIdentity(), Bt(l.dynamics[i].position)));
            dynamic[i]->setLinearVelocity(btVector3(0, 0, 0));
            dynamic[i]->setAngularVelocity(btVector3(0, 0, 0));
            // Forced activation: a crate that fell asleep on the ground would otherwise hang at
            // its start position.
            dynamic[i]->activate(true);
        }
    }
    void Step() {
        // The count is raised first, so the first reset comes just before the 150th step is
        // simulated.
        if (++steps % kEpisode == 0) Reset();
        // With 0 as the maximum of substeps, Bullet advances by exactly the time passed in, as one
        // step without interpolation.
        world.stepSimulation(kStep, 0, kStep);
    }
};

// --- our world -------------------------------------------------------------------------------------

struct TriggerCounter : br::Component {
    long events = 0;
    // The handlers only increment, so the step time reflects the cost of dispatching callbacks
    // rather than work done in them.
    void OnTriggerEnter(br::Collider&) override { ++events; }
    void OnTriggerStay(br::Collider&) override { ++events; }
    void OnTriggerExit(br::Collider&) override { ++events; }
};

struct OurWorld {
    br::Engine engine;
    std::vector<br::Rigidbody*> dynamic;
    br::PhysicsWorld* physics = nullptr;
    int steps = 0;

    OurWorld() {
        br::Log::SetStderrEnabled(true);
        // The callback captures this, so the object must not move while the engine can still load
        // the scene. main builds it in place on the heap.
        engine.scenes().SetBuildList({{"Bench", [this](br::Scene& s) { Build(s); }}});
        engine.scenes().LoadSceneNow(0);
        engine.Step(0);  // first-frame steps: the components start
        physics = &br::PhysicsWorld::Get();
    }
    static br::GameObject* Box(br::Scene& s, const char* name, const Item& it, bool trigger) {
        br::GameObject* g = s.CreateObject(name);
        g->transform().SetPosition(it.position);
        g->AddComponent<br::BoxCollider>(it.size)->SetTrigger(trigger);
        return g;
    }
    // Adds the boxes in the same order as RawWorld. Only the crates get a Rigidbody, and they are
    // pushed in layout order for Reset.
    void Build(br::Scene& s) {
        const Layout& l = TheLayout();
        Box(s, "Ground", l.ground, false);
        for (auto& it : l.statics) Box(s, "Static", it, false);
        for (auto& it : l.triggers) Box(s, "Trigger", it, true)->AddComponent<TriggerCounter>();
        for (auto& it : l.dynamics) {
            br::Rigidbody* rb = Box(s, "Crate", it, false)->AddComponent<br::Rigidbody>();
            rb->angularDrag = 0;  // the raw bodies have no damping either
            dynamic.push_back(rb);
        }
    }
    // Same steps as RawWorld::Reset, so both worlds replay the same fall.
    void Reset() {
        const Layout& l = TheLayout();
        for (size_t i = 0; i < dynamic.size(); ++i) {
            dynamic[i]->transform().SetPositionAndRotation(l.dynamics[i].position,
                                                           br::Quaternion::identity());
            dynamic[i]->SetVelocity({});
            dynamic[i]->SetAngularVelocity({});
            dynamic[i]->WakeUp();
        }
    }
    void Step() {
        if (++steps % kEpisode == 0) Reset();
        // Calls the physics directly instead of engine.Step, which keeps the rest of the frame out
        // of the measurement.
        physics->Simulate(kStep);
    }
};

// Shared by the benchmarks, so a run continues from the state the previous one left. They are
// pointers so that main can build them after the allocator hooks are set and destroy them before
// the hooks are removed.
std::unique_ptr<RawWorld> gRaw;
std::unique_ptr<OurWorld> gOurs;

// Steps one world; reports its allocations and its load (touching manifolds) per step, which
// should be alike in both worlds for the times to compare.
template <class World>
void StepWorld(benchmark::State& state, World& w, btCollisionDispatcher& dispatcher) {
    long allocations = 0, bulletAllocations = 0, measured = 0, manifolds = 0;
    for (auto _ : state) {
        const long long before = br::test::AllocationCount();
        gBulletAllocations = 0;
        gCounting = true;
        w.Step();
        gCounting = false;
        allocations += static_cast<long>(br::test::AllocationCount() - before);
        bulletAllocations += gBulletAllocations;
        ++measured;
        // Bullet also keeps manifolds for pairs that are close but not touching. These have no
        // contacts and add 0. The scan runs inside the timed loop for both worlds.
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i)
            manifolds += dispatcher.getManifoldByIndexInternal(i)->getNumContacts() > 0;
    }
    state.counters["new_per_step"] = static_cast<double>(allocations) / static_cast<double>(measured);
    // The broadphase tree allocates a node when a body falls asleep or wakes (in both worlds).
    state.counters["bullet_allocs_per_step"] =
        static_cast<double>(bulletAllocations) / static_cast<double>(measured);
    state.counters["manifolds"] = static_cast<double>(manifolds) / static_cast<double>(measured);
}

void BM_Step_Ours(benchmark::State& state) {
    StepWorld(state, *gOurs, *gOurs->physics->impl().dispatcher);
}
void BM_Step_Raw(benchmark::State& state) {
    StepWorld(state, *gRaw, gRaw->dispatcher);
}

void BM_Raycast_Ours(benchmark::State& state) {
    const auto& rays = TheLayout().rays;
    size_t i = 0, hits = 0;
    br::RaycastHit hit;
    for (auto _ : state) {
        // Cycles through the rays. i also counts the casts, which makes it the divisor of hit_rate
        // below.
        const auto& r = rays[i++ % rays.size()];
        hits += br::Physics::Raycast(r.first, r.second, hit, 50.0f);
        benchmark::DoNotOptimize(hit.distance);
    }
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(i);
}

void BM_Raycast_Raw(benchmark::State& state) {
    const auto& rays = TheLayout().rays;
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const auto& r = rays[i++ % rays.size()];
        const btVector3 from = RawWorld::Bt(r.first), to = RawWorld::Bt(r.first + r.second * 50.0f);
        // Needs a fresh callback for each ray, since it keeps the closest fraction found so far
        // and would reject farther hits on the next ray.
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        gRaw->world.rayTest(from, to, cb);
        hits += cb.hasHit();
        benchmark::DoNotOptimize(cb.m_closestHitFraction);
    }
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(i);
}

BENCHMARK(BM_Step_Ours);
BENCHMARK(BM_Step_Raw);
BENCHMARK(BM_Raycast_Ours);
BENCHMARK(BM_Raycast_Raw);

// Keeps the time per iteration of every run (the median when repeated) to print the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> ns;
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            // Among aggregates only the median is kept. It is reported after the single
            // repetitions and so overwrites their entry. Without repetitions the one plain run
            // stays.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            // The adjusted time is in the run's own unit, so 2.5 in microseconds is stored as
            // 2500.
            ns[r.run_name.function_name] = r.GetAdjustedRealTime() * Scale(r.time_unit);
        }
    }
    static double Scale(benchmark::TimeUnit u) {
        switch (u) {
            case benchmark::kNanosecond:
                return 1;
            case benchmark::kMicrosecond:
                return 1e3;
            case benchmark::kMillisecond:
                return 1e6;
            default:
                return 1e9;
        }
    }
    void Ratio(const char* what, const char* ours, const char* raw) const {
        auto a = ns.find(ours), b = ns.find(raw);
        // Prints nothing if either benchmark did not run, for instance when a filter left it out,
        // or if the divisor is not positive.
        if (a == ns.end() || b == ns.end() || b->second <= 0) return;
        std::printf("%-9s ours %9.1f ns, raw Bullet %9.1f ns, ratio %.3f (goal <= 1.10)\n", what, a->second,
                    b->second, a->second / b->second);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Must precede the first Bullet allocation, so that no block is allocated by one allocator and
    // freed by another.
    btAlignedAllocSetCustom(CountedAlloc, CountedFree);
    gRaw = std::make_unique<RawWorld>();
    gOurs = std::make_unique<OurWorld>();
    // Warm up both: every buffer has grown and a few episodes have run.
    for (int i = 0; i < 4 * kEpisode; ++i) {
        // 600 steps each, with resets at 150, 300, 450 and 600, so both worlds enter the
        // benchmarks at the same point of an episode.
        gRaw->Step();
        gOurs->Step();
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Ratio("step", "BM_Step_Ours", "BM_Step_Raw");
    reporter.Ratio("raycast", "BM_Raycast_Ours", "BM_Raycast_Raw");
    // Both worlds go while the counting allocator is still installed. Passing null afterwards
    // restores Bullet's default functions.
    gOurs.reset();
    gRaw.reset();
    btAlignedAllocSetCustom(nullptr, nullptr);
    benchmark::Shutdown();
    return 0;
}
