#include "content/MissionCamera.h"

#include "missions/CameraFollow.h"
#include "missions/Getter.h"
#include "platform/core/GameObject.h"

namespace br::content::mission {

void DrivingCameraAim::OnLateFrame() {
    const Getter* getter = Getter::instance();
    const bool truck = getter && getter->inTruck;
    GameObject* vehicle = truck ? Truck.get() : Car.get();
    if (!vehicle) return;
    const Transform& v = vehicle->transform();
    const Vector3 eye = v.TransformPoint(truck ? truckView : carView);
    if (auto* follow = gameObject().GetComponent<CameraFollow>()) {
        follow->Target = &vehicle->transform();
        // The follower moves toward target - offset.
        follow->targetOffset = v.position() - eye;
    }
    if (snap_) transform().SetPosition(eye);
    snap_ = false;
    transform().LookAt(v.TransformPoint(lookAt));
}

}  // namespace br::content::mission
