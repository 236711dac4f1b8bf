#pragma once
// Damped smoothing of the walking controller: a value that follows a moving target like a
// critically damped spring, without overshooting it, and keeps its rate of change between steps.
//
// Each Update moves the current value over one step: by default the length of the step in which
// it is called (Time::deltaTime(), the fixed step inside a physics step). A step that is not above
// 0 (a frozen clock) or not finite leaves the value and its rate as they were.
namespace br {

// One step of critically damped smoothing from `current` toward `target` with a smoothing time of
// `smoothTime` seconds (floored at 0.0001) over `deltaTime` seconds; `velocity` is the rate of
// change, read and updated. Never passes the target: when a step would, it lands on the target.
float DampToward(float current, float target, float& velocity, float smoothTime, float deltaTime);
// The same for angles in degrees, turning the shorter way round. The result is not wrapped into
// 0..360: it is the current angle plus the turn made.
float DampAngleToward(float current, float target, float& velocity, float smoothTime, float deltaTime);

// A smoothed angle in degrees.
class SmoothRotation {
public:
    explicit SmoothRotation(float startAngle = 0) : _current(startAngle) {}

    // Moves toward `target` over the current step; returns the new angle.
    float Update(float target, float smoothTime);
    float Update(float target, float smoothTime, float deltaTime);

    float Current() const { return _current; }
    // Overwrites the angle (its rate of change is kept).
    void SetCurrent(float angle) { _current = angle; }
    float currentVelocity() const { return _currentVelocity; }

private:
    float _current;
    float _currentVelocity = 0;
};

// A smoothed speed along one axis; starts at 0.
class SmoothVelocity {
public:
    // Moves toward `target` over the current step; returns the new value.
    float Update(float target, float smoothTime);
    float Update(float target, float smoothTime, float deltaTime);

    float Current() const { return _current; }
    // Overwrites the value (its rate of change is kept).
    void SetCurrent(float value) { _current = value; }
    float currentVelocity() const { return _currentVelocity; }

private:
    float _current = 0;
    float _currentVelocity = 0;
};

}  // namespace br
