#include "platform/render/Figures.h"

#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"

namespace br {
namespace {

GameObject* Part(GameObject& parent, const char* name, Vector3 at) {
    GameObject* o = parent.scene()->CreateObject(name, &parent.transform());
    o->transform().SetLocalPosition(at);
    return o;
}

MeshRenderer* Shape(GameObject& obj, MeshShape shape, Vector3 size, Color color, Vector3 centre = {},
                    BodyPart part = BodyPart::None) {
    auto* m = obj.AddComponent<MeshRenderer>();
    m->shape = shape;
    m->size = size;
    m->color = color;
    m->center = centre;
    m->part = part;
    return m;
}

PoseDriver* Driver(GameObject& root, PoseStyle style, Animator* animator) {
    auto* d = root.AddComponent<PoseDriver>();
    d->style = style;
    d->animator = animator;
    return d;
}

}  // namespace

PoseDriver* BuildPersonFigure(GameObject& root, const PersonLook& look, Animator* animator) {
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
    for (int side = 0; side < 2; ++side) {
        const float x = (side ? 0.28f : -0.28f) * k;
        GameObject* arm = Part(*body, side ? "RightArm" : "LeftArm", {x, 0.56f * k, 0});
        Shape(*arm, MeshShape::Capsule, Vector3{0.12f, 0.3f, 0.12f} * k, look.shirt,
              Vector3{0, -0.28f, 0} * k, side ? BodyPart::RightArm : BodyPart::LeftArm);
        GameObject* hand = Part(*arm, "Hand", Vector3{0, -0.6f, 0} * k);
        Shape(*hand, MeshShape::Sphere, Vector3{0.1f, 0.1f, 0.1f} * k, look.skin);
        GameObject* leg =
            Part(root, side ? "RightLeg" : "LeftLeg", {(side ? 0.11f : -0.11f) * k, 0.95f * k, 0});
        Shape(*leg, MeshShape::Box, Vector3{0.17f, 0.9f, 0.19f} * k, look.trousers, Vector3{0, -0.47f, 0} * k,
              side ? BodyPart::RightLeg : BodyPart::LeftLeg);
    }
    return Driver(root, PoseStyle::Person, animator);
}

PoseDriver* BuildChickenFigure(GameObject& root, const ChickenLook& look, Animator* animator) {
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
        GameObject* leg =
            Part(root, side ? "RightLeg" : "LeftLeg", Vector3{side ? 0.05f : -0.05f, 0.16f, 0} * k);
        Shape(*leg, MeshShape::Box, Vector3{0.025f, 0.16f, 0.025f} * k, look.beak, Vector3{0, -0.08f, 0} * k,
              side ? BodyPart::RightLeg : BodyPart::LeftLeg);
    }
    return Driver(root, PoseStyle::Animal, animator);
}

void BuildArms(GameObject& camera, Color sleeve, Color skin) {
    for (int side = 0; side < 2; ++side) {
        // Forearms rise from below the view's lower corners towards its middle.
        const float x = side ? 0.2f : -0.2f;
        GameObject* arm = Part(camera, side ? "RightArm" : "LeftArm", {x, -0.2f, 0.2f});
        arm->transform().SetLocalRotation(Quaternion::Euler(-18, side ? -12.0f : 12.0f, 0));
        Shape(*arm, MeshShape::Box, {0.08f, 0.08f, 0.34f}, sleeve, {0, 0, 0.05f});
        GameObject* hand = Part(*arm, "Hand", {0, 0.005f, 0.25f});
        Shape(*hand, MeshShape::Box, {0.075f, 0.06f, 0.1f}, skin);
    }
}

std::vector<GameObject*> BuildVehicleBody(GameObject& root, const VehicleLook& look) {
    const float length = look.truck ? 6.6f : 4.2f, width = look.truck ? 2.3f : 1.8f;
    const float wheel = look.truck ? 0.5f : 0.34f;
    const Color trim{0.12f, 0.12f, 0.13f, 1};
    GameObject* chassis = Part(root, "Chassis", {0, wheel + 0.3f, 0});
    Shape(*chassis, MeshShape::Box, {width, look.truck ? 0.5f : 0.55f, length},
          look.truck ? trim : look.body);
    if (look.truck) {
        GameObject* cab = Part(root, "Cab", {0, wheel + 1.3f, length * 0.5f - 1.0f});
        Shape(*cab, MeshShape::Box, {width, 1.6f, 1.9f}, look.body);
        GameObject* screen = Part(*cab, "Windscreen", {0, 0.3f, 0.96f});
        Shape(*screen, MeshShape::Box, {width * 0.85f, 0.7f, 0.04f}, look.glass);
        GameObject* cargo = Part(root, "Cargo", {0, wheel + 1.5f, -0.95f});
        Shape(*cargo, MeshShape::Box, {width + 0.1f, 2.0f, length - 2.2f}, {0.85f, 0.85f, 0.8f, 1});
    } else {
        GameObject* cabin = Part(root, "Cabin", {0, wheel + 0.85f, -0.2f});
        Shape(*cabin, MeshShape::Box, {width * 0.9f, 0.55f, length * 0.5f}, look.body);
        GameObject* front = Part(*cabin, "Windscreen", {0, 0.03f, length * 0.25f + 0.01f});
        Shape(*front, MeshShape::Box, {width * 0.78f, 0.42f, 0.04f}, look.glass);
        GameObject* rear = Part(*cabin, "RearWindow", {0, 0.03f, -length * 0.25f - 0.01f});
        Shape(*rear, MeshShape::Box, {width * 0.78f, 0.4f, 0.04f}, look.glass);
        for (int side = 0; side < 2; ++side) {
            GameObject* win = Part(*cabin, side ? "RightWindow" : "LeftWindow",
                                   {(side ? 1 : -1) * width * 0.45f, 0.03f, 0});
            Shape(*win, MeshShape::Box, {0.04f, 0.38f, length * 0.42f}, look.glass);
        }
    }
    for (int side = 0; side < 2; ++side) {
        GameObject* lamp = Part(root, side ? "RightLamp" : "LeftLamp",
                                {(side ? 1 : -1) * width * 0.35f, wheel + 0.4f, length * 0.5f + 0.01f});
        Shape(*lamp, MeshShape::Box, {0.3f, 0.14f, 0.04f}, {1, 0.97f, 0.8f, 1})->emissive = true;
    }
    std::vector<GameObject*> wheels;
    const char* names[4] = {"WheelFrontLeft", "WheelFrontRight", "WheelRearLeft", "WheelRearRight"};
    for (int i = 0; i < 4; ++i) {
        const float x = (i % 2 ? 1 : -1) * (width * 0.5f - 0.05f);
        const float z = (i < 2 ? 1 : -1) * (length * 0.5f - wheel - 0.35f);
        GameObject* w = Part(root, names[i], {x, wheel, z});
        // A cylinder's axis is y; on its side it turns about x.
        GameObject* tyre = Part(*w, "Tyre", {});
        tyre->transform().SetLocalRotation(Quaternion::Euler(0, 0, 90));
        Shape(*tyre, MeshShape::Cylinder, {wheel * 2, 0.13f, wheel * 2}, look.tyre);
        GameObject* hub = Part(*w, "Hub", {(i % 2 ? 0.14f : -0.14f), 0, 0});
        hub->transform().SetLocalRotation(Quaternion::Euler(0, 0, 90));
        Shape(*hub, MeshShape::Cylinder, {wheel * 1.1f, 0.01f, wheel * 1.1f}, {0.7f, 0.7f, 0.72f, 1});
        wheels.push_back(w);
    }
    return wheels;
}

}  // namespace br
