/*
 * Builds the vertices, normals, picture coordinates and triangles of each unit shape.
 * BuildShapeMesh works out the step counts, then sends one shape through a Builder that appends to
 * the mesh being returned. Vertices must be added before the triangles that use them, since
 * Builder::Triangle reads their positions and normals back to settle the winding. Shape code can
 * therefore list corners in either direction, but its normals must point outwards.
 */
#include "platform/render/ShapeMesh.h"

#include <algorithm>
#include <cmath>

namespace br {
namespace {

constexpr float kPi = 3.14159265358979f;

// Appends to a mesh it does not own, which must outlive it. Corners are named by the index Vertex
// returns, as pointers into the vertex list would break when it grows.
class Builder {
public:
    explicit Builder(MeshData& out) : out_(out) {}

    std::uint32_t Vertex(Vector3 p, Vector3 n, float u, float v) {
        out_.vertices.push_back({p.x, p.y, p.z, n.x, n.y, n.z, u, v});
        return static_cast<std::uint32_t>(out_.vertices.size() - 1);
    }

    // Adds a triangle wound outwards; degenerate ones (at the poles) are dropped.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const Vector3 pa = P(a), pb = P(b), pc = P(c);
        const Vector3 cross = Vector3::Cross(pb - pa, pc - pa);
        // The cross product's length is twice the triangle's area. Where a ring shrinks to a pole
        // two corners coincide and it is nearly zero, so it has no usable direction either.
        if (cross.sqrMagnitude() < 1e-14f) return;
        const Vector3 n = N(a) + N(b) + N(c);
        // The summed normals stand for the outward side. If the cross product points against them,
        // swapping two corners turns it round.
        if (Vector3::Dot(cross, n) < 0) std::swap(b, c);
        out_.indices.insert(out_.indices.end(), {a, b, c});
    }

    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        // Split along the a to c diagonal, so the four corners must follow one another around the
        // edge.
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

private:
    Vector3 P(std::uint32_t i) const {
        const MeshVertex& v = out_.vertices[i];
        return {v.px, v.py, v.pz};
    }
    Vector3 N(std::uint32_t i) const {
        const MeshVertex& v = out_.vertices[i];
        return {v.nx, v.ny, v.nz};
    }
    MeshData& out_;
};

void Face(Builder& b, Vector3 n, Vector3 up) {
    // `right` as a viewer facing the face sees it (the world is left-handed: right = up x forward,
    // and the viewer's forward is -n), so pictures are not mirrored.
    const Vector3 right = Vector3::Cross(up, -n);
    const Vector3 c = n * 0.5f;
    const Vector3 r = right * 0.5f, u = up * 0.5f;
    // Four corners of its own for each face: sharing them with a neighbour would allow only one
    // normal per corner and blur the box's edges.
    const std::uint32_t i0 = b.Vertex(c - r - u, n, 0, 0);
    const std::uint32_t i1 = b.Vertex(c + r - u, n, 1, 0);
    const std::uint32_t i2 = b.Vertex(c + r + u, n, 1, 1);
    const std::uint32_t i3 = b.Vertex(c - r + u, n, 0, 1);
    b.Quad(i0, i1, i2, i3);
}

// Rings of a sphere of radius 0.5 from the top pole down; `offset(i)` lifts ring i (capsules).
template <class Offset>
void RoundBody(Builder& b, int slices, const std::vector<float>& thetas, Offset offset) {
    // The ring above the current one; empty for the first ring, which has nothing to join to.
    std::vector<std::uint32_t> prev;
    for (size_t i = 0; i < thetas.size(); ++i) {
        const float t = thetas[i];
        std::vector<std::uint32_t> ring;
        // One vertex more than there are slices: the last lies on the first, but has u = 1 instead
        // of 0. Sharing them would squeeze the whole picture backwards into the last slice.
        for (int j = 0; j <= slices; ++j) {
            const float phi = 2 * kPi * static_cast<float>(j) / static_cast<float>(slices);
            // On a sphere about the origin the normal is the direction from the centre. The lift
            // is added to the position only, so a capsule's halves keep their round shading.
            const Vector3 n{std::sin(t) * std::cos(phi), std::cos(t), std::sin(t) * std::sin(phi)};
            const Vector3 p = n * 0.5f + Vector3{0, offset(i), 0};
            ring.push_back(b.Vertex(p, n, static_cast<float>(j) / static_cast<float>(slices),
                                    1.0f - static_cast<float>(i) / static_cast<float>(thetas.size() - 1)));
        }
        if (!prev.empty())
            for (int j = 0; j < slices; ++j)
                b.Quad(prev[static_cast<size_t>(j)], ring[static_cast<size_t>(j)],
                       ring[static_cast<size_t>(j) + 1], prev[static_cast<size_t>(j) + 1]);
        prev = std::move(ring);
    }
}

// A flat disc at height y, facing up for ny = 1 and down for -1. It has its own rim vertices
// because those of the side carry sideways normals.
void Cap(Builder& b, int slices, float y, float ny) {
    const std::uint32_t centre = b.Vertex({0, y, 0}, {0, ny, 0}, 0.5f, 0.5f);
    std::vector<std::uint32_t> rim;
    for (int j = 0; j <= slices; ++j) {
        const float phi = 2 * kPi * static_cast<float>(j) / static_cast<float>(slices);
        const float cx = std::cos(phi), sz = std::sin(phi);
        // The picture's inscribed circle is laid on the disc: phi = 0 gives u = 1, v = 0.5, and
        // the centre is at 0.5, 0.5.
        rim.push_back(b.Vertex({0.5f * cx, y, 0.5f * sz}, {0, ny, 0}, 0.5f + 0.5f * cx, 0.5f + 0.5f * sz));
    }
    for (int j = 0; j < slices; ++j)
        b.Triangle(centre, rim[static_cast<size_t>(j)], rim[static_cast<size_t>(j) + 1]);
}

}  // namespace

