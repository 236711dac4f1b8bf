#include "platform/core/Math.h"

namespace br {

float Vector3::Angle(Vector3 a, Vector3 b) {
    float denom = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    float c = std::clamp(Dot(a, b) / denom, -1.0f, 1.0f);
    return std::acos(c) * Mathf::Rad2Deg;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float pitch, float yaw, float roll) {
    // yaw about y, then pitch about x, then roll about z, composed as Ry * Rx * Rz.
    // A turn by +0 degrees is exactly the identity: a heading alone (the common case) skips the
    // sines and cosines of the other two and gives the very same product.
    const Quaternion rx =
        pitch == 0 && !std::signbit(pitch) ? identity() : AngleAxis(pitch, Vector3::right());
    const Quaternion rz = roll == 0 && !std::signbit(roll) ? identity() : AngleAxis(roll, Vector3::forward());
    return AngleAxis(yaw, Vector3::up()) * rx * rz;
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrMagnitude() < 1e-12f) return identity();
    Vector3 r = Vector3::Cross(up, f);
    if (r.sqrMagnitude() < 1e-12f) {
        // Looking straight along `up`: pick any perpendicular right axis.
        r = Vector3::Cross(Vector3::forward(), f);
        if (r.sqrMagnitude() < 1e-12f) r = Vector3::right();
    }
    r = r.normalized();
    Vector3 u = Vector3::Cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = Mathf::Clamp01(t);
    float d = Dot(a, b);
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    if (d > 0.9995f) {
        Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                     a.w + (b.w - a.w) * t};
        return r.normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

namespace {
float WrapDegrees(float rad) {
    return Mathf::Repeat(rad * Mathf::Rad2Deg, 360.0f);
}
// The heading in radians of a normalised rotation, from its forward axis `f` (horizontal length
// `horizontal`); looking straight up or down, roll folds into it.
float YawRadians(const Quaternion& q, Vector3 f, float horizontal) {
    if (horizontal > 1e-6f) return std::atan2(f.x, f.z);
    const Vector3 r = q * Vector3::right();
    return std::atan2(-r.z, r.x);
}
}  // namespace

Vector3 Quaternion::eulerAngles() const {
    // Inverse of Euler(): R = Ry(yaw) * Rx(pitch) * Rz(roll). Read from the rotated axes with
    // arc tangents, which stay precise near straight up and down (asin does not).
    Quaternion q = normalized();
    Vector3 f = q * Vector3::forward();  // (sin y cos p, -sin p, cos y cos p)
    Vector3 r = q * Vector3::right();    // Ry * (cos r, sin r cos p, sin r sin p)
    Vector3 u = q * Vector3::up();       // Ry * (-sin r, cos r cos p, cos r sin p)
    float horizontal = std::sqrt(f.x * f.x + f.z * f.z);
    float pitch = std::atan2(-f.y, horizontal);
    float yaw = YawRadians(q, f, horizontal);
    float roll = horizontal > 1e-6f ? std::atan2(r.y, u.y) : 0.0f;
    return {WrapDegrees(pitch), WrapDegrees(yaw), WrapDegrees(roll)};
}

float Quaternion::eulerYaw() const {
    const Quaternion q = normalized();
    const Vector3 f = q * Vector3::forward();
    return WrapDegrees(YawRadians(q, f, std::sqrt(f.x * f.x + f.z * f.z)));
}

namespace Mathf {
float Repeat(float t, float length) {
    float r = t - std::floor(t / length) * length;
    return r >= length ? 0.0f : r;
}
float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}
}  // namespace Mathf

}  // namespace br
