/*
 * Gives one test its own engine, data folder and log capture, and steps that engine frame by
 * frame. The constructor sets up paths, faults and logging through static calls before it creates
 * the engine, and the destructor drops the engine before resetting them. Worlds alive at the same
 * time would share those settings. The stepping methods all go through Frame, so the current frame
 * time sets their pace.
 */
#include "support/HeadlessWorld.h"

#include <unistd.h>

#include <cmath>
#include <random>

#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/ui/Ui.h"

namespace br::test {

HeadlessWorld::HeadlessWorld(float fps) : frameTime_(1.0f / fps) {
    // One generator serves the whole process, so successive worlds get different folder names; the
    // process id separates test programs running side by side.
    static std::mt19937_64 rng{std::random_device{}()};
    dataDir_ = std::filesystem::temp_directory_path() /
               ("backroads-test-" + std::to_string(::getpid()) + "-" + std::to_string(rng()));
    std::filesystem::create_directories(dataDir_);
    Application::ResetOverrides();
    Application::SetPersistentDataPath(dataDir_.string());
    Application::SetConfigPath((dataDir_ / "config").string());
    Application::SetUrlOpenerForTests([](const std::string& url) { Log::Info("OpenURL(test): " + url); });
    Files::InjectFaultForTests(FileFault::None);
    // No test reaches the real promotion host: nothing listens on this port. A test that runs a
    // server of its own sets the host itself.
    ::setenv("BACKROADS_PROMO_HOST", "https://127.0.0.1:9/", 0);
    Log::SetStderrEnabled(std::getenv("BACKROADS_TEST_LOG") != nullptr);
    Log::ClearCapture();
    Log::StartCapture();
    engine_ = std::make_unique<Engine>();
}

HeadlessWorld::~HeadlessWorld() {
    engine_.reset();
    Files::InjectFaultForTests(FileFault::None);
    Application::ResetOverrides();
    Log::StopCapture();
    Log::ClearCapture();
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the program.
    std::filesystem::remove_all(dataDir_, ec);
}

void HeadlessWorld::SetBuildList(std::vector<SceneDefinition> scenes) {
    engine_->scenes().SetBuildList(std::move(scenes));
}

Scene& HeadlessWorld::Load(int buildIndex) {
    engine_->scenes().LoadSceneNow(buildIndex);
    return engine_->activeScene();
}

Scene& HeadlessWorld::LoadWith(std::function<void(Scene&)> build, std::string name) {
    auto& sm = engine_->scenes();
    // Appending to a copy keeps existing build indices valid: after three scenes, the new one gets
    // index 3.
    std::vector<SceneDefinition> list = sm.buildList();
    list.push_back({std::move(name), std::move(build)});
    int index = static_cast<int>(list.size()) - 1;
    sm.SetBuildList(std::move(list));
    sm.LoadSceneNow(index);
    return engine_->activeScene();
}

void HeadlessWorld::Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
}

void HeadlessWorld::Seconds(float seconds) {
    // At 60 fps, 0.5 s gives 30 frames, but 0.005 s rounds to none.
    int n = static_cast<int>(std::lround(seconds / frameTime_));
    Frames(n);
}

bool HeadlessWorld::GameSeconds(double seconds, int maxFrames) {
    const double until = engine_->time().time + seconds;
    for (int i = 0; i < maxFrames; ++i) {
        // The tolerance absorbs rounding in the summed frame times, which could otherwise cost an
        // extra frame.
        if (engine_->time().time + kDueTolerance >= until) return true;
        Frame();
    }
    return engine_->time().time + kDueTolerance >= until;
}

std::vector<std::string> HeadlessWorld::LogLines(LogLevel level) const {
    std::vector<std::string> out;
    for (const LogLine& l : Log::Captured())
        if (l.level == level) out.push_back(l.text);
    return out;
}

bool HeadlessWorld::RunUntil(const std::function<bool()>& cond, float maxSeconds) {
    // Rounds up: 0.02 s at 60 fps allows two frames. A condition that already holds steps none.
    int n = static_cast<int>(std::ceil(maxSeconds / frameTime_));
    for (int i = 0; i < n; ++i) {
        if (cond()) return true;
        Frame();
    }
    return cond();
}

bool HeadlessWorld::Click(const std::string& path) {
    return Ui::ClickPath(path);
}

}  // namespace br::test
