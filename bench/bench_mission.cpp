// The mission scene played headless by the play driver, against the floor of the same world
// stepped by Bullet alone.
//
// BM_MissionPlay: each iteration plays the five levels in turn, each from the scene's load (not
//   timed) until the driver has passed it, at 60 frames a second: the whole runtime and game code
//   (level manager, triggers, walking controller, vehicle entry, vehicles, camera helpers, UI and
//   audio models, the watcher and the farm's chickens, the driver's reading of the world and its
//   paths). Counters: sim_per_wall
//   (simulated seconds per wall second), us_per_frame, and driver_us_per_frame: the part of a
//   frame that the driver itself takes (argument 1 only; it stands in for the player, and the
//   floor has none).
// BM_RawFloor: a Bullet world with the same shapes (every collider that is live in the mission
//   scene after its load: static boxes, spheres and capsules, trigger volumes as objects without
//   contact response) and the same three bodies (the player's capsule, the car and the truck as
//   raycast vehicles with the same wheels and tuning), in the same Bullet configuration, stepped at
//   50 steps a second for as much simulated time as one iteration of BM_MissionPlay: the capsule
//   walks a circle, the car drives one, the truck rests (settled before the timing, then without
//   its action and asleep, as a parked vehicle is in the game). The ground is Bullet's cheapest
//   floor, a static plane at its top. Counter sim_per_wall.
// BM_PlayAgainstFloor: one play of the five levels and one run of the floor in each iteration, so
//   that the two see the same machine; counters play_over_floor (their times' ratio over the run)
//   and median_play_over_floor (the median of the iterations' own ratios). On a host whose speed
//   drifts over seconds this is the steadier reading of the ratio.
// BM_MissionLoad: a load of the mission scene in a fresh engine after the process's first load
//   (what every later mission load costs), milliseconds.
// BM_MissionScale/N/V: level 0 played by the driver with N copies of the scene's parked car and
//   truck, its animals and its pickable props (V = 0), or of the vehicles only (V = 1); the copies
//   of vehicles and props stand in a row along the south edge, the animals' in the farm; counter
//   us_per_frame. The cost should grow
//   with what moves, not with what exists.
// Times are the benchmark thread's processor time (one core, unaffected by other load on the
// machine); "wall" in the counters means that time. At the end the two rates and their ratio are
// printed.
//
// Run on one core: taskset -c 2 bench_mission --benchmark_min_time=2
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/driver/PlayDriver.h"
#include "content/MissionLayout.h"
#include "content/MissionScene.h"
#include "missions/ChickenAi.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneCatalogue.h"
#include "platform/io/Application.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/vehicles/VehicleController.h"
#include "session/BuildScenes.h"
#include "session/SaveData.h"
#include "session/SaveLoadManager.h"

