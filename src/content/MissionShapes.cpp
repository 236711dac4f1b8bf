#include "content/MissionShapes.h"

#include "content/MissionLayout.h"
#include "platform/physics/Collider.h"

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
    // The unit cylinder is 2 high: half the trunk's height as its y size.
    AddShape(*tree, MeshShape::Cylinder, {0.5f, trunk * 0.5f, 0.5f}, {0.42f, 0.30f, 0.18f, 1},
             {0, trunk * 0.5f, 0});
    tree->AddComponent<CapsuleCollider>(0.3f, trunk, 1, Vector3{0, trunk * 0.5f, 0});
    const float crown = height - trunk + 1.0f;
    GameObject* top = MakeNode(scene, "Crown", &tree->transform(), {x, trunk + crown * 0.4f, z});
    AddShape(*top, MeshShape::Sphere, {crown, crown, crown}, {0.20f, 0.45f, 0.20f, 1});
    return tree;
}

MeshRenderer* AddMarker(GameObject& obj, float radius, float height, Color color, float baseY) {
    MeshRenderer* mesh = AddShape(obj, MeshShape::Cylinder, {radius * 2, height * 0.5f, radius * 2}, color,
                                  {0, baseY + height * 0.5f, 0});
    mesh->emissive = true;
    return mesh;
}

}  // namespace br::content::mission
