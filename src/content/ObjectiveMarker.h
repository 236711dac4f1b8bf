#pragma once
// Where to go, from anywhere: a tall beacon of light over a target in the world, and on screen a
// pointer with the distance in metres, over the target while it is in view and otherwise pinned
// to the screen's edge with an arrow towards it (a target behind the camera is pointed at from the
// lower half of the edge, on its side).
//
// A small component taking a target: whoever knows the current goal sets `target` (a mission's
// next checkpoint, a challenge's objective) and clears it when there is none; nothing shows while
// the target is missing or inactive. The distance is measured from the main camera.
#include <string>

#include "content/HudText.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/KeptActive.h"

namespace br {
class RectTransform;
class Scene;
class Text;
class Transform;
}  // namespace br

namespace br::content {

class ObjectiveMarker : public Component {
public:
    Ref<Transform> target;
    Ref<GameObject> beacon;    // world object kept under the target (optional)
    Ref<GameObject> pointer;   // UI object placed by its anchors (its rectangle's pivot sits there)
    Ref<Text> arrow;           // the glyph: "↓" over the target, an arrow towards it at the edge
    Ref<Text> distance;        // "42 m"
    float aboveTarget = 2.5f;  // the pointer aims this high above the target's origin
    float edgeMargin = 0.06f;  // keeps the pinned pointer this far (of the screen's height) inside

    void OnLateFrame() override;

    // What the last late step showed, for tests.
    bool shown() const { return shown_; }
    bool onScreen() const { return onScreen_; }
    Vector2 anchor() const { return anchor_; }  // viewport fractions
    float metres() const { return metres_; }

private:
    void Hide();
    Ref<RectTransform> pointerRect_;
    bool shown_ = false;
    bool onScreen_ = false;
    Vector2 anchor_{};
    float metres_ = 0;
    WholeReading reading_{" m"};  // the distance
    KeptActive beaconShown_, pointerShown_;
};

// A marker with its beacon (a root object of `scene` named `name` + "Beacon") and its pointer (a
// child `name` of `hud`), on the holder object `name` under `hud`.
ObjectiveMarker* MakeObjectiveMarker(Scene& scene, Transform& hud, const std::string& name);

// The arrow that points along a screen direction (x right, y up): one of eight.
const char* ArrowGlyph(Vector2 direction);

}  // namespace br::content
