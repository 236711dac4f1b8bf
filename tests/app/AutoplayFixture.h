#pragma once
// Launches of `backroads --autoplay`, headless, on a data folder of the test's own that outlives
// each launch as a player's folder does; the log is captured across them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/Program.h"
#include "content/BuildList.h"
#include "platform/core/Log.h"
#include "platform/io/Application.h"

namespace br::test {

class AutoplayLaunches : public ::testing::Test {
protected:
    void SetUp() override {
        static std::mt19937_64 rng{std::random_device{}()};
        dir_ = std::filesystem::temp_directory_path() /
               ("backroads-autoplay-" + std::to_string(::getpid()) + "-" + std::to_string(rng()));
        std::filesystem::create_directories(dir_);
        Log::SetStderrEnabled(std::getenv("BACKROADS_TEST_LOG") != nullptr);
        Log::ClearCapture();
        Log::StartCapture();
    }
    void TearDown() override {
        Fresh();
        Log::StopCapture();
        Log::ClearCapture();
        Log::SetStderrEnabled(true);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // Before a new launch of the program on the same data folder: no overrides and an empty log.
    // The run makes its own engine, and so its own session state.
    void Fresh() {
        Application::ResetOverrides();
        Log::ClearCapture();
    }
    // One launch playing `road`; `printed` gets what it prints to standard output.
    int Launch(app::AutoplayRoad road, std::string* printed = nullptr,
               std::optional<float> seconds = 600,  // a safety net: the road ends long before
               std::vector<SceneDefinition> build = content::BuildList()) {
        Fresh();
        app::Options o;
        o.headless = true;
        o.autoplay = true;
        o.autoplayRoad = road;
        o.seconds = seconds;
        o.dataDir = dir_.string();
        if (printed) ::testing::internal::CaptureStdout();
        const int code = app::Run(o, std::move(build));
        if (printed) *printed = ::testing::internal::GetCapturedStdout();
        return code;
    }
    std::filesystem::path dir_;
};

}  // namespace br::test
