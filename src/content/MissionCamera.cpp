#include "content/MissionCamera.h"

#include "missions/CameraFollow.h"
#include "missions/Getter.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace br::content::mission {

void DrivingCameraAim::OnLateFrame() {
    // The registered holder stays registered while it lives: asked for again only once it is gone.
    if (!getter_) getter_ = Getter::instance();
    const Getter* getter = getter_.get();
    const bool truck = getter && getter->inTruck;
    GameObject* vehicle = truck ? Truck.get() : Car.get();
    if (!vehicle) return;
    const Transform& v = vehicle->transform();
    const Vector3 eye = v.TransformPoint(truck ? truckView : carView);
    // The first component of a kind on an object stays the first until it goes: looked up again
    // only then, not every frame.
    // (A copy of this component starts with the original's: the owner is checked too.)
    if (!follow_ || &follow_->gameObject() != &gameObject())
        follow_ = gameObject().GetComponent<CameraFollow>();
    if (CameraFollow* follow = follow_.get()) {
        // Set again only when it is another transform: a handle's copy takes and drops a count on
        // the target's life every time.
        if (follow->Target.get() != &v) follow->Target = &vehicle->transform();
        // The follower moves toward target - offset.
        follow->targetOffset = v.position() - eye;
    }
    if (snap_) transform().SetPosition(eye);
    snap_ = false;
    transform().SetPosition(Unblocked(v, transform().position()));
    transform().LookAt(v.TransformPoint(lookAt));
}

Vector3 DrivingCameraAim::Unblocked(const Transform& vehicle, Vector3 eye) const {
    // From above the vehicle's centre, out of its own colliders' way as far as they reach.
    const Vector3 pivot = vehicle.TransformPoint({0, lookAt.y, 0});
    const Vector3 toEye = eye - pivot;
    const float distance = toEye.magnitude();
    if (distance < 1e-3f) return eye;
    const Vector3 direction = toEye / distance;
    // The cast starts inside the vehicle's own body: leave that out of the query rather than
    // resolving the overlap and throwing it away. Parts below it (the truck's load) are skipped here.
    if (ownOf_.get() != &vehicle.gameObject() || !own_) {
        ownOf_ = &vehicle.gameObject();
        own_ = vehicle.gameObject().GetComponent<Collider>();
    }
    const Collider* own = own_.get();
    RaycastHit* hits = hits_.data();
    const int n = Physics::SphereCastNonAlloc(pivot, clearance, direction, hits, kHits, distance,
                                              Physics::AllLayers, QueryTriggerInteraction::Ignore, own);
    for (int i = 0; i < n; ++i) {
        const Collider* c = hits[i].collider.get();
        if (!c) continue;
        const Transform& t = c->gameObject().transform();
        if (&t == &vehicle || t.IsChildOf(vehicle)) continue;  // the vehicle's other parts
        return pivot + direction * hits[i].distance;
    }
    return eye;
}

}  // namespace br::content::mission
