/*
 * Paints the pictures of ground, wall and roof surfaces from hashed noise and simple patterns,
 * with no image files. The same surface and size give the same picture each time. SurfaceTexture
 * hands out one shared picture per surface with its name and size but at first no pixels;
 * PaintPending fills them in later, under the same lock. GenerateSurface paints a picture outside
 * that cache, and ApplySurface gives a mesh both the shared picture and its tile size.
 */
#include "platform/render/SurfaceTextures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <string>

#include "platform/render/MeshRenderer.h"

namespace br {
namespace {

std::uint32_t Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    // Unsigned arithmetic wraps on overflow, which the mixing relies on. The shifts bring the high
    // bits down, as Random keeps only the low 24.
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

float Random(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    // 24 bits are as many as a float holds exactly, so the result runs evenly from 0 to 1, both
    // included.
    return static_cast<float>(Hash(x, y, seed) & 0xFFFFFFu) / static_cast<float>(0xFFFFFF);
}

// Value noise on a lattice of `cells` per picture side, wrapping at the picture's edges.
float Noise(float u, float v, int cells, std::uint32_t seed) {
    const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto at = [&](int i, int j) {
        // Wraps the lattice so that opposite edges meet: with 4 cells, u = 0.9 lies between points
        // 3 and 4, and 4 becomes 0. The added `cells` keeps negative numbers in range too.
        const int wi = ((i % cells) + cells) % cells, wj = ((j % cells) + cells) % cells;
        return Random(static_cast<std::uint32_t>(wi), static_cast<std::uint32_t>(wj), seed);
    };
    // Eases the blend so that its slope is zero at each lattice point and no creases show there:
    // 0.25 becomes about 0.16, and 0.5 stays 0.5.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

// Three octaves, about 0 to 1.
float Fbm(float u, float v, int cells, std::uint32_t seed) {
    // The weights add up to 1. Doubling the cells keeps them whole, so every octave still wraps,
    // and the seeds differ so that the octaves do not repeat one another.
    return Noise(u, v, cells, seed) * 0.55f + Noise(u, v, cells * 2, seed + 1) * 0.3f +
           Noise(u, v, cells * 4, seed + 2) * 0.15f;
}

struct Rgb {
    float r, g, b;
};

Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Grey(float k) {
    return {k, k, k};
}

// Writes colours into a texture it does not own, four bytes a pixel, with row 0 at the top.
class PixelGrid {
public:
    PixelGrid(Texture& t, int size) : t_(t), size_(size) {
        t_.width = t_.height = size;
        t_.rgba.assign(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 255);
    }
    // Paints every pixel; `paint` gets u and v in [0, 1) (v up) and says whether it is tinted.
    template <class Paint>
    void Fill(Paint paint) {
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size_);
                // Samples at pixel centres and turns the rows round: at size 128 row 0 has v of
                // about 0.996 and row 127 about 0.004.
                const float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(size_);
                bool tinted = true;
                const Rgb c = paint(u, v, tinted);
                unsigned char* p =
                    &t_.rgba[(static_cast<size_t>(y) * static_cast<size_t>(size_) + static_cast<size_t>(x)) *
                             4];
                p[0] = Byte(c.r);
                p[1] = Byte(c.g);
                p[2] = Byte(c.b);
                // The fourth byte carries the tint mark, 255 or 0, rather than how opaque the
                // pixel is.
                p[3] = tinted ? 255 : 0;
            }
    }

private:
    static unsigned char Byte(float v) {
        // Shades may go above 1 and are cut here, so 1.25 is stored as 255. Without the clamp the
        // conversion to a byte would wrap.
        return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    }
    Texture& t_;
    int size_;
};

// A window in a bay of one storey: u and v are the bay's own coordinates (0 to 1). Returns true
// (and the colour) inside the frame. Glass shows the sky above and the room below.
bool Window(float u, float v, float width, float bottom, float top, Rgb& out) {
    const float l = 0.5f - width * 0.5f, r = 0.5f + width * 0.5f;
    const float frame = 0.025f;
    // With the walls' figures (width 0.36, bottom 0.30, top 0.76) the glass spans u 0.32 to 0.68,
    // and the window with its frame and sill spans u 0.295 to 0.705 and v 0.26 to 0.785.
    if (u < l - frame || u > r + frame || v < bottom - frame * 1.6f || v > top + frame) return false;
    // The sill sticks out below.
    if (v < bottom - frame * 0.6f) {
        out = Grey(0.86f);
        return true;
    }
    // Besides the outer frame this takes in an upright bar at the middle and a crossbar 62 % of
    // the way up, each 0.02 thick.
    const bool inFrame = u < l || u > r || v < bottom || v > top || std::fabs(u - 0.5f) < frame * 0.4f ||
                         std::fabs(v - (bottom + (top - bottom) * 0.62f)) < frame * 0.4f;
    if (inFrame) {
        out = Grey(0.93f);
        return true;
    }
    const float h = (v - bottom) / (top - bottom);
    // A slanted streak of light: its middle moves from 0.1 of the glass width at the bottom to 0.8
    // at the top, and it fades out a sixth of the width to either side.
    const float glint = std::clamp(1.0f - std::fabs((u - l) / (r - l) - h * 0.7f - 0.1f) * 6.0f, 0.0f, 1.0f);
    out = Mix(Rgb{0.16f, 0.22f, 0.30f}, Rgb{0.50f, 0.62f, 0.74f}, h * 0.7f + glint * 0.3f);
    return true;
}

// The patterns repeat a whole number of times per picture, and the noise wraps across u, so
// neighbouring repeats meet there. Paint that must keep its own colour, such as road lines and
// windows, clears `tinted`.
void Paint(Surface s, PixelGrid& c) {
    switch (s) {
        case Surface::Road:
        case Surface::Asphalt: {
            const bool marked = s == Surface::Road;
            c.Fill([&](float u, float v, bool& tinted) {
                const float n = Fbm(u, v, 16, 11);
                // At 256 pixels neighbouring samples are 16 apart after the scaling, so each pixel
                // gets a number of its own. Those above 0.93, about 7 in 100, become light specks.
                const float grit =
                    Random(static_cast<std::uint32_t>(u * 4096), static_cast<std::uint32_t>(v * 4096), 12);
                Rgb base = Grey(0.82f + n * 0.3f + (grit > 0.93f ? 0.18f : 0.0f));
                if (!marked) return base;
                // One repeat is the whole width of the road (across u) and 10 m of its length.
                const float worn = 0.85f + 0.15f * Noise(u, v, 32, 13);
                const bool edge = (u > 0.035f && u < 0.05f) || (u > 0.95f && u < 0.965f);
                // Two dashes per repeat: over 10 m each is 3 m long with a gap of 2 m, and the
                // rhythm carries on into the next repeat.
                const bool centre = std::fabs(u - 0.5f) < 0.008f && std::fmod(v, 0.5f) < 0.3f;
                if (edge || centre) {
                    tinted = false;
                    return centre ? Rgb{0.95f * worn, 0.82f * worn, 0.35f * worn} : Grey(0.92f * worn);
                }
                return base;
            });
            break;
        }
        case Surface::Grass:
            c.Fill([](float u, float v, bool&) {
                const float patches = Fbm(u, v, 4, 21);
                const float blades =
                    Random(static_cast<std::uint32_t>(u * 1024), static_cast<std::uint32_t>(v * 1024), 22);
                const Rgb dry{1.12f, 1.05f, 0.70f}, lush{0.80f, 1.0f, 0.78f};
                // Fully lush up to a patch value of 0.35 and fully dry from about 0.8, with a
                // blend between.
                Rgb base = Mix(lush, dry, std::clamp((patches - 0.35f) * 2.2f, 0.0f, 1.0f));
                const float k = 0.78f + blades * 0.3f + Noise(u, v, 24, 23) * 0.12f;
                return Rgb{base.r * k, base.g * k, base.b * k};
            });
            break;
        case Surface::Dirt:
            c.Fill([](float u, float v, bool&) {
                const float n = Fbm(u, v, 6, 31);
                const float pebble = Noise(u, v, 40, 32);
                float k = 0.75f + n * 0.45f;
                // Only the peaks of the noise count, which leaves scattered light spots.
                if (pebble > 0.78f) k += 0.25f;
                // Furrows in rows across v.
                k *= 0.9f + 0.1f * std::sin(v * 6.2831853f * 8.0f);
                return Rgb{k * 1.04f, k, k * 0.94f};
            });
            break;
        case Surface::Plaster:
        case Surface::Brick: {
            const bool brick = s == Surface::Brick;
            c.Fill([&](float u, float v, bool& tinted) {
                Rgb w;
                // The window comes first, so neither plaster nor bricks are drawn over it.
                if (Window(u, v, 0.36f, 0.30f, 0.76f, w)) {
                    tinted = false;
                    return w;
                }
                if (!brick) return Grey(0.88f + Fbm(u, v, 8, 41) * 0.16f);
                // 24 courses a storey, bricks twice as long as high, every other course shifted.
                const float rows = 20.0f, cols = 8.0f;
                const float row = std::floor(v * rows);
                // Odd courses move by half a brick: at u = 0.5 an even course has bu = 4.0, a
                // joint, and an odd one 4.5, the middle of a brick.
                const float bu = u * cols + (static_cast<int>(row) % 2 ? 0.5f : 0.0f);
                const float fu = bu - std::floor(bu), fv = v * rows - row;
                if (fu < 0.07f || fv < 0.14f) return Grey(1.25f);  // mortar, lighter than the brick
                // Keyed by the brick's number and its course, so the whole brick gets one shade.
                const float shade =
                    Random(static_cast<std::uint32_t>(std::floor(bu)), static_cast<std::uint32_t>(row), 42);
                return Grey(0.78f + shade * 0.25f + Noise(u, v, 32, 43) * 0.08f);
            });
            break;
        }
        case Surface::Stone:
            c.Fill([](float u, float v, bool&) {
                const float rows = 4.0f;
                const float row = std::floor(v * rows);
                // Each row is shifted by its own amount, up to 0.7 of a block, so the upright
                // joints do not line up. Three whole blocks per picture keep the joints in step
                // across the sides.
                const float bu = u * 3.0f + Random(0, static_cast<std::uint32_t>(row), 51) * 0.7f;
                const float fu = bu - std::floor(bu), fv = v * rows - row;
                if (fu < 0.025f || fv < 0.05f) return Grey(0.62f);
                const float shade =
                    Random(static_cast<std::uint32_t>(std::floor(bu)), static_cast<std::uint32_t>(row), 52);
                return Grey(0.82f + shade * 0.2f + Fbm(u, v, 12, 53) * 0.14f);
            });
            break;
        case Surface::RoofTiles:
            c.Fill([](float u, float v, bool&) {
                // Eight rows, each a run of rounded tiles with a shadow at its lower edge.
                const float rows = 8.0f, cols = 10.0f;
                const float row = std::floor(v * rows);
                const float fv = v * rows - row;
                const float bu = u * cols + (static_cast<int>(row) % 2 ? 0.5f : 0.0f);
                const float fu = bu - std::floor(bu);
                // Brightest along the middle of a tile (1.05) and darker at both sides (0.8),
                // which makes it look curved.
                const float round = 0.8f + 0.25f * std::sin(fu * 3.14159265f);
                // v points up, so small fv is the lower edge: the shade rises from 0.6 to 0.96
                // there, then stays at 1.
                const float lip = fv < 0.18f ? 0.6f + fv * 2.0f : 1.0f;
                const float shade =
                    Random(static_cast<std::uint32_t>(std::floor(bu)), static_cast<std::uint32_t>(row), 61);
                return Grey(round * lip * (0.86f + shade * 0.22f));
            });
            break;
        case Surface::Wood:
            c.Fill([](float u, float v, bool&) {
                // Planks across v, grain along u.
                const float planks = 8.0f;
                const float plank = std::floor(v * planks);
                const float fv = v * planks - plank;
                if (fv < 0.06f) return Grey(0.45f);
                const float tone = Random(0, static_cast<std::uint32_t>(plank), 71);
                // The plank's number goes into the seed, so the grain does not run on from one
                // plank to the next.
                const float grain = Noise(u, v * 6.0f, 3, 72 + static_cast<std::uint32_t>(plank));
                // Six waves along the plank, a whole number so that the ends meet; the noise moves
                // their phase and bends the lines.
                const float k = 0.78f + tone * 0.2f + 0.12f * std::sin(u * 6.2831853f * 6.0f + grain * 6.0f);
                return Rgb{k * 1.05f, k, k * 0.92f};
            });
            break;
        case Surface::Metal:
            c.Fill([](float u, float v, bool&) {
                // Ribs every tenth of the picture, lit from one side.
                const float rib = 0.85f + 0.18f * std::sin(u * 6.2831853f * 10.0f);
                const float stain = Fbm(u, v, 4, 81);
                // The dark seam at the bottom is one pixel row at size 128: the lowest row has v
                // of about 0.004, the next about 0.012.
                return Grey(rib * (0.9f + stain * 0.15f) - (v < 0.01f ? 0.2f : 0.0f));
            });
            break;
        case Surface::Concrete:
            c.Fill([](float u, float v, bool&) {
                // Four slabs, two each way, with joints along the left and lower edge of each.
                const float fu = std::fmod(u * 2.0f, 1.0f), fv = std::fmod(v * 2.0f, 1.0f);
                if (fu < 0.012f || fv < 0.012f) return Grey(0.68f);
                return Grey(0.86f + Fbm(u, v, 10, 91) * 0.18f);
            });
            break;
    }
}

constexpr int kSize = 128;

std::string NameOf(Surface surface) {
    // Indexed by the enum's value, so the names must stay in the enum's order. The array is sized
    // by kSurfaceCount: a surface added without a name would leave a null pointer here.
    static constexpr const char* kNames[kSurfaceCount] = {"road",    "asphalt", "grass",   "dirt",
                                                          "plaster", "brick",   "stone",   "roof tiles",
                                                          "wood",    "metal",   "concrete"};
    return std::string("surface ") + kNames[static_cast<int>(surface)];
}

}  // namespace

