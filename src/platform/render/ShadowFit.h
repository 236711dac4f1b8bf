#pragma once
// Where the sun's shadow map lies: one square map fitted around the part of the view nearest the
// eye. Pure math, so the front end and tests agree on it.
#include "platform/core/Math.h"
#include "platform/render/RenderMath.h"

namespace br {

struct ShadowFit {
    Matrix4x4 viewProjection;  // world to the map's clip space ([-1, 1] across the map)
    Vector3 centre;            // the middle of the covered square
    float halfSize = 0;        // half its side, in metres
    float texel = 0;           // metres per map pixel
};

// A map of `mapSize` pixels covering `range` metres, most of it ahead of an eye at `eye` looking
// along `forward`, for a sun whose light travels along `sunDir`. The square moves in whole map
// pixels as the eye moves, so shadow edges do not crawl.
ShadowFit FitShadow(Vector3 eye, Vector3 forward, Vector3 sunDir, float range, int mapSize);

}  // namespace br
