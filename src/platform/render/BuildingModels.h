#pragma once
// Buildings and yard pieces built from shapes and generated surfaces, for scenes to place. Each
// builder adds visual parts under `root` (colliders stay the scene's business): the footprint is
// centred on the root's origin, standing on it, with the front (doors) towards the root's +z.
#include "platform/core/GameObject.h"
#include "platform/render/SurfaceTextures.h"

namespace br {

enum class RoofStyle { Gable, Flat };

struct HouseLook {
    Vector3 size{10, 6, 10};  // width across the front, wall height, depth
    Color wall{0.80f, 0.74f, 0.62f, 1};
    Color roof{0.62f, 0.26f, 0.18f, 1};
    Surface walls = Surface::Plaster;
    RoofStyle roofStyle = RoofStyle::Gable;
    bool chimney = true;
};

// Walls with windows, a plinth, a front door with its step, and a tiled roof (or a flat one with a
// parapet).
void BuildHouse(GameObject& root, const HouseLook& look);

// The shop: a brick front with a wide shop window and a glass door, a striped awning over them and a
// bright sign board above, under a flat roof.
void BuildShop(GameObject& root, Vector3 size, Color wall = {0.86f, 0.80f, 0.62f, 1},
               Color awning = {0.80f, 0.20f, 0.20f, 1}, Color sign = {0.95f, 0.85f, 0.30f, 1});

// A warehouse: corrugated walls, a low metal roof, two roller doors in yellow frames and a dock.
void BuildWarehouse(GameObject& root, Vector3 size, Color wall = {0.52f, 0.56f, 0.62f, 1});

// The depot: a metal shed with one wide roller door, a canopy over it and a band of hazard stripes.
void BuildDepot(GameObject& root, Vector3 size, Color wall = {0.56f, 0.52f, 0.46f, 1});

// A barn: red plank walls with white corner boards, a steep dark roof, great doors braced with a
// white cross and a loft hatch above them.
void BuildBarn(GameObject& root, Vector3 size, Color wall = {0.62f, 0.22f, 0.18f, 1});

// A wooden fence of posts every ~2 m and two rails, from the root's origin along +z for `length`.
void BuildFence(GameObject& root, float length, float height, Color wood = {0.50f, 0.36f, 0.22f, 1});

// A tree: a trunk and a crown of three overlapping lumps, `height` tall.
void BuildTree(GameObject& root, float height, Color leaves = {0.20f, 0.45f, 0.20f, 1});

}  // namespace br
