#pragma once
// Camera-rig package: named rigs (objects with a CameraRig component) of which exactly one drives
// the view at a time, the live rig.
//
// Contract:
// - The live rig is, among the rigs that are active in the scene and enabled, the one with the
//   highest priority; among equals, the one that became active last. So a scene switches rigs by
//   activating one rig object and deactivating another, or by CameraRigs::Activate(name), which
//   activates the named rig and deactivates every other rig.
// - A rig's pose is its object's world position and rotation; a rig with a follow target moves to the
//   target's position plus `followOffset` and one with a look-at target turns to it (late step).
// - The view (CameraRigs::View) is the live rig's pose and field of view; with no live rig it is
//   invalid and the front end keeps its own camera. CameraRigBrain places the object it sits on (the
//   main camera) at the view at every late step.
// - Switching is a cut; no blending.
#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace br {

class CameraRig : public Component {
public:
    int priority = 10;
    float fieldOfView = 60;  // vertical, degrees
    Ref<Transform> follow;   // optional
    Vector3 followOffset{};
    Ref<Transform> lookAt;  // optional

    // The rig's own name: its object's name.
    const std::string& rigName() const { return name(); }
    // Applies the follow and look-at targets to the rig's placement (idempotent).
    void Refresh();
    // Order in which rigs became active (larger: later).
    std::uint64_t activationStamp() const { return stamp_; }
    // Counts as the rig that became active last.
    void MarkActivated();

    void OnEnabled() override;
    void OnLateFrame() override { Refresh(); }

private:
    std::uint64_t stamp_ = 0;
};

// What the view shows.
struct CameraView {
    bool valid = false;
    Vector3 position{};
    Quaternion rotation{};
    float fieldOfView = 60;
    std::string rigName;
};

class CameraRigs {
public:
    // The rig that drives the view now, or null.
    static CameraRig* Live();
    static CameraView View();
    // Activates the rig named `rigName` (active scene first, then the persistent one) and deactivates
    // every other rig's object. Returns false, with a warning and no change, when there is none.
    static bool Activate(const std::string& rigName);
    // The rig of that name, active or not, or null.
    static CameraRig* Find(const std::string& rigName);

    // Next activation stamp (used by CameraRig).
    static std::uint64_t NextStamp();
};

// Places its object at the live rig's pose at every late step (and records the field of view).
class CameraRigBrain : public Component {
public:
    float fieldOfView = 60;  // the view's field of view, as last applied
    std::string liveRig;     // name of the rig last applied; empty when none was live

    void Apply();
    void OnLateFrame() override { Apply(); }
};

}  // namespace br