Texture GenerateSurface(Surface surface, int size) {
    Texture t;
    // The grid sets the texture's size and makes room for its pixels, so it has to exist before
    // Paint runs.
    PixelGrid canvas(t, std::clamp(size, 8, 2048));
    Paint(surface, canvas);
    t.name = NameOf(surface);
    return t;
}

namespace {
struct SurfaceCache {
    std::mutex lock;
    // Without pixels until they are painted.
    std::array<std::shared_ptr<Texture>, kSurfaceCount> pictures;
};
SurfaceCache& Surfaces() {
    // Made on the first call, which the language guards between threads. The cache shares
    // ownership of the pictures, so they outlive the meshes using them.
    static SurfaceCache cache;
    return cache;
}
// The road's paint needs the finer picture; everything else reads well at 128.
int SizeOf(Surface surface) {
    return surface == Surface::Road ? 256 : kSize;
}
}  // namespace

std::shared_ptr<const Texture> SurfaceTexture(Surface surface) {
    SurfaceCache& c = Surfaces();
    // A value outside the enum gets the nearest valid slot instead of reading past the array.
    const int i = std::clamp(static_cast<int>(surface), 0, kSurfaceCount - 1);
    std::lock_guard<std::mutex> hold(c.lock);
    auto& slot = c.pictures[static_cast<size_t>(i)];
    if (!slot) {
        // Everything but the pixels.
        slot = std::make_shared<Texture>();
        slot->name = NameOf(static_cast<Surface>(i));
        // Must be the size PaintPending paints at, as only the pixels are copied in later; both
        // take it from SizeOf.
        slot->width = slot->height = SizeOf(static_cast<Surface>(i));
    }
    return slot;
}

