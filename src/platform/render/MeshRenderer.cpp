#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/RenderWorld.h"

namespace br {

void MeshRenderer::OnCreate() {
    if (RenderWorld* w = RenderWorld::Current()) w->Add(this);
}

void MeshRenderer::OnDestroyed() {
    if (RenderWorld* w = RenderWorld::Current()) w->Remove(this);
}

Vector3 PartRotation(BodyPart part, const Pose& pose, double time) {
    constexpr double kTau = 6.283185307179586;
    const float phase = static_cast<float>(std::fmod(time * static_cast<double>(pose.cadence), 1.0) * kTau);
    const float swing = std::clamp(pose.stride, 0.0f, 1.0f) * 35.0f * std::sin(phase);
    switch (part) {
        case BodyPart::Body:
            return {pose.lean, 0, 0};
        case BodyPart::Head: {
            const float bob =
                pose.peck > 0 ? pose.peck * 25.0f * (0.5f + 0.5f * std::sin(static_cast<float>(time) * 9.0f))
                              : 0.0f;
            return {pose.headPitch + bob, 0, 0};
        }
        case BodyPart::LeftLeg:
            return {swing, 0, 0};
        case BodyPart::RightLeg:
            return {-swing, 0, 0};
        // Arms swing against the legs on the same side.
        case BodyPart::LeftArm:
            return {-swing * 0.8f - pose.armRaise, 0, 0};
        case BodyPart::RightArm:
            return {swing * 0.8f - pose.armRaise, 0, 0};
        case BodyPart::None:
            break;
    }
    return {};
}

}  // namespace br
