/*
 * Lets code read the engine's clock through static calls, with no engine reference in hand.
 * Nothing is kept here: each getter reads the TimeState of the current Engine, so a value can
 * differ between two calls.
 */
#include "platform/core/Time.h"

#include <cmath>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace br {

float Time::deltaTime() {
    return Engine::Get().time().deltaTime;
}
float Time::unscaledDeltaTime() {
    return Engine::Get().time().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
    return Engine::Get().time().fixedDeltaTime;
}
double Time::time() {
    return Engine::Get().time().time;
}
double Time::unscaledTime() {
    return Engine::Get().time().unscaledTime;
}
float Time::timeScale() {
    return Engine::Get().time().timeScale;
}
std::int64_t Time::frameCount() {
    return Engine::Get().time().frameCount;
}
bool Time::inPhysicsStep() {
    return Engine::Get().time().inPhysicsStep;
}

void Time::SetTimeScale(float scale) {
    // NaN compares false with 0, so isfinite has to catch it; 0 passes, while -0.5 is logged and
    // the old scale stays.
    if (!std::isfinite(scale) || scale < 0) {
        Log::Error("Time::SetTimeScale: " + std::to_string(scale) + " is not a time scale; kept " +
                   std::to_string(Engine::Get().time().timeScale));
        return;
    }
    Engine::Get().time().timeScale = scale;
}

}  // namespace br