// Fills in the pixels of a picture handed out by SurfaceTexture. It is found by address, so a
// copy, or a texture from elsewhere, is left as it is.
void PaintPending(const Texture& picture) {
    SurfaceCache& c = Surfaces();
    std::lock_guard<std::mutex> hold(c.lock);
    for (size_t i = 0; i < c.pictures.size(); ++i) {
        if (c.pictures[i].get() != &picture) continue;
        // The pixels are painted once; later calls find them there and return.
        if (picture.rgba.empty()) {
            const auto surface = static_cast<Surface>(i);
            // The lock is held while painting, so a second caller waits and then finds the work
            // done. GenerateSurface must not call SurfaceTexture, which would wait for this same
            // lock for good.
            c.pictures[i]->rgba = GenerateSurface(surface, SizeOf(surface)).rgba;
        }
        return;
    }
}

// How much of the surface one repeat covers, across u and then v. These sizes belong with the
// patterns in Paint: the road's 10 by 10 makes its dashes 3 m long, and a wall's repeat holds
// exactly one window.
Vector2 SurfaceTile(Surface surface) {
    switch (surface) {
        case Surface::Road:
            return {10, 10};
        case Surface::Asphalt:
            return {6, 6};
        case Surface::Grass:
            return {7, 7};
        case Surface::Dirt:
            return {6, 6};
        case Surface::Plaster:
        case Surface::Brick:
            return {4, 3.5f};  // one bay and one storey
        case Surface::Stone:
            return {3, 2};
        case Surface::RoofTiles:
            return {2.5f, 2.5f};
        case Surface::Wood:
            return {2, 1.6f};
        case Surface::Metal:
            return {2, 4};
        case Surface::Concrete:
            return {4, 4};
    }
    return {4, 4};
}

void ApplySurface(MeshRenderer& mesh, Surface surface) {
    // The picture is shared by all meshes of this surface and may still be without pixels; they
    // arrive in the same object once PaintPending has run.
    mesh.texture = SurfaceTexture(surface);
    mesh.textureTile = SurfaceTile(surface);
}

}  // namespace br
