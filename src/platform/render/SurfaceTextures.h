#pragma once
// Pictures of the world's materials, generated on first use and kept for the run: no art files.
// Each repeats seamlessly and covers a known patch of the world (`SurfaceTile`), so a mesh renderer
// that uses one takes its texture coordinates in world units and nothing stretches.
//
// The pictures are tinted by the mesh renderer's colour where their alpha is 255 and keep their own
// colour where it is 0 (window glass and frames, road paint), so one plaster picture serves walls of
// every colour.
#include <memory>

#include "platform/core/Math.h"
#include "platform/ui/Ui.h"

namespace br {

class MeshRenderer;

enum class Surface {
    Road,     // asphalt with edge lines and a dashed centre line running along the longer side
    Asphalt,  // plain asphalt (yards, lots)
    Grass,
    Dirt,
    Plaster,    // a rendered wall, one window per bay and storey
    Brick,      // a brick wall, one window per bay and storey
    Stone,      // a wall of dressed stone without openings
    RoofTiles,  // rows of clay tiles
    Wood,       // planks (fences, crates, doors)
    Metal,      // corrugated sheet (sheds, warehouses)
    Concrete,   // slabs with joints (plazas, bays)
};
inline constexpr int kSurfaceCount = 11;

// The picture of a surface; the same object for the whole run. Its size and name are there at once;
// its pixels are painted when something first needs them (PaintPending), so that a run that draws
// nothing, headless, never paints them.
std::shared_ptr<const Texture> SurfaceTexture(Surface surface);
// Paints the pixels of a surface picture that has none yet; any other picture is left as it is.
// Whoever reads the pixels of a picture that may be a surface's calls it first.
void PaintPending(const Texture& picture);
// The patch of world, in metres along the picture's u and v, that one repeat covers.
Vector2 SurfaceTile(Surface surface);
// Puts a surface on a mesh renderer: its picture, world-unit coordinates and the tint mask.
void ApplySurface(MeshRenderer& mesh, Surface surface);

// The generator itself (tests): a fresh picture of `size` x `size` pixels.
Texture GenerateSurface(Surface surface, int size);

}  // namespace br
