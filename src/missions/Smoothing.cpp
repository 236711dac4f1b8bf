#include "missions/Smoothing.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Math.h"
#include "platform/core/Time.h"

namespace br {

float DampToward(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    // A frozen or broken clock must not divide by zero in the overshoot guard below.
    if (!(deltaTime > 0) || !std::isfinite(deltaTime)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Cheap, accurate stand-in for exp(-x) over the range that matters.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Overshoot guard: a step that would carry the value past the target lands on it.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = 0.0f;
    }
    return output;
}

float DampAngleToward(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    target = current + Mathf::DeltaAngle(current, target);
    return DampToward(current, target, velocity, smoothTime, deltaTime);
}

float SmoothRotation::Update(float target, float smoothTime) {
    return Update(target, smoothTime, Time::deltaTime());
}

float SmoothRotation::Update(float target, float smoothTime, float deltaTime) {
    _current = DampAngleToward(_current, target, _currentVelocity, smoothTime, deltaTime);
    return _current;
}

float SmoothVelocity::Update(float target, float smoothTime) {
    return Update(target, smoothTime, Time::deltaTime());
}

float SmoothVelocity::Update(float target, float smoothTime, float deltaTime) {
    _current = DampToward(_current, target, _currentVelocity, smoothTime, deltaTime);
    return _current;
}

}  // namespace br
