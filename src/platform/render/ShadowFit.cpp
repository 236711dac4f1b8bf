#include "platform/render/ShadowFit.h"

#include <algorithm>
#include <cmath>

namespace br {

ShadowFit FitShadow(Vector3 eye, Vector3 forward, Vector3 sunDir, float range, int mapSize) {
    ShadowFit fit;
    const float r = std::max(range, 1.0f);
    const int size = std::max(mapSize, 16);
    Vector3 flat{forward.x, 0, forward.z};
    flat = flat.sqrMagnitude() > 1e-6f ? flat.normalized() : Vector3{0, 0, 1};
    fit.halfSize = r * 0.5f;
    fit.centre = eye + flat * (r * 0.3f);
    fit.texel = fit.halfSize * 2 / static_cast<float>(size);

    Vector3 dir = sunDir.sqrMagnitude() > 1e-6f ? sunDir.normalized() : Vector3{0, -1, 0};
    // Tall casters (buildings, trees) stand well above the covered ground; the depth range holds them.
    const float depth = r + 150.0f;
    const Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
    const Matrix4x4 view = Matrix4x4::View(fit.centre - dir * depth, Quaternion::LookRotation(dir, up));
    Matrix4x4 proj = Matrix4x4::Orthographic(fit.halfSize, 1.0f, 0.5f, depth * 2);
    // Snap: the world's origin lands on a whole map pixel, so every fixed point keeps its pixel.
    const Vector4 o = (proj * view) * Vector4{0, 0, 0, 1};
    const float half = static_cast<float>(size) * 0.5f;
    proj.at(0, 3) += (std::round(o.x * half) - o.x * half) / half;
    proj.at(1, 3) += (std::round(o.y * half) - o.y * half) / half;
    fit.viewProjection = proj * view;
    return fit;
}

}  // namespace br
