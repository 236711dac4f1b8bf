#pragma once
// Game time. It advances by each frame's time multiplied by the time scale; physics runs in
// fixed steps of game time; unscaled time follows the frame clock whatever the scale.
#include <cstdint>

namespace br {

// Waits and delayed calls come due this much early, so that float frame times adding up to a
// wait's length (ten frames of 0.1 s for a 1 s wait) end it in that frame.
inline constexpr double kDueTolerance = 1e-6;

struct TimeState {
    double time = 0;          // game time in seconds
    double unscaledTime = 0;  // sum of frame times
    float deltaTime = 0;      // this frame's game time (the step's length inside a physics step)
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    float maxCatchUp = 1.0f / 3.0f;  // most game time simulated by physics in one frame
    double physicsAccumulator = 0;
    std::int64_t frameCount = 0;
    std::int64_t physicsStepCount = 0;
    bool inPhysicsStep = false;
};

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static double time();
    static double unscaledTime();
    static float timeScale();
    // Any finite value of 0 or more; 0 freezes game time, waits and physics.
    static void SetTimeScale(float scale);
    static std::int64_t frameCount();
    static bool inPhysicsStep();
};

}  // namespace br
