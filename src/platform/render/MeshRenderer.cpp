/*
 * Registers mesh renderers with the current render world and works out how posed figures move. A
 * driver's current() turns animator parameters, or the result of its own callback, into a Pose;
 * PartRotation then turns that pose and a time into the angles of one body part. No phase is
 * stored between calls: it is derived afresh from the time passed in.
 */
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/render/RenderWorld.h"

namespace br {

void MeshRenderer::OnCreate() {
    if (RenderWorld* w = RenderWorld::Current()) w->Add(this);
}

void MeshRenderer::OnDestroyed() {
    if (RenderWorld* w = RenderWorld::Current()) w->Remove(this);
}

Pose PoseFromAnimator(PoseStyle style, const Animator& a) {
    const float pace = std::max(a.speed, 0.0f);
    Pose p;
    switch (style) {
        case PoseStyle::Animal:
            if (a.GetBool("Eat")) {
                p.lean = 20;
                p.headPitch = 40;
                p.peck = 1;
            } else if (a.GetBool("Walk")) {
                p.stride = 1;
                // A negative animator speed counts as 0 here, so the legs stop rather than swing
                // backwards.
                p.cadence = 3 * pace;
            }
            break;
        case PoseStyle::Person: {
            const float speed = std::max(a.GetFloat("Speed_f"), 0.0f);
            if (speed > 0.01f) {
                // A walk at 0.3 and pace 1 gives a stride of about 0.55 and 1.44 cycles per
                // second; from 0.55 upwards the stride stays at 1 while the cadence keeps rising.
                p.stride = std::min(speed / 0.55f, 1.0f);
                p.cadence = (0.9f + 1.8f * speed) * pace;
            }
            if (a.GetBool("Runing") && speed > 0.4f) {
                p.armRaise = 25;
                p.lean = 8;
            }
            break;
        }
        case PoseStyle::Custom:
            break;
    }
    return p;
}

Pose PoseDriver::current() const {
    if (style == PoseStyle::Custom) return pick ? pick() : Pose{};
    const Animator* a = animator.get();
    if (!a) a = gameObject().GetComponent<Animator>();
    return a ? PoseFromAnimator(style, *a) : Pose{};
}

Vector3 PartRotation(BodyPart part, const Pose& pose, double time) {
    constexpr double kTau = 6.283185307179586;
    // The whole cycles are dropped in double precision before narrowing to float, so the swing
    // stays smooth at large times.
    const float phase = static_cast<float>(std::fmod(time * static_cast<double>(pose.cadence), 1.0) * kTau);
    const float swing = std::clamp(pose.stride, 0.0f, 1.0f) * 35.0f * std::sin(phase);
    switch (part) {
        case BodyPart::Body:
            return {pose.lean, 0, 0};
        case BodyPart::Head: {
            // The sine is shifted into 0 to 1, so pecking only adds to the nod: an eating animal's
            // head moves between 40 and 65 degrees.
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
            // A hanging arm moves forward under a negative pitch, so the raise is subtracted on
            // both sides.
            return {-swing * 0.8f - pose.armRaise, 0, 0};
        case BodyPart::RightArm:
            return {swing * 0.8f - pose.armRaise, 0, 0};
        case BodyPart::None:
            break;
    }
    return {};
}

}  // namespace br