namespace {

using namespace br;
// Seconds of this thread's processor time: what one core spends, whatever else runs on the machine.
double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kStep = 0.02f;

double gPlaySimSeconds = 0;  // simulated seconds of one iteration of BM_MissionPlay
double gPlayRate = 0;        // its simulated seconds per wall second
double gDriverShare = -1;    // the driver's share of the play's time (BM_MissionPlay/1)
double gFloorRate = 0;

// A fresh process state and a data folder of our own. The folder is in memory where the machine
// has one: a passed level saves, and the flush of a disk file costs what the disk and the machine's
// virtualisation make it (over 1 ms here), which is not the simulation's cost (bench_save measures
// saves).
std::filesystem::path DataFolderRoot() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

struct Session {
    Session() {
        Log::SetStderrEnabled(false);
        dir = DataFolderRoot() / ("bench_mission_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        Application::SetPersistentDataPath(dir.string());
    }
    ~Session() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
};

// `engine` is a fresh one, and so starts with fresh session state. Each level starts from the
// same draws (the animals wander by them), so that every run plays the same game.
void LoadLevel(Engine& engine, int level) {
    Random::InitState(0xB0AD5u + static_cast<std::uint32_t>(level));
    SaveData& save = SaveData::Instance();
    save.currentLevel = level;
    for (int i = 0; i <= level; ++i) save.Levels[static_cast<size_t>(i)] = true;
    benchmark::DoNotOptimize(SaveLoadManager::SaveGame());
    BuildSceneBuilders builders;
    builders[BuildScene::MissionGameplay] = content::BuildMissionScene;
    engine.scenes().SetBuildList(MakeBuildList(std::move(builders)));
    engine.scenes().LoadSceneNow(BuildIndex(BuildScene::MissionGameplay));
}

// The driver stands in for the player: what it costs is measured apart (BM_MissionPlay/1), so that
// the game's own share of a frame can be told from the benchmark's player's. The clock is the
// monotonic one: reading this thread's processor time costs a system call (0.6 us here), twice a
// frame, which would be a fifth of the frame.
double MonotonicSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct TimedDriver final : InputSource {
    explicit TimedDriver(std::shared_ptr<playdriver::PlayDriver> d) : driver(std::move(d)) {}
    void Feed(Input& input, const TimeState& time) override {
        const double start = MonotonicSeconds();
        driver->Feed(input, time);
        seconds += MonotonicSeconds() - start;
    }
    std::shared_ptr<playdriver::PlayDriver> driver;
    double seconds = 0;
};

// One play of the five levels in turn: its processor time, its simulated seconds and what the
// driver did. `timed` (optional) measures the driver's own share.
struct PlayRun {
    double wall = 0, sim = 0, driver = 0;
    long frames = 0, plans = 0, cells = 0;
    bool passed = true;
};

PlayRun PlayFiveLevels(bool timeDriver) {
    PlayRun run;
    for (int level = 0; level < kMissionCount; ++level) {
        auto engine = std::make_unique<Engine>();
        LoadLevel(*engine, level);
        std::shared_ptr<playdriver::PlayDriver> driver;
        std::shared_ptr<TimedDriver> timed;
        if (timeDriver) {
            timed = std::make_shared<TimedDriver>(std::make_shared<playdriver::PlayDriver>());
            engine->input().AddSource(timed);
            driver = timed->driver;
        } else {
            driver = playdriver::AttachPlayDriver(*engine);
        }
        const double start = CpuSeconds();
        int frames = 0;
        // A play that does not end within its time (it should) still stops.
        while (driver->outcome() != playdriver::PlayOutcome::Passed && frames < 60 * 200) {
            engine->Step(kFrame);
            ++frames;
        }
        run.wall += CpuSeconds() - start;
        if (timed) run.driver += timed->seconds;
        run.sim += frames * static_cast<double>(kFrame);
        run.frames += frames;
        run.plans += driver->plansMade();
        run.cells += driver->cellsSearched();
        if (driver->outcome() != playdriver::PlayOutcome::Passed) run.passed = false;
    }
    return run;
}

// Argument 0: the play as it is; 1: the same with the driver's own time measured.
void BM_MissionPlay(benchmark::State& state) {
    static Session session;
    const bool timeDriver = state.range(0) != 0;
    double simTotal = 0, wallTotal = 0, driverTotal = 0;
    long framesTotal = 0, plansTotal = 0, cellsTotal = 0;
    for (auto _ : state) {
        const PlayRun run = PlayFiveLevels(timeDriver);
        if (!run.passed) state.SkipWithError("a level was not passed");
        state.SetIterationTime(run.wall);
        simTotal += run.sim;
        wallTotal += run.wall;
        driverTotal += run.driver;
        framesTotal += run.frames;
        plansTotal += run.plans;
        cellsTotal += run.cells;
        gPlaySimSeconds = run.sim;
    }
    if (timeDriver) {
        gDriverShare = driverTotal / wallTotal;
        state.counters["driver_us_per_frame"] = driverTotal * 1e6 / static_cast<double>(framesTotal);
    } else {
        gPlayRate = simTotal / wallTotal;
    }
    state.counters["sim_per_wall"] = simTotal / wallTotal;
    state.counters["us_per_frame"] = wallTotal * 1e6 / static_cast<double>(framesTotal);
    state.counters["sim_s_per_iteration"] = gPlaySimSeconds;
    state.counters["cells_per_path"] =
        static_cast<double>(cellsTotal) / static_cast<double>(std::max(plansTotal, 1L));
    state.counters["paths_per_iteration"] =
        static_cast<double>(plansTotal) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_MissionPlay)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// --- the raw floor -------------------------------------------------------------------------------

btVector3 Bt(Vector3 v) {
    return {v.x, v.y, v.z};
}
btQuaternion Bt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}

// The Bullet shape of a collider (in its object's axes, without the centre offset).
std::unique_ptr<btCollisionShape> ShapeOf(const Collider& c) {
    const Vector3 s = c.transform().lossyScale();
    if (const auto* box = dynamic_cast<const BoxCollider*>(&c))
        return std::make_unique<btBoxShape>(Bt(Vector3::Scale(box->size(), s) * 0.5f));
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(&c))
        return std::make_unique<btSphereShape>(sphere->radius() * std::max({s.x, s.y, s.z}));
    const auto& cap = dynamic_cast<const CapsuleCollider&>(c);
    const float r = cap.radius(), h = std::max(cap.height() - 2 * r, 0.0f);
    if (cap.direction() == 0) return std::make_unique<btCapsuleShapeX>(r, h);
    if (cap.direction() == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
    return std::make_unique<btCapsuleShape>(r, h);
}

// The ground as Bullet's cheapest floor: a static plane at the top face of the upright ground box.
std::unique_ptr<btCollisionShape> GroundPlaneOf(const Collider& c) {
    const auto* box = dynamic_cast<const BoxCollider*>(&c);
    if (!box || c.isTrigger() || c.gameObject().layer() != content::mission::kGroundLayer) return nullptr;
    const Transform& t = c.transform();
    if (Vector3::Angle(t.up(), Vector3::up()) > 0.01f) return nullptr;
    const float top = t.TransformPoint(c.center()).y + box->size().y * t.lossyScale().y * 0.5f;
    return std::make_unique<btStaticPlaneShape>(btVector3(0, 1, 0), top);
}

struct ExcludingRaycaster final : btVehicleRaycaster {
    btDynamicsWorld& world;
    const btCollisionObject* self;
    ExcludingRaycaster(btDynamicsWorld& w, const btCollisionObject* s) : world(w), self(s) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Ray final : btCollisionWorld::ClosestRayResultCallback {
            const btCollisionObject* skip;
            Ray(const btVector3& a, const btVector3& b, const btCollisionObject* s)
                : ClosestRayResultCallback(a, b), skip(s) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                return o != skip && o->hasContactResponse();
            }
        } ray(from, to, self);
        world.rayTest(from, to, ray);
        if (!ray.hasHit()) return nullptr;
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        result.m_distFraction = ray.m_closestHitFraction;
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }
};

