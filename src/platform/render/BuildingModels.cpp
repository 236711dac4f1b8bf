/*
 * Builds houses, shops, warehouses, depots, barns, fences and trees out of boxes, prisms,
 * cylinders and spheres whose places and sizes are worked out from the overall measurements passed
 * in. The public builders turn those into positions and call Piece, directly or through shared
 * helpers for roofs, doors and plinths, and Piece hands the work to ModelPiece. Details on a front
 * wall are layered outwards from half the depth in steps of a few centimetres, so that their faces
 * don't coincide and flicker; moving one means checking its neighbours. No state is kept between
 * calls.
 */
#include "platform/render/BuildingModels.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render/ModelParts.h"

namespace br {
namespace {

constexpr Color kTrim{0.93f, 0.92f, 0.88f, 1};
constexpr Color kStone{0.62f, 0.60f, 0.56f, 1};
constexpr Color kDoorWood{0.45f, 0.28f, 0.16f, 1};
constexpr Color kGlass{0.30f, 0.40f, 0.50f, 1};
constexpr Color kDark{0.16f, 0.16f, 0.18f, 1};
constexpr Color kHazard{0.92f, 0.72f, 0.08f, 1};

// Scales the brightness and leaves alpha alone. Factors above 1 lighten and nothing is clamped: a
// green of 0.45 times 1.12 gives 0.504, but a bright colour could pass 1.
Color Shade(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// `at` is the centre of the piece, so something standing on the ground is placed at half its
// height. The renderer comes back so that callers can chain a setting such as castShadows onto the
// call.
MeshRenderer* Piece(GameObject& root, const char* name, MeshShape shape, Vector3 at, Vector3 size, Color c,
                    std::optional<Surface> surface = std::nullopt, Vector3 euler = {}) {
    return ModelPiece(root, name, shape, at, size, c, surface, euler);
}

// A pitched roof over a footprint of w x d, its ridge along the longer side, eaves at `y`.
void GableRoof(GameObject& root, float w, float d, float y, float rise, Color c, Surface surface) {
    const float overhang = 0.4f;
    // A square footprint counts as running along z. The prism's own ridge lies along z, so for a
    // wider building the size is given with the depth first and the piece is turned 90 degrees
    // about y: 12 by 8 gives a prism 8.8 across and 12.8 long, and the turn lays its length along
    // x.
    const bool ridgeAlongZ = d >= w;
    const Vector3 size = ridgeAlongZ ? Vector3{w + overhang * 2, rise, d + overhang * 2}
                                     : Vector3{d + overhang * 2, rise, w + overhang * 2};
    Piece(root, "Roof", MeshShape::Prism, {0, y + rise * 0.5f, 0}, size, c, surface,
          {0, ridgeAlongZ ? 0.0f : 90.0f, 0});
    // Gable ends in the wall's colour would need a wall texture on a triangle; a fascia board under
    // the eaves reads as well from a distance.
    const float fasciaLength = ridgeAlongZ ? d + overhang * 2 : w + overhang * 2;
    for (int side = -1; side <= 1; side += 2) {
        // The boards hang at the eaves, on the two sides parallel to the ridge: for a width of 10
        // they sit 5.4 either side of the middle, half the width plus the overhang.
        const float off = (ridgeAlongZ ? w : d) * 0.5f + overhang;
        const Vector3 at =
            ridgeAlongZ ? Vector3{side * off, y + 0.05f, 0} : Vector3{0, y + 0.05f, side * off};
        const Vector3 sz =
            ridgeAlongZ ? Vector3{0.12f, 0.18f, fasciaLength} : Vector3{fasciaLength, 0.18f, 0.12f};
        Piece(root, "Fascia", MeshShape::Box, at, sz, kTrim);
    }
}

void FlatRoof(GameObject& root, float w, float d, float y, Color wall) {
    // The slab is 0.2 thick and centred 0.1 above the wall top, so it rests on the walls. The
    // parapet pieces start at the slab's middle (y + 0.1) and end at y + 0.6, which leaves no gap
    // under them.
    Piece(root, "Roof", MeshShape::Box, {0, y + 0.1f, 0}, {w + 0.1f, 0.2f, d + 0.1f},
          {0.42f, 0.42f, 0.44f, 1}, Surface::Concrete);
    // A parapet round the edge.
    const Color cap = Shade(wall, 0.85f);
    Piece(root, "ParapetFront", MeshShape::Box, {0, y + 0.35f, d * 0.5f}, {w + 0.2f, 0.5f, 0.2f}, cap);
    Piece(root, "ParapetBack", MeshShape::Box, {0, y + 0.35f, -d * 0.5f}, {w + 0.2f, 0.5f, 0.2f}, cap);
    // The side pieces need only the depth d, because the front and back ones are 0.2 wider than
    // the walls and already fill the corners.
    Piece(root, "ParapetLeft", MeshShape::Box, {-w * 0.5f, y + 0.35f, 0}, {0.2f, 0.5f, d}, cap);
    Piece(root, "ParapetRight", MeshShape::Box, {w * 0.5f, y + 0.35f, 0}, {0.2f, 0.5f, d}, cap);
}

// A door in the front wall at x, with a frame, a step and a knob.
void FrontDoor(GameObject& root, float x, float frontZ, Color wood, float width = 1.1f, float height = 2.2f) {
    // The layers step out from the wall: the frame's face is 0.05 in front of it and the door's
    // 0.09. The plinth stands out 0.06, so a door set further back would have its foot covered.
    Piece(root, "DoorFrame", MeshShape::Box, {x, (height + 0.15f) * 0.5f, frontZ + 0.02f},
          {width + 0.2f, height + 0.15f, 0.06f}, kTrim);
    auto* door = Piece(root, "Door", MeshShape::Box, {x, height * 0.5f + 0.02f, frontZ + 0.06f},
                       {width, height, 0.06f}, wood, Surface::Wood);
    door->castShadows = false;
    // The knob stays at a height of 1.05 whatever the door's height, while its x follows the
    // width: 0.396 from the middle of a door 1.1 wide.
    Piece(root, "DoorKnob", MeshShape::Sphere, {x + width * 0.36f, 1.05f, frontZ + 0.11f},
          {0.08f, 0.08f, 0.08f}, {0.80f, 0.70f, 0.30f, 1})
        ->castShadows = false;
    Piece(root, "Step", MeshShape::Box, {x, 0.08f, frontZ + 0.35f}, {width + 0.6f, 0.16f, 0.7f}, kStone,
          Surface::Concrete);
}

// A plinth of stone along the foot of the walls.
void Plinth(GameObject& root, float w, float d) {
    // Standing 0.06 proud of the walls keeps its sides off the wall faces, which would flicker if
    // they coincided.
    Piece(root, "Plinth", MeshShape::Box, {0, 0.25f, 0}, {w + 0.12f, 0.5f, d + 0.12f}, kStone,
          Surface::Stone);
}

// A roller door in a frame on the front wall.
void RollerDoor(GameObject& root, const char* name, float x, float frontZ, float width, float height,
                Color frame) {
    // The temporary string with the joined name lives until the whole call ends, so the pointer
    // from c_str stays valid inside it. The frame shows 0.2 at either side of the door and 0.3
    // above it.
    Piece(root, (std::string(name) + "Frame").c_str(), MeshShape::Box,
          {x, (height + 0.3f) * 0.5f, frontZ + 0.03f}, {width + 0.4f, height + 0.3f, 0.08f}, frame);
    Piece(root, name, MeshShape::Box, {x, height * 0.5f, frontZ + 0.08f}, {width, height, 0.06f},
          {0.70f, 0.72f, 0.74f, 1}, Surface::Metal)
        ->castShadows = false;
}

}  // namespace

void BuildHouse(GameObject& root, const HouseLook& look) {
    // Sizes below 2 are raised to 2, so zero or negative settings still give a solid house. Later
    // steps must use these values and not look.size, or the parts would no longer meet.
    const float w = std::max(look.size.x, 2.0f), h = std::max(look.size.y, 2.0f),
                d = std::max(look.size.z, 2.0f);
    Piece(root, "Walls", MeshShape::Box, {0, h * 0.5f, 0}, {w, h, d}, look.wall, look.walls);
    Plinth(root, w, d);
    // Between the first two windows of the front (windows sit at the middle of each 4 m bay from
    // the wall's centre), so no window is covered.
    const float doorX = w >= 6 ? 2.0f : 0.0f;
    // At the smallest width with an offset door, 6, the step ends at 2.85, still inside the wall's
    // edge at 3. A narrower house gets its door in the middle.
    FrontDoor(root, doorX, d * 0.5f, kDoorWood);
    if (look.roofStyle == RoofStyle::Gable) {
        const float rise = std::min(w, d) * 0.38f;
        GableRoof(root, w, d, h, rise, look.roof, Surface::RoofTiles);
        // The stack runs from 0.3 to 1.2 times the rise above the walls, so its foot is buried in
        // the slope and its top clears the ridge. The default 10 by 10 house has a rise of 3.8 and
        // a chimney from h + 1.14 to h + 4.56.
        if (look.chimney)
            Piece(root, "Chimney", MeshShape::Box, {-w * 0.25f, h + rise * 0.75f, -d * 0.15f},
                  {0.7f, rise * 0.9f, 0.7f}, {0.55f, 0.30f, 0.24f, 1}, Surface::Brick);
    } else {
        FlatRoof(root, w, d, h, look.wall);
    }
}

void BuildShop(GameObject& root, Vector3 size, Color wall, Color awning, Color sign) {
    // The size is used as given, with no lower limit. The door frame is a fixed 1.5 wide while the
    // window scales with w, and the two stay apart from a width of about 5.3 upwards.
    const float w = size.x, h = size.y, d = size.z, front = d * 0.5f;
    Piece(root, "Walls", MeshShape::Box, {0, h * 0.5f, 0}, {w, h, d}, wall, Surface::Brick);
    Plinth(root, w, d);
    FlatRoof(root, w, d, h, wall);
    // A shop window across most of the front and a glass door at its right.
    const float windowW = w * 0.55f;
    Piece(root, "ShopWindowFrame", MeshShape::Box, {-w * 0.12f, 1.45f, front + 0.02f},
          {windowW + 0.25f, 2.15f, 0.06f}, kTrim);
    Piece(root, "ShopWindow", MeshShape::Box, {-w * 0.12f, 1.45f, front + 0.05f}, {windowW, 1.9f, 0.04f},
          kGlass);
    // Goods on shelves behind the glass: a few bright blocks.
    const Color goods[] = {
        {0.9f, 0.3f, 0.2f, 1}, {0.3f, 0.6f, 0.9f, 1}, {0.95f, 0.8f, 0.2f, 1}, {0.4f, 0.75f, 0.35f, 1}};
    // The glass is an opaque box whose face is 0.07 out from the wall, so the blocks begin at that
    // depth; further in they would be hidden. For a width of 10 the window is 5.5 wide and the
    // blocks are centred from -3.125 to 0.67.
    for (int i = 0; i < 4; ++i)
        Piece(root, "Goods", MeshShape::Box,
              {-w * 0.12f - windowW * 0.35f + windowW * 0.23f * static_cast<float>(i), 0.9f, front + 0.08f},
              {windowW * 0.16f, 0.5f, 0.02f}, goods[i])
            ->castShadows = false;
    const float doorX = w * 0.32f;
    Piece(root, "DoorFrame", MeshShape::Box, {doorX, 1.2f, front + 0.02f}, {1.5f, 2.4f, 0.06f}, kTrim);
    Piece(root, "Door", MeshShape::Box, {doorX, 1.1f, front + 0.05f}, {1.2f, 2.2f, 0.04f}, kGlass);
    Piece(root, "Step", MeshShape::Box, {doorX, 0.08f, front + 0.4f}, {2.0f, 0.16f, 0.8f}, kStone,
          Surface::Concrete);
    // The awning: stripes sloping down and out over the front.
    const int stripes = 8;
    const float stripeW = w / static_cast<float>(stripes);
    // Tilted by 22 degrees, a stripe 2.0 long reaches about 1.88 out from the front and its outer
    // edge drops to about h - 0.93. The valance is placed to meet that edge, so tilt, length and
    // valance position have to change together.
    for (int i = 0; i < stripes; ++i)
        Piece(root, "Awning", MeshShape::Box,
              {-w * 0.5f + stripeW * (static_cast<float>(i) + 0.5f), h - 0.55f, front + 0.95f},
              {stripeW, 0.08f, 2.0f}, i % 2 ? kTrim : awning, std::nullopt, {22, 0, 0});
    Piece(root, "AwningValance", MeshShape::Box, {0, h - 1.0f, front + 1.88f}, {w, 0.3f, 0.05f}, awning);
    // The sign board above the awning, with a darker band of lettering.
    Piece(root, "Sign", MeshShape::Box, {0, h + 0.9f, front - 0.1f}, {w * 0.5f, 1.2f, 0.2f}, sign);
    // The band's lower edge is at h + 0.675, just above the parapet's top at h + 0.6, which stands
    // further forward and would otherwise cover it.
    Piece(root, "SignBand", MeshShape::Box, {0, h + 0.9f, front + 0.01f}, {w * 0.4f, 0.45f, 0.02f},
          {0.55f, 0.12f, 0.10f, 1});
}

void BuildWarehouse(GameObject& root, Vector3 size, Color wall) {
    const float w = size.x, h = size.y, d = size.z, front = d * 0.5f;
    Piece(root, "Walls", MeshShape::Box, {0, h * 0.5f, 0}, {w, h, d}, wall, Surface::Metal);
    Piece(root, "Footing", MeshShape::Box, {0, 0.3f, 0}, {w + 0.1f, 0.6f, d + 0.1f}, kStone,
          Surface::Concrete);
    GableRoof(root, w, d, h, std::min(w, d) * 0.12f, {0.40f, 0.42f, 0.46f, 1}, Surface::Metal);
    // Both measures are capped at 4.5 and scale down in smaller buildings. At 20 wide a door is
    // 4.5 wide and centred 4.4 from the middle, so its frame starts 1.95 out and leaves a gap
    // between the pair.
    const float doorW = std::min(4.5f, w * 0.3f), doorH = std::min(4.5f, h * 0.6f);
    RollerDoor(root, "RollerDoorLeft", -w * 0.22f, front, doorW, doorH, kHazard);
    RollerDoor(root, "RollerDoorRight", w * 0.22f, front, doorW, doorH, kHazard);
    // A loading dock in front of the doors.
    Piece(root, "Dock", MeshShape::Box, {0, 0.5f, front + 1.2f}, {w * 0.8f, 1.0f, 2.4f}, kStone,
          Surface::Concrete);
    // The bumpers line up with the door centres, at 0.22 of the width, and stick out 0.07 beyond
    // the dock's edge.
    for (int side = -1; side <= 1; side += 2)
        Piece(root, "DockBumper", MeshShape::Box, {side * w * 0.22f, 0.6f, front + 2.42f}, {0.6f, 0.5f, 0.1f},
              kDark);
    // A row of small windows high on the walls lets daylight in.
    Piece(root, "Clerestory", MeshShape::Box, {0, h - 0.9f, front + 0.02f}, {w * 0.8f, 0.5f, 0.04f}, kGlass);
    Piece(root, "ClerestoryBack", MeshShape::Box, {0, h - 0.9f, -front - 0.02f}, {w * 0.8f, 0.5f, 0.04f},
          kGlass);
}

void BuildDepot(GameObject& root, Vector3 size, Color wall) {
    const float w = size.x, h = size.y, d = size.z, front = d * 0.5f;
    Piece(root, "Walls", MeshShape::Box, {0, h * 0.5f, 0}, {w, h, d}, wall, Surface::Metal);
    Piece(root, "Footing", MeshShape::Box, {0, 0.25f, 0}, {w + 0.1f, 0.5f, d + 0.1f}, kStone,
          Surface::Concrete);
    FlatRoof(root, w, d, h, wall);
    // The door takes 0.72 of the height and its frame 0.3 more, while the canopy hangs at 0.82, so
    // the building must be higher than about 3.75 to keep them apart.
    RollerDoor(root, "RollerDoor", 0, front, w * 0.6f, h * 0.72f, kDark);
    // A canopy over the door on two posts, and a band of yellow and black stripes above it.
    Piece(root, "Canopy", MeshShape::Box, {0, h * 0.82f, front + 1.5f}, {w * 0.75f, 0.15f, 3.0f},
          {0.3f, 0.32f, 0.35f, 1});
    // A cylinder's y size is half its height. Centre and size are both 0.41 of the building's
    // height, so a post runs from the ground up to the canopy at 0.82.
    for (int side = -1; side <= 1; side += 2)
        Piece(root, "CanopyPost", MeshShape::Cylinder, {side * w * 0.36f, h * 0.41f, front + 2.8f},
              {0.15f, h * 0.41f, 0.15f}, kDark);
    const int stripes = 12;
    // The band covers the middle 0.9 of the width. At 12 wide a stripe is 0.9 across, with centres
    // from -4.95 to 4.95.
    for (int i = 0; i < stripes; ++i)
        Piece(root, "Hazard", MeshShape::Box,
              {-w * 0.45f + w * 0.9f * (static_cast<float>(i) + 0.5f) / stripes, h * 0.92f, front + 0.03f},
              {w * 0.9f / stripes, 0.35f, 0.04f}, i % 2 ? kDark : kHazard);
    // Fuel barrels by the door.
    for (int i = 0; i < 3; ++i)
        Piece(root, "Barrel", MeshShape::Cylinder,
              {w * 0.42f + 0.1f * static_cast<float>(i % 2), 0.45f,
               front + 0.6f + 0.7f * static_cast<float>(i)},
              {0.6f, 0.45f, 0.6f}, i == 1 ? Color{0.2f, 0.4f, 0.7f, 1} : Color{0.75f, 0.2f, 0.15f, 1});
}

void BuildBarn(GameObject& root, Vector3 size, Color wall) {
    const float w = size.x, h = size.y, d = size.z, front = d * 0.5f;
    Piece(root, "Walls", MeshShape::Box, {0, h * 0.5f, 0}, {w, h, d}, wall, Surface::Wood);
    // White boards at the corners.
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sz = -1; sz <= 1; sz += 2)
            Piece(root, "CornerBoard", MeshShape::Box, {sx * w * 0.5f, h * 0.5f, sz * d * 0.5f},
                  {0.25f, h, 0.25f}, kTrim);
    // The roof's ridge runs from the front to the back, so the gable with the doors faces the yard.
    const float rise = w * 0.45f;
    // GableRoof would turn the ridge sideways on a barn wider than deep, so the prism is placed
    // directly.
    Piece(root, "Roof", MeshShape::Prism, {0, h + rise * 0.5f, 0}, {w + 0.8f, rise, d + 0.6f},
          {0.28f, 0.26f, 0.26f, 1}, Surface::Metal);
    // The gable wall under the roof at the front, in the barn's red.
    Piece(root, "Gable", MeshShape::Prism, {0, h + rise * 0.5f - 0.02f, front - 0.05f}, {w, rise, 0.12f},
          wall);
    const float doorW = std::min(w * 0.5f, 4.0f), doorH = std::min(h * 0.75f, 3.6f);
    Piece(root, "DoorFrame", MeshShape::Box, {0, (doorH + 0.2f) * 0.5f, front + 0.03f},
          {doorW + 0.3f, doorH + 0.2f, 0.06f}, kTrim);
    Piece(root, "Doors", MeshShape::Box, {0, doorH * 0.5f, front + 0.07f}, {doorW, doorH, 0.05f},
          Shade(wall, 0.85f), Surface::Wood)
        ->castShadows = false;
    // A brace is the diagonal of one door leaf, which is half of doorW wide. For doors 4 by 3.6
    // the leaf is 2 by 3.6, giving a length of about 4.12 at about 61 degrees; the sign of k
    // mirrors it to make the cross. The angle is in degrees because the piece's rotation is.
    const float diag = std::atan2(doorH, doorW * 0.5f) * 57.2957795f;
    for (int side = -1; side <= 1; side += 2)
        for (int k = -1; k <= 1; k += 2)
            Piece(root, "Brace", MeshShape::Box, {side * doorW * 0.25f, doorH * 0.5f, front + 0.11f},
                  {std::sqrt(doorW * doorW * 0.25f + doorH * doorH), 0.14f, 0.03f}, kTrim, std::nullopt,
                  {0, 0, k * diag})
                ->castShadows = false;
    Piece(root, "Hatch", MeshShape::Box, {0, h + rise * 0.3f, front + 0.05f}, {1.2f, 1.0f, 0.06f}, kTrim);
    Piece(root, "HatchDark", MeshShape::Box, {0, h + rise * 0.3f, front + 0.09f}, {0.9f, 0.75f, 0.03f},
          kDark);
}

void BuildFence(GameObject& root, float length, float height, Color wood) {
    // Rounding up keeps the gaps at 2 m or less: a length of 5 gives 4 posts about 1.67 apart,
    // with the last exactly at the end. At least two posts are needed, or the step would divide by
    // zero.
    const int posts = std::max(2, static_cast<int>(std::ceil(length / 2.0f)) + 1);
    const float step = length / static_cast<float>(posts - 1);
    for (int i = 0; i < posts; ++i)
        Piece(root, "Post", MeshShape::Box, {0, height * 0.5f, step * static_cast<float>(i)},
              {0.14f, height, 0.14f}, Shade(wood, 0.85f), Surface::Wood);
    for (float y : {height * 0.4f, height * 0.82f})
        Piece(root, "Rail", MeshShape::Box, {0, y, length * 0.5f}, {0.06f, 0.16f, length}, wood,
              Surface::Wood);
}

void BuildTree(GameObject& root, float height, Color leaves) {
    const float trunk = height * 0.45f;
    Piece(root, "Trunk", MeshShape::Cylinder, {0, trunk * 0.5f, 0}, {0.45f, trunk * 0.5f, 0.45f},
          {0.42f, 0.30f, 0.18f, 1}, Surface::Wood);
    const float crown = height - trunk + 1.0f;
    // The crown starts a little below the trunk's top so that no gap shows. For a height of 6 the
    // trunk ends at 2.7 and the crown, 4.3 wide, begins at about 2.49.
    Piece(root, "Crown", MeshShape::Sphere, {0, trunk + crown * 0.4f, 0}, {crown, crown * 0.9f, crown},
          leaves);
    Piece(root, "CrownLump", MeshShape::Sphere, {crown * 0.25f, trunk + crown * 0.62f, -crown * 0.1f},
          {crown * 0.7f, crown * 0.6f, crown * 0.7f}, Shade(leaves, 1.12f));
    Piece(root, "CrownLump", MeshShape::Sphere, {-crown * 0.22f, trunk + crown * 0.3f, crown * 0.18f},
          {crown * 0.65f, crown * 0.55f, crown * 0.65f}, Shade(leaves, 0.9f));
}

}  // namespace br
