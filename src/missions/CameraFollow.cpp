/*
 * Eases the object towards its target in the physics step.
 */
#include "missions/CameraFollow.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace br {

void CameraFollow::OnStart() {
    Self = &transform();
}

void CameraFollow::OnPhysicsStep() {
    Transform* target = Target.get();
    Transform* self = Self.get();
    if (!target || !self) return;
    const Vector3 goal = target->position() - targetOffset;
    // At rate 10 and a 0.02 s step, a gap of 5 shrinks by 1.
    self->SetPosition(Vector3::Lerp(self->position(), goal, SmoothDamp * Time::fixedDeltaTime()));
}

}  // namespace br