struct RawWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<ExcludingRaycaster>> raycasters;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
    btRigidBody* walker = nullptr;
    btRaycastVehicle* car = nullptr;
    btRaycastVehicle* truck = nullptr;
    float carMass = 1, truckMass = 1;

    RawWorld() {
        world.setGravity({0, -9.81f, 0});
        world.setForceUpdateAllAabbs(false);
    }
    ~RawWorld() {
        for (auto& v : vehicles) world.removeAction(v.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }

    btRigidBody* AddBody(Rigidbody& rb) {
        GameObject& obj = rb.gameObject();
        auto compound = std::make_unique<btCompoundShape>();
        const Transform& bodyT = obj.transform();
        for (Collider* c : obj.GetComponentsInChildren<Collider>()) {
            if (c->isTrigger() || !c->enabled()) continue;
            auto shape = ShapeOf(*c);
            const Transform& t = c->transform();
            const Vector3 centre = bodyT.InverseTransformPoint(t.TransformPoint(c->center()));
            const Quaternion turn = bodyT.rotation().inverse() * t.rotation();
            compound->addChildShape(btTransform(Bt(turn), Bt(centre)), shape.get());
            shapes.push_back(std::move(shape));
        }
        btVector3 inertia(0, 0, 0);
        compound->calculateLocalInertia(rb.mass, inertia);
        auto motion =
            std::make_unique<btDefaultMotionState>(btTransform(Bt(bodyT.rotation()), Bt(bodyT.position())));
        btRigidBody::btRigidBodyConstructionInfo info(rb.mass, motion.get(), compound.get(), inertia);
        auto body = std::make_unique<btRigidBody>(info);
        body->setDamping(rb.drag, rb.angularDrag);
        if (HasFlag(rb.constraints, RigidbodyConstraints::FreezeRotation)) body->setAngularFactor(0);
        world.addRigidBody(body.get());
        btRigidBody* raw = body.get();
        shapes.push_back(std::move(compound));
        motions.push_back(std::move(motion));
        bodies.push_back(std::move(body));
        return raw;
    }

    btRaycastVehicle* AddVehicle(btRigidBody* chassis, const VehicleSettings& s) {
        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = s.suspensionStiffness;
        tuning.m_suspensionCompression = s.suspensionCompression;
        tuning.m_suspensionDamping = s.suspensionRelaxation;
        tuning.m_maxSuspensionTravelCm = s.maxSuspensionTravel * 100.0f;
        tuning.m_frictionSlip = s.frictionSlip;
        auto caster = std::make_unique<ExcludingRaycaster>(world, chassis);
        auto vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, caster.get());
        vehicle->setCoordinateSystem(0, 1, 2);
        const float y = s.connectionHeight;
        const btVector3 points[4] = {{-s.halfTrack, y, s.frontAxle},
                                     {s.halfTrack, y, s.frontAxle},
                                     {-s.halfTrack, y, s.rearAxle},
                                     {s.halfTrack, y, s.rearAxle}};
        for (int i = 0; i < 4; ++i) {
            btWheelInfo& w = vehicle->addWheel(points[i], {0, -1, 0}, {-1, 0, 0}, s.suspensionRestLength,
                                               s.wheelRadius, tuning, i < 2);
            w.m_rollInfluence = s.rollInfluence;
        }
        vehicle->resetSuspension();
        chassis->setActivationState(DISABLE_DEACTIVATION);
        world.addAction(vehicle.get());
        btRaycastVehicle* raw = vehicle.get();
        raycasters.push_back(std::move(caster));
        vehicles.push_back(std::move(vehicle));
        return raw;
    }

    // Mirrors every live collider of the engine's active scene.
    void MirrorScene(Engine& engine) {
        for (Collider* c : engine.FindObjectsOfType<Collider>()) {
            if (!c->enabled() || c->attachedRigidbody()) continue;
            const Transform& t = c->transform();
            auto shape = GroundPlaneOf(*c);
            btTransform pose = btTransform::getIdentity();
            if (!shape) {
                shape = ShapeOf(*c);
                pose = btTransform(Bt(t.rotation()), Bt(t.TransformPoint(c->center())));
            }
            auto obj = std::make_unique<btCollisionObject>();
            obj->setCollisionShape(shape.get());
            obj->setWorldTransform(pose);
            if (c->isTrigger())
                obj->setCollisionFlags(obj->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            world.addCollisionObject(obj.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            // Asleep, as our world keeps what never moves: Bullet then leaves its box alone each
            // step and still tests it against everything awake.
            obj->forceActivationState(ISLAND_SLEEPING);
            shapes.push_back(std::move(shape));
            objects.push_back(std::move(obj));
        }
        GameObject* player = engine.FindByPath(content::mission::path::kPlayer);
        walker = AddBody(*player->GetComponent<Rigidbody>());
        for (const char* p : {content::mission::path::kCar, content::mission::path::kTruck}) {
            GameObject* v = engine.FindByPath(p);
            Rigidbody* rb = v->GetComponent<Rigidbody>();
            btRaycastVehicle* vehicle =
                AddVehicle(AddBody(*rb), v->GetComponent<VehicleController>()->settings());
            (p == content::mission::path::kCar ? car : truck) = vehicle;
            (p == content::mission::path::kCar ? carMass : truckMass) = rb->mass;
        }
    }

    // A vehicle that nobody drives rests, as in the game: once settled, its action goes and its
    // chassis sleeps.
    void Park(btRaycastVehicle* vehicle) {
        world.removeAction(vehicle);
        btRigidBody& chassis = *vehicle->getRigidBody();
        chassis.setLinearVelocity({0, 0, 0});
        chassis.setAngularVelocity({0, 0, 0});
        chassis.forceActivationState(ISLAND_SLEEPING);
    }

    void Step(double t) {
        // The walker goes round a circle at walking speed.
        const float a = static_cast<float>(t * 0.25);
        const btVector3 v = walker->getLinearVelocity();
        walker->setLinearVelocity({5 * std::cos(a), v.y(), 5 * std::sin(a)});
        walker->activate();
        // The car drives a circle; the truck (once parked) rests.
        const float speed = car->getCurrentSpeedKmHour() / 3.6f;
        const float force = speed < 10 ? 2.5f * carMass / 2 : 0.0f;
        for (int i = 0; i < 4; ++i) {
            car->setSteeringValue(i < 2 ? 0.2f : 0.0f, i);
            car->applyEngineForce(i >= 2 ? force : 0.0f, i);
            truck->setBrake(12.0f * truckMass * kStep / 4.0f, i);
        }
        world.stepSimulation(kStep, 0, kStep);
    }
};

// The floor's simulated seconds: those of one play of the five levels, once one has been timed.
int FloorSteps() {
    const double simSeconds = gPlaySimSeconds > 0 ? gPlaySimSeconds : 100.0;
    return static_cast<int>(std::lround(simSeconds / kStep));
}

// A fresh world mirrored from `engine`'s scene, its parked truck settled (not timed) and at rest.
std::unique_ptr<RawWorld> SettledFloor(Engine& engine) {
    auto raw = std::make_unique<RawWorld>();
    raw->MirrorScene(engine);
    for (int i = 0; i < 50; ++i) raw->Step(i * static_cast<double>(kStep));
    raw->Park(raw->truck);
    return raw;
}

// One timed run of the floor over `steps` steps.
double FloorOnce(RawWorld& raw, int steps) {
    const double start = CpuSeconds();
    for (int i = 0; i < steps; ++i) raw.Step(i * static_cast<double>(kStep));
    return CpuSeconds() - start;
}

// The same world, read from the mission scene as it stands after its load (level 0's content).
std::unique_ptr<Engine> FloorSource() {
    auto engine = std::make_unique<Engine>();
    LoadLevel(*engine, 0);
    engine->Step(kFrame);
    return engine;
}

void BM_RawFloor(benchmark::State& state) {
    static Session session;
    auto engine = FloorSource();
    const int steps = FloorSteps();
    double simTotal = 0, wallTotal = 0;
    for (auto _ : state) {
        const double wall = FloorOnce(*SettledFloor(*engine), steps);
        state.SetIterationTime(wall);
        simTotal += steps * static_cast<double>(kStep);
        wallTotal += wall;
    }
    gFloorRate = simTotal / wallTotal;
    state.counters["sim_per_wall"] = gFloorRate;
    state.counters["us_per_step"] = wallTotal * 1e6 / (simTotal / kStep);
}
BENCHMARK(BM_RawFloor)->UseManualTime()->Unit(benchmark::kMillisecond);

// Play and floor in turn, one of each per iteration, so that both see the same machine: on a host
// whose speed drifts from one second to the next, the ratio of two runs taken seconds apart drifts
// with it. Counters: the ratio of the play's time to the floor's over all iterations
// (play_over_floor, the floor / play of the summary line) and the median of the iterations' own
// ratios.
void BM_PlayAgainstFloor(benchmark::State& state) {
    static Session session;
    double playTotal = 0, floorTotal = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        const PlayRun run = PlayFiveLevels(false);
        if (!run.passed) state.SkipWithError("a level was not passed");
        gPlaySimSeconds = run.sim;
        // One engine at a time: the floor's source scene is loaded after the play's have gone.
        std::unique_ptr<RawWorld> raw = SettledFloor(*FloorSource());
        const double floor = FloorOnce(*raw, FloorSteps());
        state.SetIterationTime(run.wall + floor);
        playTotal += run.wall;
        floorTotal += floor;
        ratios.push_back(run.wall / floor);
    }
    std::sort(ratios.begin(), ratios.end());
    const size_t n = ratios.size();
    state.counters["play_over_floor"] = playTotal / floorTotal;
    state.counters["median_play_over_floor"] = n == 0 ? 0 : (ratios[(n - 1) / 2] + ratios[n / 2]) / 2;
    state.counters["play_sim_per_wall"] = gPlaySimSeconds * static_cast<double>(n) / playTotal;
}
BENCHMARK(BM_PlayAgainstFloor)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
// One path of each kind across the mission scene's grid (a measurement of the driver's planner).
void BM_PlanPath(benchmark::State& state) {
    static Session session;
    auto engine = std::make_unique<Engine>();
    LoadLevel(*engine, 1);
    engine->Step(kFrame);
    playdriver::NavGrid grid;
    grid.Build(engine->activeScene());
    const auto agent = static_cast<playdriver::NavGrid::Agent>(state.range(0));
    long cells = 0;
    for (auto _ : state) {
        auto path = grid.FindPath({-76, 0, -40}, {72, 0, 35}, agent);
        benchmark::DoNotOptimize(path.data());
        cells += grid.lastExpanded();
    }
    state.counters["cells"] = static_cast<double>(cells) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlanPath)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);
}  // namespace

