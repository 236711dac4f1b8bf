#pragma once
// The world pieces the scenes share: a main camera, sun and sky, shapes, a countryside backdrop,
// a car, and the sound controller with the game's synthesised clips. UI pieces are made with
// platform/ui/UiBuilders.h.
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"

namespace br {
class GDK_SoundController;
}

namespace br::content {

// --- world pieces ------------------------------------------------------------------------------

// An object at `position` with a shape.
MeshRenderer* AddMesh(Scene& scene, const std::string& name, MeshShape shape, Vector3 position, Vector3 size,
                      Color color, Transform* parent = nullptr);
// The scene's main camera (tagged "MainCamera") at `position`, looking at `lookAt`.
GameObject* AddMainCamera(Scene& scene, Vector3 position, Vector3 lookAt,
                          const std::string& name = "Main Camera");
// The sun and the sky.
void AddSunAndSky(Scene& scene);
// Fields, a country road along the z axis through the origin and trees beside it, from z = zFrom
// to z = zTo. Everything under the root object "Countryside".
GameObject* AddCountryside(Scene& scene, float zFrom = -60, float zTo = 260);
// A car facing +z with its wheels on the ground at `position`: the root object `name` with body,
// cabin and wheels as children.
GameObject* AddCar(Scene& scene, const std::string& name, Vector3 position, Color paint);
// The sound controller object "SoundController" with its music and effect sources and the game's
// synthesised clips. The first one in the process becomes the singleton and survives loads; a
// later copy removes itself, so every scene that wants sound may carry one.
GDK_SoundController* AddSoundController(Scene& scene);

}  // namespace br::content
