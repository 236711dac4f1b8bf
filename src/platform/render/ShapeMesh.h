#pragma once
// Triangle meshes of the unit shapes (see MeshRenderer.h for their sizes). Triangles are wound so
// that the cross product (b - a) x (c - a) points out of the shape, along the vertex normals.
#include <cstdint>
#include <vector>

#include "platform/render/MeshRenderer.h"

namespace br {

struct MeshVertex {
    float px, py, pz;
    float nx, ny, nz;
    float u, v;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
    // Radius of a sphere about the origin that holds the whole shape.
    float boundingRadius = 0;
};

// `segments` is the number of steps around round shapes (at least 6).
MeshData BuildShapeMesh(MeshShape shape, int segments = 24);

}  // namespace br
