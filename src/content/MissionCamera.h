#pragma once
// Aims the shared driving camera: it follows (through the CameraFollow on its object) whichever
// vehicle the player drives, from behind and above it, and looks at it.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace br::content::mission {

class DrivingCameraAim : public Component {
public:
    Ref<GameObject> Car;
    Ref<GameObject> Truck;
    // Where the camera sits, in the vehicle's axes (behind and above it), and the point it looks at.
    Vector3 carView{0, 3.2f, -8.5f};
    Vector3 truckView{0, 4.5f, -12.0f};
    Vector3 lookAt{0, 1.2f, 2.0f};

    // Shown again: jump to the new place at the end of the frame (the vehicle flags are set by then).
    void OnEnabled() override { snap_ = true; }
    void OnLateFrame() override;

private:
    bool snap_ = true;
};

}  // namespace br::content::mission
