#pragma once
// 4x4 matrices for drawing: placement of meshes, camera views and projections. Column-major,
// multiplying column vectors (p' = M * p), laid out as OpenGL expects. The view matrix maps the
// world (x right, y up, z forward) to an eye space that looks down -z, so that projections follow
// OpenGL's clip-space conventions.
#include "platform/core/Math.h"

namespace br {

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
};

struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[column * 4 + row]

    static Matrix4x4 Identity() { return {}; }
    static Matrix4x4 Translation(Vector3 t);
    static Matrix4x4 Rotation(Quaternion q);
    static Matrix4x4 Scaling(Vector3 s);
    // Translation * Rotation * Scale.
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
    // World to eye space of a viewer at `eye` turned by `rotation` (its forward looks down -z).
    static Matrix4x4 View(Vector3 eye, Quaternion rotation);
    // Vertical field of view in degrees; depth maps to [-1, 1] in clip space.
    static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    // `halfHeight` is half the visible height in world units.
    static Matrix4x4 Orthographic(float halfHeight, float aspect, float zNear, float zFar);

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(Vector4 v) const;
    // Point with w = 1, divided by the resulting w.
    Vector3 MultiplyPoint(Vector3 p) const;
    // Direction (w = 0): no translation.
    Vector3 MultiplyVector(Vector3 v) const;
    // Determinant of the upper 3x3: negative for mirroring placements.
    float Determinant3() const;
    // General inverse; the identity when the matrix is singular.
    Matrix4x4 Inverse() const;
    // Inverse transpose of the upper 3x3 (normals), in a 4x4 with no translation.
    Matrix4x4 NormalMatrix() const;
};

// A bounding sphere tested against the six planes of a view-projection matrix.
class Frustum {
public:
    explicit Frustum(const Matrix4x4& viewProjection);
    bool IntersectsSphere(Vector3 centre, float radius) const;

private:
    Vector4 planes_[6];
};

}  // namespace br
