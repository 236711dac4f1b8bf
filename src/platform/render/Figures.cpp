/*
 * Assembles people, chickens, first-person arms and vehicles as small trees of objects. Part makes
 * an empty object at a joint and Shape hangs a mesh on it, often off-centre, so that turning the
 * object swings the limb about its joint. The person and chicken builders finish by adding a
 * PoseDriver to the root with a style and the caller's animator, while the arms get none. The
 * vehicle builder fills in missing measurements, builds a truck or car body and returns the four
 * wheels for the caller to move.
 */
#include "platform/render/Figures.h"

#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"
#include "platform/render/ModelParts.h"

namespace br {
namespace {

GameObject* Part(GameObject& parent, const char* name, Vector3 at) {
    return ModelPart(parent, name, at);
}

// `centre` shifts the mesh away from the object's origin, which stays the pivot. `part` tags the
// mesh with the body part it stands for, and pieces such as hair and hands keep None.
MeshRenderer* Shape(GameObject& obj, MeshShape shape, Vector3 size, Color color, Vector3 centre = {},
                    BodyPart part = BodyPart::None) {
    return ModelShape(obj, shape, size, color, centre, std::nullopt, part);
}

PoseDriver* Driver(GameObject& root, PoseStyle style, Animator* animator) {
    auto* d = root.AddComponent<PoseDriver>();
    d->style = style;
    d->animator = animator;
    return d;
}

}  // namespace

PoseDriver* BuildPersonFigure(GameObject& root, const PersonLook& look, Animator* animator) {
    // The measurements are for a person 1.8 tall and are multiplied by k, so a height of 0.9
    // halves them. A new part must be scaled as well, or it would fit at one height only.
    const float k = look.height / 1.8f;
    // Hips at 0.95, shoulders at 1.5, head centre at 1.68 (times k); limbs hang from their joints.
    GameObject* body = Part(root, "Body", Vector3{0, 0.95f, 0} * k);
    Shape(*body, MeshShape::Box, Vector3{0.44f, 0.6f, 0.24f} * k, look.shirt, Vector3{0, 0.3f, 0} * k,
          BodyPart::Body);
    GameObject* head = Part(*body, "Head", Vector3{0, 0.62f, 0} * k);
    Shape(*head, MeshShape::Sphere, Vector3{0.24f, 0.27f, 0.25f} * k, look.skin, Vector3{0, 0.12f, 0} * k,
          BodyPart::Head);
    GameObject* hair = Part(*head, "Hair", Vector3{0, 0.2f, -0.02f} * k);
    Shape(*hair, MeshShape::Sphere, Vector3{0.25f, 0.12f, 0.24f} * k, look.hair);
    for (float x : {-0.05f, 0.05f}) {
        // The eyes sit on the +z side of the head, which makes +z the way the figure faces.
        GameObject* eye = Part(*head, "Eye", Vector3{x, 0.15f, 0.115f} * k);
        Shape(*eye, MeshShape::Sphere, Vector3{0.035f, 0.035f, 0.02f} * k, {0.08f, 0.08f, 0.1f, 1})
            ->castShadows = false;
    }
    for (int side = 0; side < 2; ++side) {
        // x is already scaled here, so the arm's position multiplies only its y by k.
        const float x = (side ? 0.28f : -0.28f) * k;
        GameObject* arm = Part(*body, side ? "RightArm" : "LeftArm", {x, 0.56f * k, 0});
        // A capsule's y size is half its length, so the arm is 0.6 long. Centred 0.28 below the
        // shoulder, it ends at 0.58, and the hand at 0.6 covers the end.
        Shape(*arm, MeshShape::Capsule, Vector3{0.12f, 0.3f, 0.12f} * k, look.shirt,
              Vector3{0, -0.28f, 0} * k, side ? BodyPart::RightArm : BodyPart::LeftArm);
        GameObject* hand = Part(*arm, "Hand", Vector3{0, -0.6f, 0} * k);
        Shape(*hand, MeshShape::Sphere, Vector3{0.1f, 0.1f, 0.1f} * k, look.skin);
        // The legs hang from the root and not from the body as the arms and head do, so moving or
        // tilting the body leaves them where they are.
        GameObject* leg =
            Part(root, side ? "RightLeg" : "LeftLeg", {(side ? 0.11f : -0.11f) * k, 0.95f * k, 0});
        Shape(*leg, MeshShape::Box, Vector3{0.17f, 0.9f, 0.19f} * k, look.trousers, Vector3{0, -0.47f, 0} * k,
              side ? BodyPart::RightLeg : BodyPart::LeftLeg);
    }
    return Driver(root, PoseStyle::Person, animator);
}

PoseDriver* BuildChickenFigure(GameObject& root, const ChickenLook& look, Animator* animator) {
    // The measurements below are for a bird 0.45 tall, scaled in the same way as a person's.
    const float k = look.height / 0.45f;
    GameObject* body = Part(root, "Body", Vector3{0, 0.24f, 0} * k);
    Shape(*body, MeshShape::Sphere, Vector3{0.26f, 0.22f, 0.34f} * k, look.feathers, {}, BodyPart::Body);
    GameObject* tail = Part(*body, "Tail", Vector3{0, 0.06f, -0.17f} * k);
    Shape(*tail, MeshShape::Box, Vector3{0.12f, 0.14f, 0.06f} * k, look.feathers);
    GameObject* head = Part(*body, "Head", Vector3{0, 0.08f, 0.13f} * k);
    Shape(*head, MeshShape::Sphere, Vector3{0.13f, 0.14f, 0.13f} * k, look.feathers,
          Vector3{0, 0.08f, 0.03f} * k, BodyPart::Head);
    GameObject* beak = Part(*head, "Beak", Vector3{0, 0.07f, 0.11f} * k);
    Shape(*beak, MeshShape::Box, Vector3{0.04f, 0.03f, 0.06f} * k, look.beak);
    GameObject* comb = Part(*head, "Comb", Vector3{0, 0.16f, 0.03f} * k);
    Shape(*comb, MeshShape::Box, Vector3{0.025f, 0.05f, 0.07f} * k, look.comb);
    for (int side = 0; side < 2; ++side) {
        // The leg's pivot is 0.16 up and its mesh, 0.16 long, is centred 0.08 below, so the foot
        // just touches the ground. The top is inside the body, whose underside is at 0.13.
        GameObject* leg =
            Part(root, side ? "RightLeg" : "LeftLeg", Vector3{side ? 0.05f : -0.05f, 0.16f, 0} * k);
        Shape(*leg, MeshShape::Box, Vector3{0.025f, 0.16f, 0.025f} * k, look.beak, Vector3{0, -0.08f, 0} * k,
              side ? BodyPart::RightLeg : BodyPart::LeftLeg);
    }
    return Driver(root, PoseStyle::Animal, animator);
}

void BuildArms(GameObject& camera, Color sleeve, Color skin) {
    for (int side = 0; side < 2; ++side) {
        // Forearms rise from below the view's lower corners towards its middle, a cuff at the wrist.
        const float x = side ? 0.2f : -0.2f;
        GameObject* arm = Part(camera, side ? "RightArm" : "LeftArm", {x, -0.24f, 0.24f});
        // The pitch of -18 lifts the hand end, and the yaw has opposite signs on the two sides so
        // that both forearms point inwards.
        arm->transform().SetLocalRotation(Quaternion::Euler(-18, side ? -12.0f : 12.0f, 0));
        // The capsule's axis is y: the sleeve lies along z.
        GameObject* sleeveObj = Part(*arm, "Sleeve", {0, 0, 0.02f});
        // The turn is on the sleeve's own object, so the arm's z axis still points along the
        // forearm and the cuff and hand can be placed by z alone.
        sleeveObj->transform().SetLocalRotation(Quaternion::Euler(90, 0, 0));
        // The sleeve reaches to z 0.18, past the cuff at 0.17 and up to the hand at 0.22, so the
        // joins are covered. These pieces cast no shadow; otherwise a pair of loose arms would
        // show in the camera's shadow.
        Shape(*sleeveObj, MeshShape::Capsule, {0.075f, 0.16f, 0.075f}, sleeve)->castShadows = false;
        GameObject* cuff = Part(*arm, "Cuff", {0, 0, 0.17f});
        cuff->transform().SetLocalRotation(Quaternion::Euler(90, 0, 0));
        Shape(*cuff, MeshShape::Cylinder, {0.082f, 0.015f, 0.082f},
              {sleeve.r * 0.7f, sleeve.g * 0.7f, sleeve.b * 0.7f, 1})
            ->castShadows = false;
        GameObject* hand = Part(*arm, "Hand", {0, 0, 0.22f});
        Shape(*hand, MeshShape::Sphere, {0.07f, 0.05f, 0.09f}, skin)->castShadows = false;
    }
}

std::vector<GameObject*> BuildVehicleBody(GameObject& root, const VehicleLook& in) {
    // Works on a copy, so the caller's look keeps its unset values.
    VehicleLook l = in;
    auto orElse = [](float& v, float fallback) {
        if (v <= 0) v = fallback;
    };
    const bool truck = l.truck;
    orElse(l.length, truck ? 6.6f : 4.2f);
    orElse(l.width, truck ? 2.3f : 1.8f);
    orElse(l.wheelRadius, truck ? 0.5f : 0.34f);
    orElse(l.wheelWidth, truck ? 0.36f : 0.24f);
    // The order matters from here on, since these defaults use values settled above. For a car,
    // half of 1.8 less half of 0.24 gives 0.78, which puts the tyre's outer face level with the
    // body's side. The body base then comes out at 0.34 - 0.119 = 0.221.
    orElse(l.halfTrack, l.width * 0.5f - l.wheelWidth * 0.5f);
    orElse(l.wheelHeight, l.wheelRadius);
    orElse(l.bodyBase, l.wheelHeight - l.wheelRadius * 0.35f);
    orElse(l.bodyHeight, truck ? 0.5f : 0.6f);
    orElse(l.cargoHeight, 2.0f);
    // Axles are tested against exactly 0 because a rear axle is normally negative, and orElse
    // would overwrite it. The defaults are 1.41 and -1.41 for a car, 2.35 and -1.9 for a truck; an
    // axle at exactly 0 can't be asked for.
    if (l.frontAxle == 0) l.frontAxle = l.length * 0.5f - l.wheelRadius - (truck ? 0.45f : 0.35f);
    if (l.rearAxle == 0) l.rearAxle = -(l.length * 0.5f - l.wheelRadius - (truck ? 0.9f : 0.35f));
    const float L = l.length, W = l.width, base = l.bodyBase, top = l.bodyBase + l.bodyHeight;
    const Color trim{0.12f, 0.12f, 0.13f, 1};
    const Color chrome{0.72f, 0.72f, 0.74f, 1};
    const Color head{1, 0.96f, 0.82f, 1}, tail{0.9f, 0.08f, 0.06f, 1};
    auto piece = [&](GameObject& parent, const char* name, MeshShape shape, Vector3 at, Vector3 size, Color c,
                     Vector3 euler = {}) {
        return ModelPiece(parent, name, shape, at, size, c, std::nullopt, euler);
    };

    float cabFront = 0;
    if (truck) {
        // Frame, then the cab at the front and the cargo box behind it.
        piece(root, "Chassis", MeshShape::Box, {0, base + l.bodyHeight * 0.5f, 0},
              {W * 0.8f, l.bodyHeight, L}, trim);
        const float cabLength = 1.9f, cabHeight = 1.7f;
        // Sets the cab's front flush with the front of the truck: at a length of 6.6 it is centred
        // at 2.35 and spans 1.4 to 3.3.
        const float cz = L * 0.5f - cabLength * 0.5f;
        piece(root, "Cab", MeshShape::Box, {0, top + cabHeight * 0.5f, cz}, {W, cabHeight, cabLength},
              l.body);
        piece(root, "CabRoof", MeshShape::Box, {0, top + cabHeight + 0.06f, cz - 0.1f},
              {W * 0.9f, 0.12f, cabLength * 0.8f}, l.body);
        piece(root, "Windscreen", MeshShape::Box, {0, top + cabHeight * 0.68f, L * 0.5f + 0.005f},
              {W * 0.86f, cabHeight * 0.42f, 0.04f}, l.glass);
        for (int side = 0; side < 2; ++side) {
            const float x = (side ? 1 : -1) * (W * 0.5f + 0.005f);
            piece(root, side ? "RightWindow" : "LeftWindow", MeshShape::Box,
                  {x, top + cabHeight * 0.68f, cz + 0.2f}, {0.04f, cabHeight * 0.38f, cabLength * 0.5f},
                  l.glass);
            piece(root, side ? "RightMirror" : "LeftMirror", MeshShape::Box,
                  {x + (side ? 0.12f : -0.12f), top + cabHeight * 0.6f, L * 0.5f - 0.25f},
                  {0.06f, 0.35f, 0.12f}, trim);
        }
        piece(root, "Grille", MeshShape::Box, {0, top + 0.4f, L * 0.5f + 0.01f}, {W * 0.6f, 0.5f, 0.04f},
              chrome);
        // The pipe stands at the cab's back edge, in the gap before the cargo box, and rises 0.68
        // above the top of the cab.
        piece(root, "Exhaust", MeshShape::Cylinder,
              {-W * 0.5f + 0.12f, top + cabHeight * 0.8f, cz - cabLength * 0.5f},
              {0.12f, cabHeight * 0.6f, 0.12f}, chrome);
        // The 0.25 is the gap between cab and box. At a length of 6.6 the box is 4.45 long, from
        // -3.3 to 1.15. The truck must be longer than 2.15 for the box to have any length.
        const float cargoLength = L - cabLength - 0.25f;
        auto* cargo = piece(root, "Cargo", MeshShape::Box,
                            {0, top + l.cargoHeight * 0.5f, -L * 0.5f + cargoLength * 0.5f},
                            {W + 0.1f, l.cargoHeight, cargoLength}, l.cargo);
        ApplySurface(*cargo, Surface::Metal);
        // Slightly wider than the box, so the stripe shows 0.01 proud on both sides and doesn't
        // flicker against it.
        piece(root, "CargoStripe", MeshShape::Box, {0, top + 0.5f, -L * 0.5f + cargoLength * 0.5f},
              {W + 0.12f, 0.22f, cargoLength * 0.96f}, l.body);
        cabFront = L * 0.5f;
    } else {
        // A lower body with a bonnet and a boot, a cabin with its glass set into it and a roof on top.
        const float cabinLength = L * 0.48f, cabinHeight = 0.5f;
        // The cabin sits a little behind the middle, which leaves a longer bonnet than boot: about
        // 1.34 against 0.84 on a car 4.2 long.
        const float cz = -L * 0.06f;
        piece(root, "Chassis", MeshShape::Box, {0, base + l.bodyHeight * 0.5f, 0}, {W, l.bodyHeight, L},
              l.body);
        // The whole cabin is one glass-coloured box; the pillars and roof laid over it make it
        // read as separate windows.
        piece(root, "Cabin", MeshShape::Box, {0, top + cabinHeight * 0.5f, cz},
              {W * 0.84f, cabinHeight, cabinLength}, l.glass);
        for (int side = 0; side < 2; ++side) {
            // This is the cabin's side face, half of 0.84 W, so the pillars are half sunk into the
            // glass and stand 0.035 out from it.
            const float x = (side ? 1 : -1) * W * 0.42f;
            // Pillars between the windows.
            for (int p = 0; p < 3; ++p) {
                const float z = cz + cabinLength * (p - 1) * 0.49f;
                piece(root, "Pillar", MeshShape::Box, {x, top + cabinHeight * 0.5f, z},
                      {0.07f, cabinHeight, 0.09f}, l.body);
            }
        }
        piece(root, "Roof", MeshShape::Box, {0, top + cabinHeight + 0.03f, cz},
              {W * 0.86f, 0.07f, cabinLength * 0.92f}, l.body);
        piece(root, "Bumper", MeshShape::Box, {0, base + 0.12f, L * 0.5f + 0.04f}, {W * 0.98f, 0.2f, 0.1f},
              trim);
        piece(root, "RearBumper", MeshShape::Box, {0, base + 0.12f, -L * 0.5f - 0.04f},
              {W * 0.98f, 0.2f, 0.1f}, trim);
        piece(root, "Grille", MeshShape::Box, {0, base + l.bodyHeight * 0.55f, L * 0.5f + 0.005f},
              {W * 0.4f, 0.16f, 0.02f}, trim);
        cabFront = L * 0.5f;
    }
    const float lampY = truck ? top + 0.35f : base + l.bodyHeight * 0.6f;
    for (int side = 0; side < 2; ++side) {
        const float x = (side ? 1 : -1) * W * 0.36f;
        MeshRenderer* lamp = piece(root, side ? "RightLamp" : "LeftLamp", MeshShape::Box,
                                   {x, lampY, cabFront + 0.01f}, {W * 0.16f, 0.13f, 0.04f}, head);
        lamp->emissive = true;
        // A truck's tail lamps go at the height of the frame, below the cargo box, while a car's
        // share the headlamps' height.
        MeshRenderer* rear =
            piece(root, side ? "RightTailLamp" : "LeftTailLamp", MeshShape::Box,
                  {(side ? 1 : -1) * W * 0.4f, truck ? base + 0.35f : lampY, -L * 0.5f - 0.01f},
                  {W * 0.14f, 0.12f, 0.04f}, tail);
        rear->emissive = true;
    }

    std::vector<GameObject*> wheels;
    const char* names[4] = {"WheelFrontLeft", "WheelFrontRight", "WheelRearLeft", "WheelRearRight"};
    const float d = l.wheelRadius * 2;
    for (int i = 0; i < 4; ++i) {
        // Odd indexes are on the right (+x) and the first two are at the front. The names array
        // follows the same order, and so does the returned list, so callers can rely on front
        // left, front right, rear left, rear right.
        const float sx = i % 2 ? 1.0f : -1.0f;
        GameObject* w =
            Part(root, names[i], {sx * l.halfTrack, l.wheelHeight, i < 2 ? l.frontAxle : l.rearAxle});
        // A cylinder's axis is y; on its side it turns about x.
        GameObject* tyre = Part(*w, "Tyre", {});
        // The turn is on the tyre and not on the wheel object, which keeps its own axes straight:
        // the caller can spin the wheel about x without undoing this rotation.
        tyre->transform().SetLocalRotation(Quaternion::Euler(0, 0, 90));
        // As with the capsule, y is half the length, so half of wheelWidth gives a tyre of the
        // full width.
        Shape(*tyre, MeshShape::Cylinder, {d, l.wheelWidth * 0.5f, d}, l.tyre);
        GameObject* hub = Part(*w, "Hub", {sx * l.wheelWidth * 0.5f, 0, 0});
        hub->transform().SetLocalRotation(Quaternion::Euler(0, 0, 90));
        Shape(*hub, MeshShape::Cylinder, {d * 0.6f, 0.012f, d * 0.6f}, chrome);
        // Two crossed spokes so that the wheel's spin shows.
        for (int k = 0; k < 2; ++k) {
            // The spokes' outer face is 0.024 beyond the tyre and the hub's 0.012, so they stay
            // visible on it. At 0.56 of the tyre's diameter they also fit within the hub's 0.6.
            GameObject* spoke = Part(*w, "Spoke", {sx * (l.wheelWidth * 0.5f + 0.014f), 0, 0});
            spoke->transform().SetLocalRotation(Quaternion::Euler(k ? 45.0f : -45.0f, 0, 0));
            Shape(*spoke, MeshShape::Box, {0.02f, d * 0.56f, d * 0.1f}, trim)->castShadows = false;
        }
        wheels.push_back(w);
    }
    return wheels;
}

}  // namespace br
