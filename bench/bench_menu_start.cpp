// The start of the main menu in a fresh engine: the scene's load and its first frames, wall time
// (the promotion's request starts here; its transfer must cost the frame nothing). Run with no
// network, or with BACKROADS_PROMO_HOST naming a port where nothing listens.
//
// BM_MainMenuStart: load plus the first frame.
// BM_MainMenuFrames: 60 frames (one second) right after the load.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "content/BuildList.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneCatalogue.h"
#include "platform/io/Application.h"
#include "session/BuildScenes.h"

namespace {
using namespace br;
constexpr float kFrame = 1.0f / 60.0f;

std::unique_ptr<Engine> FreshEngine() {
    auto engine = std::make_unique<Engine>();
    engine->scenes().SetBuildList(content::BuildList());
    return engine;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void Prepare() {
    static bool done = false;
    if (done) return;
    done = true;
    Log::SetStderrEnabled(false);
    const auto dir = std::filesystem::temp_directory_path() / "backroads-bench-menu";
    std::filesystem::create_directories(dir);
    Application::SetPersistentDataPath(dir.string());
    // The process's first load pays for things made once (sounds, meshes); measure the ones after.
    auto first = FreshEngine();
    first->scenes().LoadSceneNow(BuildIndex(BuildScene::MainMenu));
    first->Step(kFrame);
}

void BM_MainMenuStart(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        auto engine = FreshEngine();
        const auto start = std::chrono::steady_clock::now();
        engine->scenes().LoadSceneNow(BuildIndex(BuildScene::MainMenu));
        engine->Step(kFrame);
        state.SetIterationTime(Seconds(start));
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainMenuStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_MainMenuFrames(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        auto engine = FreshEngine();
        engine->scenes().LoadSceneNow(BuildIndex(BuildScene::MainMenu));
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 60; ++i) engine->Step(kFrame);
        state.SetIterationTime(Seconds(start));
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainMenuFrames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

BENCHMARK_MAIN();
