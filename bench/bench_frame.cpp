// Cost of drawing the mission scene in the window: Mesa's software renderer on SDL's offscreen
// driver (no display needed) with two render threads, 1280 x 720, the player on foot in the first
// mission with the tutorial closed. Each measured frame is the whole window frame (events, UI
// pointer, the engine's step, sound hand-over, world, minimap and UI drawn) until the rasteriser
// has finished it.
//
//   build/default/bench/bench_frame
//
// One run per quality level, and one at the level picked automatically for this renderer (what a
// player gets at the first start). Counters: median_ms and p95_ms over 600 frames; meshes_drawn,
// meshes_culled, draw_calls and triangles of the last frame (all world passes: shadow map, view,
// sky, clouds, minimap). LP_NUM_THREADS and SDL_VIDEODRIVER already set in the environment are kept.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "content/BuildList.h"
#include "content/MissionLayout.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneCatalogue.h"
#include "platform/frontend/FrontEnd.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/io/PlayerOptions.h"
#include "platform/render/RenderQuality.h"
#include "platform/ui/Ui.h"

namespace {

// `forced`: a level, or nothing for the automatic pick.
void MissionFrame(benchmark::State& state, std::optional<br::RenderQuality> forced) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "backroads-bench-frame";
    std::filesystem::create_directories(data);
    br::Application::SetPersistentDataPath(data.string());
    br::Application::SetConfigPath(data.string());  // never the player's own settings
    br::Log::SetStderrEnabled(false);
    for (auto _ : state) {
        state.PauseTiming();
        br::Engine engine;
        engine.scenes().SetBuildList(br::content::BuildList());
        engine.scenes().LoadSceneNow(5);
        br::frontend::WindowOptions options;
        options.width = 1280;
        options.height = 720;
        options.vsync = false;
        options.audio = false;
        options.quality = forced;
        // The automatic pick happens at a first start: no stored setting.
        if (!forced) (void)br::Files::Delete(br::PlayerOptions::FilePath());
        std::string error;
        auto window = br::frontend::Window::Open(engine, options, &error);
        if (!window) {
            state.SkipWithError(("no OpenGL window: " + error).c_str());
            break;
        }
        auto frame = [&] {
            window->Frame(1.0f / 60.0f);
            window->Finish();
            window->Present();
        };
        for (int i = 0; i < 30; ++i) frame();
        br::Ui::ClickPath(br::content::mission::path::kTutorialContinue);
        for (int i = 0; i < 60; ++i) frame();
        state.ResumeTiming();

        std::vector<double> ms;
        ms.reserve(600);
        for (int i = 0; i < 600; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            frame();
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        std::sort(ms.begin(), ms.end());
        state.counters["median_ms"] = ms[ms.size() / 2];
        state.counters["p95_ms"] = ms[ms.size() * 95 / 100];
        state.counters["meshes_drawn"] = window->stats().meshesDrawn;
        state.counters["meshes_culled"] = window->stats().meshesCulled;
        state.counters["draw_calls"] = window->stats().drawCalls;
        state.counters["triangles"] = static_cast<double>(window->stats().triangles);
        state.SetLabel(std::string("quality ") + br::QualityName(window->stats().quality));
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}
BENCHMARK_CAPTURE(MissionFrame, automatic, std::nullopt)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MissionFrame, low, br::RenderQuality::Low)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MissionFrame, medium, br::RenderQuality::Medium)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(MissionFrame, high, br::RenderQuality::High)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
