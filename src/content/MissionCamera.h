#pragma once
// Aims the shared driving camera: it follows (through the CameraFollow on its object) whichever
// vehicle the player drives, from behind and above it, and looks at it. A wall, a house or a hill
// between the vehicle and that place pulls the camera in front of it (a sphere cast from above the
// vehicle towards the camera), so the view never starts inside something solid.
#include <array>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/Physics.h"

namespace br {
class CameraFollow;
class Collider;
class Getter;
}  // namespace br

namespace br::content::mission {

class DrivingCameraAim : public Component {
public:
    Ref<GameObject> Car;
    Ref<GameObject> Truck;
    // Where the camera sits, in the vehicle's axes (behind and above it), and the point it looks at.
    Vector3 carView{0, 3.2f, -8.5f};
    Vector3 truckView{0, 4.5f, -12.0f};
    Vector3 lookAt{0, 1.2f, 2.0f};
    float clearance = 0.3f;  // radius of the cast: how far the camera keeps from what it meets

    // Shown again: jump to the new place at the end of the frame (the vehicle flags are set by then).
    void OnEnabled() override { snap_ = true; }
    void OnLateFrame() override;

private:
    // The camera's place for `eye`, pulled in front of the first obstacle seen from the vehicle.
    Vector3 Unblocked(const Transform& vehicle, Vector3 eye) const;
    bool snap_ = true;
    Ref<CameraFollow> follow_;
    Ref<Getter> getter_;
    mutable Ref<GameObject> ownOf_;  // the vehicle whose first collider is `own_`
    mutable Ref<Collider> own_;
    // The cast's results, kept between frames rather than made and dropped every frame.
    static constexpr int kHits = 16;
    mutable std::array<RaycastHit, kHits> hits_{};
};

}  // namespace br::content::mission
