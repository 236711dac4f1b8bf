#pragma once
// A visible shape on a scene object. The front end draws every mesh renderer on an active object
// that is enabled and visible, placed by the object's transform, lit by the sun and the sky.
//
// Unit shapes, before `size` and the object's scale:
//   Box       1 x 1 x 1, centred
//   Sphere    diameter 1
//   Capsule   radius 0.5, height 2 along y (as the capsule collider's default)
//   Cylinder  radius 0.5, height 2 along y
//   Plane     1 x 1 in x and z, facing up (+y); seen from below it is not drawn
//   Prism     1 x 1 x 1, centred: a gable roof, its ridge along z at the top, x = 0
#include <functional>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/Ui.h"

namespace br {

class Animator;

enum class MeshShape { Box, Sphere, Capsule, Cylinder, Plane, Prism };
inline constexpr int kMeshShapeCount = 6;

// The part of a posed figure that an object is (see PoseDriver).
enum class BodyPart { None, Body, Head, LeftArm, RightArm, LeftLeg, RightLeg };

class MeshRenderer : public Component {
public:
    MeshShape shape = MeshShape::Box;
    // Colour; an alpha below 1 draws the shape see-through.
    Color color = Color::white();
    // Optional picture, tinted by `color` and repeated `textureScale` times across each face.
    std::shared_ptr<const Texture> texture;
    Vector2 textureScale{1, 1};
    // Metres of world that one repeat of `texture` covers along u and v; when set, coordinates are
    // taken in world units (walls count v from the ground up, tops run u across the narrower side)
    // and the picture's alpha says where `color` tints it. Zero: `textureScale` repeats per face.
    Vector2 textureTile{0, 0};
    // Placement of the shape relative to its object (before the object's scale).
    Vector3 center{};
    Vector3 size = Vector3::one();
    // Drawn at full colour without shading, with a slow glow pulse (markers, lights).
    bool emissive = false;
    bool visible = true;
    // Whether the shape darkens what lies behind it from the sun.
    bool castShadows = true;
    // The figure part this object is; the pose of the nearest PoseDriver above turns it.
    BodyPart part = BodyPart::None;

    void OnCreate() final;
    void OnDestroyed() final;
};

// How a figure stands and moves this frame. Angles in degrees about the part's own x axis.
struct Pose {
    float stride = 0;     // 0 (legs still) to 1 (full swing)
    float cadence = 0;    // stride cycles per second (each leg swings forward once a cycle)
    float lean = 0;       // forward tilt of the body
    float headPitch = 0;  // forward nod of the head, on top of the lean
    float peck = 0;       // 0 to 1: the head bobs down and up (an animal eating)
    float armRaise = 0;   // forward lift of both arms (running, reaching)
};

// How a PoseDriver reads a figure's animator.
enum class PoseStyle {
    Custom,  // `pick` decides
    Animal,  // bools "Eat" (head down, pecking), else "Walk" (legs swinging), else standing
    Person,  // float "Speed_f" (stride and pace: 0 stands, 0.3 walks, 0.55 runs), bool "Runing"
};

// Drives the pose of the figure below it: the parts (BodyPart on their mesh renderers) turn about
// their objects' origins, so a leg's object sits at the hip with its mesh hanging below. The pose
// comes from the figure's animator (`animator`, or the one on the driver's own object) read in
// the chosen style, or from `pick`. It is worked out once per drawn frame and never headless.
class PoseDriver : public Component {
public:
    PoseStyle style = PoseStyle::Custom;
    Ref<Animator> animator;
    std::function<Pose()> pick;
    Pose current() const;
};

// The pose an animator's parameters give in a style (Custom gives the still pose). The
// animator's speed scales the pace.
Pose PoseFromAnimator(PoseStyle style, const Animator& animator);

// The turn of one part under a pose at a moment of game time, as Euler angles in degrees
// (x: pitch forward). Pure: the front end uses it to draw.
Vector3 PartRotation(BodyPart part, const Pose& pose, double time);

}  // namespace br
