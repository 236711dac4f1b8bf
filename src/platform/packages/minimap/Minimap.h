#pragma once
// Minimap package: the map component. It follows one object: every late step (and at once when the
// followed object is set) its own object moves to the followed object's world x and z, keeping its
// own height, so the map's centre is always over the followed object. The front end draws the map
// around that centre; MapPoint() gives it the map position of any world point.
//
// Contract: the followed object is a weak handle; while it is missing (never set, or destroyed) the
// map stays where it is and target() reads null. Setting a target from another scene is allowed
// (the map keeps following it while it exists).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace br {

class GameObject;

class Minimap : public Component {
public:
    // World units from the centre to the map's edge.
    float viewRadius = 60;
    // Turn the map with the followed object's heading (true) or keep north up (false).
    bool rotateWithTarget = false;

    void SetTarget(GameObject* target);
    GameObject* target() const { return target_.get(); }

    // The map's centre in the world (its own position).
    Vector3 centre() const;
    // Heading of the map in degrees about the world's up axis: the target's yaw when the map turns
    // with it, else 0.
    float heading() const;
    // A world point on the map: (0, 0) at the centre, x to the map's right, y to its top, 1 at
    // `viewRadius`. Points outside the radius give values beyond 1 in length.
    Vector2 MapPoint(Vector3 world) const;
    bool OnMap(Vector3 world) const;

    void OnLateFrame() override;

private:
    void Follow();
    Ref<GameObject> target_;
};

}  // namespace br
