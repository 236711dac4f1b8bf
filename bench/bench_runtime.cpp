// Cost of one frame of the runtime with many components, against a raw loop of virtual calls
// over the same objects in the same run, and the allocations a running scene makes per frame.
//
//   build/default/bench/bench_runtime
//
// Counters: ns_per_component_step (the engine's frame time / (components x steps per frame)),
// raw_ns_per_component_step (the same for a plain loop calling both steps through the base
// class), ratio_to_raw, allocs_per_frame (operator new calls during the timed frames).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneCatalogue.h"
#include "support/AllocationCounter.h"

namespace {
using Clock = std::chrono::steady_clock;

// Both steps, each doing a trivial amount of work on the component's own data.
struct Stepper : br::Component {
    long long frames = 0, physics = 0;
    void OnFrame() override { ++frames; }
    void OnPhysicsStep() override { ++physics; }
};
// Only a frame step.
struct FrameOnly : br::Component {
    long long frames = 0;
    void OnFrame() override { ++frames; }
};
// No step at all: must cost nothing per frame.
struct Passive : br::Component {
    int value = 0;
};

template <class T>
struct World {
    br::Engine engine;
    std::vector<br::Component*> components;

    explicit World(int n) {
        br::Log::SetStderrEnabled(false);
        engine.scenes().SetBuildList(
            {{"Bench", [this, n](br::Scene& s) {
                  for (int i = 0; i < n; ++i)
                      components.push_back(s.CreateObject("o" + std::to_string(i))->AddComponent<T>());
              }}});
        engine.scenes().LoadSceneNow(0);
        for (int i = 0; i < 10; ++i) engine.Step(kFrame);  // starts, list compaction, warm caches
    }
    // The same calls as a frame of Stepper components makes, without the engine.
    void RawLoop() {
        for (br::Component* c : components) c->OnPhysicsStep();
        for (br::Component* c : components) c->OnFrame();
    }
    // 50 frames per second: exactly one 0.02 s physics step per frame.
    static constexpr float kFrame = 0.02f;
};

double Ns(Clock::duration d) {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count());
}

void BM_FrameWithStepperComponents(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World<Stepper> w(n);
    double engineNs = 0, rawNs = 0;
    long long frames = 0;
    const long long allocsBefore = br::test::AllocationCount();
    for (auto _ : state) {
        const auto t0 = Clock::now();
        w.engine.Step(World<Stepper>::kFrame);
        const auto t1 = Clock::now();
        w.RawLoop();
        const auto t2 = Clock::now();
        engineNs += Ns(t1 - t0);
        rawNs += Ns(t2 - t1);
        ++frames;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const long long allocs = br::test::AllocationCount() - allocsBefore;
    const double steps = 2.0 * n * static_cast<double>(frames);
    state.counters["ns_per_component_step"] = engineNs / steps;
    state.counters["raw_ns_per_component_step"] = rawNs / steps;
    state.counters["ratio_to_raw"] = engineNs / rawNs;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
    state.counters["physics_steps_per_frame"] = static_cast<double>(w.engine.time().physicsStepCount) /
                                                static_cast<double>(w.engine.time().frameCount);
}
BENCHMARK(BM_FrameWithStepperComponents)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Components with only a frame step: the physics list stays empty and costs nothing.
void BM_FrameWithFrameOnlyComponents(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World<FrameOnly> w(n);
    double engineNs = 0;
    long long frames = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        w.engine.Step(World<FrameOnly>::kFrame);
        const auto t1 = Clock::now();
        engineNs += Ns(t1 - t0);
        ++frames;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.counters["ns_per_component_step"] =
        engineNs / (static_cast<double>(n) * static_cast<double>(frames));
}
BENCHMARK(BM_FrameWithFrameOnlyComponents)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Components without steps: the frame costs the same with 0, 1,000 or 10,000 of them.
void BM_FrameWithPassiveComponents(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    World<Passive> w(n);
    const long long allocsBefore = br::test::AllocationCount();
    long long frames = 0;
    for (auto _ : state) {
        w.engine.Step(World<Passive>::kFrame);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(br::test::AllocationCount() - allocsBefore) / static_cast<double>(frames);
}
BENCHMARK(BM_FrameWithPassiveComponents)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);
}  // namespace

BENCHMARK_MAIN();
