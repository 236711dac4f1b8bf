#pragma once
// Small builders for the mission scene's world: static boxes that collide and show, shapes that
// only show, trees, markers. Every visible piece carries a MeshRenderer so the window draws it.
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Ui.h"

namespace br::content::mission {

// An empty object under `parent` (null: the scene root) at the world position `position`, turned
// by `yaw` degrees about the up axis.
GameObject* MakeNode(Scene& scene, const std::string& name, Transform* parent, Vector3 position,
                     float yaw = 0);
// A shape on `obj` of `size` (in the object's axes) and colour.
MeshRenderer* AddShape(GameObject& obj, MeshShape shape, Vector3 size, Color color, Vector3 center = {});
// A box that collides (a static box collider of the same size) and shows, on `layer`.
GameObject* MakeStaticBox(Scene& scene, const std::string& name, Transform* parent, Vector3 centre,
                          Vector3 size, Color color, int layer, float yaw = 0);
// A box that only shows (roads, stripes, roofs out of reach).
GameObject* MakeVisualBox(Scene& scene, const std::string& name, Transform* parent, Vector3 centre,
                          Vector3 size, Color color, float yaw = 0);
// A tree standing on the ground at (x, z): its trunk collides, the model shows.
GameObject* MakeTree(Scene& scene, const std::string& name, Transform* parent, float x, float z,
                     float height);
// A see-through glowing column that marks a place (checkpoints); visual only.
MeshRenderer* AddMarker(GameObject& obj, float radius, float height, Color color, float baseY = 0);
// A trigger box of `size` on `obj`, on the volume layer, whose centre is `height` above the object.
void AddTriggerBox(GameObject& obj, Vector3 size, float height);
// The marker column that shows such a trigger box: as wide as its narrower side, from its bottom
// (no lower than the ground) up its height.
MeshRenderer* AddTriggerMarker(GameObject& obj, Vector3 size, float height, Color color);
// The collider and look of a pickable: a crate, a pumpkin.
void AddCrateBody(GameObject& obj);
void AddPumpkinBody(GameObject& obj);

}  // namespace br::content::mission