MeshData BuildShapeMesh(MeshShape shape, int segments) {
    const int slices = std::max(segments, 6);
    // 24 segments give 12 stacks; 22 give 11, rounded down to 10; 6 give 3, raised to 4.
    const int stacks = std::max(slices / 2, 4) & ~1;  // even, so capsules split at the equator
    MeshData out;
    Builder b(out);
    std::vector<float> thetas;
    // Angles from the top pole (0) to the bottom pole (pi), both included. With an even count the
    // middle entry is the equator.
    for (int i = 0; i <= stacks; ++i)
        thetas.push_back(kPi * static_cast<float>(i) / static_cast<float>(stacks));
    switch (shape) {
        case MeshShape::Box:
            Face(b, Vector3::right(), Vector3::up());
            Face(b, Vector3::left(), Vector3::up());
            Face(b, Vector3::forward(), Vector3::up());
            Face(b, Vector3::back(), Vector3::up());
            Face(b, Vector3::up(), Vector3::forward());
            Face(b, Vector3::down(), Vector3::back());
            // The distance from the centre to a corner: the root of 3 * 0.25, about 0.87.
            out.boundingRadius = std::sqrt(3.0f) * 0.5f;
            break;
        case MeshShape::Plane: {
            // A grid rather than one quad, so light and haze worked out per vertex stay smooth
            // across a large ground.
            constexpr int kCells = 16;
            // 17 x 17 = 289 shared vertices for 16 x 16 cells, stored row by row along x, which is
            // the order `at` relies on.
            std::vector<std::uint32_t> idx;
            for (int z = 0; z <= kCells; ++z)
                for (int x = 0; x <= kCells; ++x) {
                    const float u = static_cast<float>(x) / kCells, v = static_cast<float>(z) / kCells;
                    idx.push_back(b.Vertex({u - 0.5f, 0, v - 0.5f}, Vector3::up(), u, v));
                }
            auto at = [&](int x, int z) { return idx[static_cast<size_t>(z * (kCells + 1) + x)]; };
            for (int z = 0; z < kCells; ++z)
                for (int x = 0; x < kCells; ++x)
                    b.Quad(at(x, z), at(x + 1, z), at(x + 1, z + 1), at(x, z + 1));
            // Half the diagonal of the unit square.
            out.boundingRadius = std::sqrt(0.5f);
            break;
        }
        case MeshShape::Sphere:
            RoundBody(b, slices, thetas, [](size_t) { return 0.0f; });
            out.boundingRadius = 0.5f;
            break;
        case MeshShape::Capsule: {
            // Two hemispheres 1 apart; the equator ring appears twice and the band between is the side.
            std::vector<float> capsule;
            for (int i = 0; i <= stacks / 2; ++i) capsule.push_back(thetas[static_cast<size_t>(i)]);
            for (int i = stacks / 2; i <= stacks; ++i) capsule.push_back(thetas[static_cast<size_t>(i)]);
            const size_t upper = static_cast<size_t>(stacks / 2);
            // With 12 stacks, rings 0 to 6 are raised by 0.5 and rings 7 to 13 lowered by 0.5.
            // Rings 6 and 7 are both the equator, so joining them makes the straight side from y =
            // 0.5 to -0.5.
            RoundBody(b, slices, capsule, [upper](size_t i) { return i <= upper ? 0.5f : -0.5f; });
            out.boundingRadius = 1.0f;
            break;
        }
        case MeshShape::Prism: {
            // Two slopes meeting at the ridge, two gable ends and the floor.
            const float k = 1.0f / std::sqrt(1.25f);
            // Each pass adds the slope on one side in x and the gable at the same end in z; the
            // two share only the sign.
            for (int side = -1; side <= 1; side += 2) {
                const float sx = static_cast<float>(side);
                const Vector3 n{sx * k, 0.5f * k, 0};
                const std::uint32_t a = b.Vertex({0.5f * sx, -0.5f, -0.5f}, n, 0, 0);
                const std::uint32_t c = b.Vertex({0.5f * sx, -0.5f, 0.5f}, n, 1, 0);
                const std::uint32_t d = b.Vertex({0, 0.5f, 0.5f}, n, 1, 1);
                const std::uint32_t e = b.Vertex({0, 0.5f, -0.5f}, n, 0, 1);
                b.Quad(a, c, d, e);
                const Vector3 g{0, 0, sx};
                // The three Vertex calls may run in any order. Each index still belongs to its own
                // corner, and Triangle puts the winding right.
                b.Triangle(b.Vertex({-0.5f, -0.5f, 0.5f * sx}, g, 0, 0),
                           b.Vertex({0.5f, -0.5f, 0.5f * sx}, g, 1, 0),
                           b.Vertex({0, 0.5f, 0.5f * sx}, g, 0.5f, 1));
            }
            Face(b, Vector3::down(), Vector3::back());
            // Face() puts the floor at y = -0.5 already (n * 0.5).
            out.boundingRadius = std::sqrt(3.0f) * 0.5f;
            break;
        }
        case MeshShape::Cylinder: {
            // The side runs from y = -1 to 1 at radius 0.5. Its normals are level, so the caps
            // need vertices of their own.
            std::vector<std::uint32_t> top, bottom;
            for (int j = 0; j <= slices; ++j) {
                const float phi = 2 * kPi * static_cast<float>(j) / static_cast<float>(slices);
                const Vector3 n{std::cos(phi), 0, std::sin(phi)};
                const float u = static_cast<float>(j) / static_cast<float>(slices);
                top.push_back(b.Vertex(n * 0.5f + Vector3{0, 1, 0}, n, u, 1));
                bottom.push_back(b.Vertex(n * 0.5f + Vector3{0, -1, 0}, n, u, 0));
            }
            for (size_t j = 0; j < static_cast<size_t>(slices); ++j)
                b.Quad(top[j], bottom[j], bottom[j + 1], top[j + 1]);
            Cap(b, slices, 1, 1);
            Cap(b, slices, -1, -1);
            // A rim point is 0.5 out and 1 up: the root of 0.25 + 1.
            out.boundingRadius = std::sqrt(1.25f);
            break;
        }
    }
    return out;
}

}  // namespace br
