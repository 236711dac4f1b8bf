#pragma once
// The two steps every model builder takes: a named part placed under its parent, and a shape on it.
#include <optional>

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SurfaceTextures.h"

namespace br {

// An empty child of `parent` at `at` in the parent's axes, turned by `euler` degrees.
GameObject* ModelPart(GameObject& parent, const char* name, Vector3 at, Vector3 euler = {});
// A shape on `obj`; with a surface, its picture in world units tinted by `color`.
MeshRenderer* ModelShape(GameObject& obj, MeshShape shape, Vector3 size, Color color, Vector3 centre = {},
                         std::optional<Surface> surface = std::nullopt, BodyPart part = BodyPart::None);
// A part with one shape: the common case.
MeshRenderer* ModelPiece(GameObject& parent, const char* name, MeshShape shape, Vector3 at, Vector3 size,
                         Color color, std::optional<Surface> surface = std::nullopt, Vector3 euler = {});

}  // namespace br
