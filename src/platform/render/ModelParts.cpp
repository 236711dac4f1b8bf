/*
 * Builds figures in two steps: create a placed child object in the parent's scene, then attach a
 * mesh renderer to it. ModelPiece chains both for a single shape.
 */
#include "platform/render/ModelParts.h"

#include "platform/core/Scene.h"

namespace br {

GameObject* ModelPart(GameObject& parent, const char* name, Vector3 at, Vector3 euler) {
    GameObject* o = parent.scene()->CreateObject(name, &parent.transform());
    o->transform().SetLocalPosition(at);
    // With all angles zero the new object keeps the rotation it was created with.
    if (euler.x != 0 || euler.y != 0 || euler.z != 0)
        o->transform().SetLocalRotation(Quaternion::Euler(euler));
    return o;
}

MeshRenderer* ModelShape(GameObject& obj, MeshShape shape, Vector3 size, Color color, Vector3 centre,
                         std::optional<Surface> surface, BodyPart part) {
    auto* m = obj.AddComponent<MeshRenderer>();
    m->shape = shape;
    m->size = size;
    m->color = color;
    m->center = centre;
    m->part = part;
    // Applied after the plain fields, so anything it sets on the renderer replaces them.
    if (surface) ApplySurface(*m, *surface);
    return m;
}

MeshRenderer* ModelPiece(GameObject& parent, const char* name, MeshShape shape, Vector3 at, Vector3 size,
                         Color color, std::optional<Surface> surface, Vector3 euler) {
    return ModelShape(*ModelPart(parent, name, at, euler), shape, size, color, {}, surface);
}

}  // namespace br
