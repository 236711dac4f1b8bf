#pragma once
// A fresh runtime for one test: a new engine (and with it fresh session state, which lives in the
// engine: platform/core/PerEngine.h), an empty temporary data folder, captured log. Steps frames at a fixed
// rate and feeds input like a player would.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneCatalogue.h"
#include "platform/input/Input.h"

namespace br::test {

class HeadlessWorld {
public:
    explicit HeadlessWorld(float fps = 60.0f);
    ~HeadlessWorld();

    Engine& engine() { return *engine_; }
    Scene& scene() { return engine_->activeScene(); }
    Input& input() { return engine_->input(); }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    float frameTime() const { return frameTime_; }

    void SetFps(float fps) { frameTime_ = 1.0f / fps; }
    // The next launch of the program: a new engine (fresh session state) on the same data folder.
    void Relaunch() {
        engine_.reset();
        engine_ = std::make_unique<Engine>();
    }
    void SetBuildList(std::vector<SceneDefinition> scenes);
    // Loads a scene at once and returns it.
    Scene& Load(int buildIndex);
    // Builds an ad-hoc scene (replacing the active one) with all creation steps run in order.
    Scene& LoadWith(std::function<void(Scene&)> build, std::string name = "Test");

    void Frame() { engine_->Step(frameTime_); }
    void Frames(int n);
    // Steps round(seconds / frame time) frames: `seconds` of frame time, whatever the time scale.
    void Seconds(float seconds);
    // Steps frames until game time has advanced by `seconds` (frames of the fixed frame time; the
    // last one may overshoot). Stops after `maxFrames` frames (a frozen clock) and returns false.
    bool GameSeconds(double seconds, int maxFrames = 1000000);
    // Steps frames until the condition holds or `maxSeconds` of frame time pass; true if it held.
    bool RunUntil(const std::function<bool()>& cond, float maxSeconds);

    void HoldKey(const std::string& key, bool held = true) { input().SetKey(key, held); }
    // Held for the next frame only.
    void TapKey(const std::string& key) { input().TapKey(key); }
    void HoldButton(const std::string& button, bool held = true) { input().SetButton(button, held); }
    // Pressed in the next frame: GetButtonDown reads true there, and the button is released after.
    void PressButton(const std::string& button) { input().TapButton(button); }
    void SetAxis(const std::string& axis, float v) { input().SetAxis(axis, v); }
    // Clicks a UI button by object path; false when no button is there or it did not take the
    // click (inactive, not interactable).
    bool Click(const std::string& path);

    const std::vector<LogLine>& log() const { return Log::Captured(); }
    int CountLog(const std::string& text) const { return Log::CountCaptured(text); }
    int CountLog(LogLevel level, const std::string& text) const { return Log::CountCaptured(level, text); }
    // Captured lines of this level, in order.
    std::vector<std::string> LogLines(LogLevel level) const;
    bool LogContains(const std::string& fragment) const { return Log::ContainsCaptured(fragment); }
    void ClearLog() { Log::ClearCapture(); }

private:
    std::filesystem::path dataDir_;
    std::unique_ptr<Engine> engine_;
    float frameTime_;
};

}  // namespace br::test