namespace {
// Reading the mission scene into the driver's grid (once per play), with the walker's grid made
// (each vehicle's is made on its first path, about as costly again).
void BM_BuildGrid(benchmark::State& state) {
    static Session session;
    auto engine = std::make_unique<Engine>();
    LoadLevel(*engine, 1);
    engine->Step(kFrame);
    playdriver::NavGrid grid;
    for (auto _ : state) {
        grid.Build(engine->activeScene());
        benchmark::DoNotOptimize(grid.Free({0, 0, 0}, playdriver::NavGrid::Agent::Walker));
    }
}
BENCHMARK(BM_BuildGrid)->Unit(benchmark::kMicrosecond);
}  // namespace

namespace {
void BM_MissionLoad(benchmark::State& state) {
    static Session session;
    {
        auto first = std::make_unique<Engine>();
        LoadLevel(*first, 3);
    }
    for (auto _ : state) {
        auto engine = std::make_unique<Engine>();
        const double start = CpuSeconds();
        LoadLevel(*engine, 3);
        state.SetIterationTime(CpuSeconds() - start);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MissionLoad)->UseManualTime()->Unit(benchmark::kMillisecond);

// N - 1 more of each parked vehicle, and unless `vehiclesOnly` of each animal and pickable prop,
// of the loaded scene.
void AddCopies(Engine& engine, int copies, bool vehiclesOnly) {
    Scene& scene = engine.activeScene();
    std::vector<GameObject*> row, animals;
    for (const char* p : {content::mission::path::kCar, content::mission::path::kTruck})
        row.push_back(engine.FindByPath(p));
    if (!vehiclesOnly) {
        for (ChickenAi* c : engine.FindObjectsOfType<ChickenAi>()) animals.push_back(&c->gameObject());
        for (Collider* c : engine.FindObjectsOfType<Collider>())
            if (c->gameObject().tag() == "Pickable") row.push_back(&c->gameObject());
    }
    float x = -90;
    for (int k = 1; k < copies; ++k) {
        for (GameObject* original : row) {
            GameObject* copy = scene.Instantiate(*original, original->transform().parent());
            const Vector3 at = original->transform().position();
            copy->transform().SetPosition({x, at.y, -93.0f});
            x += 6;
        }
        for (GameObject* original : animals) {
            GameObject* copy = scene.Instantiate(*original, original->transform().parent());
            copy->transform().SetPosition(original->transform().position() + Vector3{0.3f * k, 0, 0.2f * k});
        }
    }
}

void BM_MissionScale(benchmark::State& state) {
    static Session session;
    const int copies = static_cast<int>(state.range(0));
    long frames = 0;
    double wall = 0;
    for (auto _ : state) {
        auto engine = std::make_unique<Engine>();
        LoadLevel(*engine, 0);
        AddCopies(*engine, copies, state.range(1) != 0);
        auto driver = playdriver::AttachPlayDriver(*engine);
        const double start = CpuSeconds();
        int n = 0;
        while (driver->outcome() != playdriver::PlayOutcome::Passed && n < 60 * 200) {
            engine->Step(kFrame);
            ++n;
        }
        const double w = CpuSeconds() - start;
        state.SetIterationTime(w);
        wall += w;
        frames += n;
        if (driver->outcome() != playdriver::PlayOutcome::Passed)
            state.SkipWithError("the level was not passed");
    }
    state.counters["us_per_frame"] = wall * 1e6 / static_cast<double>(std::max(frames, 1L));
}
// Second argument 0: copies of everything; 1: of the parked vehicles only.
BENCHMARK(BM_MissionScale)
    ->ArgsProduct({{1, 2, 5, 10}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gPlayRate > 0 && gFloorRate > 0) {
        std::printf("mission play: %.0f x real time; raw floor: %.0f x real time; floor / play = %.2f\n",
                    gPlayRate, gFloorRate, gFloorRate / gPlayRate);
        if (gDriverShare >= 0 && gDriverShare < 1) {
            const double gameRate = gPlayRate / (1 - gDriverShare);
            std::printf("without the driver's share (%.1f %%): %.0f x real time; floor / play = %.2f\n",
                        100 * gDriverShare, gameRate, gFloorRate / gameRate);
        }
    }
    return 0;
}
