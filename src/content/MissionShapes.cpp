/*
 * Assembles the small pieces of the mission world by adding renderers, colliders and layers to
 * scene objects. Boxes and trees start with MakeNode, which creates and places the object;
 * AddShape then gives a box its look, while a tree takes its model from BuildTree. The Add
 * functions work on an object the caller already has and leave its position alone. AddShape
 * returns its renderer so that callers can go on to set glow, texture or shadows.
 */
#include "content/MissionShapes.h"

#include <cmath>

#include "content/MissionLayout.h"
#include "platform/physics/Collider.h"
#include "platform/render/BuildingModels.h"

namespace br::content::mission {

GameObject* MakeNode(Scene& scene, const std::string& name, Transform* parent, Vector3 position, float yaw) {
    GameObject* obj = scene.CreateObject(name, parent);
    obj->transform().SetPositionAndRotation(position, Quaternion::Euler(0, yaw, 0));
    return obj;
}

MeshRenderer* AddShape(GameObject& obj, MeshShape shape, Vector3 size, Color color, Vector3 center) {
    auto* mesh = obj.AddComponent<MeshRenderer>();
    mesh->shape = shape;
    mesh->size = size;
    mesh->color = color;
    mesh->center = center;
    return mesh;
}

GameObject* MakeStaticBox(Scene& scene, const std::string& name, Transform* parent, Vector3 centre,
                          Vector3 size, Color color, int layer, float yaw) {
    GameObject* obj = MakeNode(scene, name, parent, centre, yaw);
    obj->SetLayer(layer);
    obj->AddComponent<BoxCollider>(size);
    AddShape(*obj, MeshShape::Box, size, color);
    return obj;
}

GameObject* MakeVisualBox(Scene& scene, const std::string& name, Transform* parent, Vector3 centre,
                          Vector3 size, Color color, float yaw) {
    GameObject* obj = MakeNode(scene, name, parent, centre, yaw);
    AddShape(*obj, MeshShape::Box, size, color);
    return obj;
}

GameObject* MakeTree(Scene& scene, const std::string& name, Transform* parent, float x, float z,
                     float height) {
    const float trunk = height * 0.45f;
    GameObject* tree = MakeNode(scene, name, parent, {x, 0, z});
    tree->SetLayer(kObstacleLayer);
    // The capsule covers the trunk alone: a tree 8 high gets one 3.6 high, centred at 1.8, so its
    // foot rests on the ground.
    tree->AddComponent<CapsuleCollider>(0.3f, trunk, 1, Vector3{0, trunk * 0.5f, 0});
    // Crowns differ a little in shade from tree to tree.
    const float shade = 0.9f + 0.2f * std::fabs(std::sin(x * 0.37f + z * 0.91f));
    BuildTree(*tree, height, {0.20f * shade, 0.45f * shade, 0.20f * shade, 1});
    return tree;
}

MeshRenderer* AddMarker(GameObject& obj, float radius, float height, Color color, float baseY) {
    // The y size is half the height and the centre is raised by that same half, which puts the
    // column's foot at baseY.
    MeshRenderer* mesh = AddShape(obj, MeshShape::Cylinder, {radius * 2, height * 0.5f, radius * 2}, color,
                                  {0, baseY + height * 0.5f, 0});
    mesh->emissive = true;
    return mesh;
}

void AddTriggerBox(GameObject& obj, Vector3 size, float height) {
    obj.SetLayer(kVolumeLayer);
    auto* box = obj.AddComponent<BoxCollider>(size, Vector3{0, height, 0});
    box->SetTrigger(true);
}

MeshRenderer* AddTriggerMarker(GameObject& obj, Vector3 size, float height, Color color) {
    // For size {8, 3, 5} at height 1.5 the radius is 2.5 and the bottom 0. At height 1 the bottom
    // of -0.5 becomes 0, which lifts the whole column instead of shortening it.
    const float radius = (size.x < size.z ? size.x : size.z) * 0.5f;
    const float bottom = height - size.y * 0.5f;
    return AddMarker(obj, radius, size.y, color, bottom > 0 ? bottom : 0);
}

void AddCrateBody(GameObject& obj) {
    obj.AddComponent<BoxCollider>(Vector3{0.8f, 0.8f, 0.8f});
    AddShape(obj, MeshShape::Box, {0.8f, 0.8f, 0.8f}, {0.62f, 0.45f, 0.24f, 1});
}

void AddPumpkinBody(GameObject& obj) {
    obj.AddComponent<SphereCollider>(0.45f);
    AddShape(obj, MeshShape::Sphere, {0.9f, 0.8f, 0.9f}, {0.95f, 0.50f, 0.10f, 1});
}

}  // namespace br::content::mission
