#pragma once
// Makes its object trail a target at a fixed offset, smoothed per physics step: each step the
// follower closes the fraction SmoothDamp x step length (clamped to 0..1) of the gap to the goal,
// target position - targetOffset. Its rotation is left alone. With no target (never set, or its
// object destroyed) nothing moves.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace br {

class CameraFollow : public Component {
public:
    Ref<Transform> Target;
    // Smoothing rate per second.
    float SmoothDamp = 10.0f;
    // Subtracted from the target's position to give the place to move to.
    Vector3 targetOffset{};
    // The follower's own transform, taken once before the first frame.
    Ref<Transform> Self;

    void OnStart() override;
    void OnPhysicsStep() override;
};

}  // namespace br
