/*
 * Keeps cameras registered with the current render world, picks the main one and maps world points
 * to the screen. A point goes through the cached view and projection to viewport fractions, then
 * through the pixel rectangle to screen pixels. The cache is refreshed on demand inside const
 * methods, so using one camera from several threads at once would be a data race.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/render/RenderWorld.h"

namespace br {

void Camera::OnCreate() {
    if (RenderWorld* w = RenderWorld::Current()) w->Add(this);
}

void Camera::OnDestroyed() {
    if (RenderWorld* w = RenderWorld::Current()) w->Remove(this);
}

Camera* Camera::main() {
    RenderWorld* w = RenderWorld::Current();
    if (!w) return nullptr;
    // Built once: a literal would make a string for every camera on every call.
    static const std::string kMainCameraTag = "MainCamera";
    Camera* tagged = nullptr;
    Camera* deepest = nullptr;
    // Both comparisons are strict, so among equal depths the camera listed first wins.
    for (Camera* c : w->cameras()) {
        if (!c->isActiveAndEnabled()) continue;
        // The depth first: the tag is compared only for a camera that would win by it.
        if ((!tagged || c->depth > tagged->depth) && c->CompareTag(kMainCameraTag)) tagged = c;
        if (c->fullScreen() && (!deepest || c->depth > deepest->depth)) deepest = c;
    }
    // A tagged camera wins even over a full-screen one of greater depth.
    return tagged ? tagged : deepest;
}

bool Camera::fullScreen() const {
    return rect.x <= 0 && rect.y <= 0 && rect.x + rect.width >= 1 && rect.y + rect.height >= 1;
}

ViewportRect Camera::pixelRect() const {
    const float sw = static_cast<float>(Screen::width());
    const float sh = static_cast<float>(Screen::height());
    // The edges are clamped, not the width, so a rectangle hanging off the window is cut: x 0.75
    // with width 0.5 on an 800 pixel window gives 200 pixels from 600. A negative width ends up as
    // 0.
    const float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    const float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f);
    const float y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    return {x0 * sw, y0 * sh, std::max(0.0f, x1 - x0) * sw, std::max(0.0f, y1 - y0) * sh};
}

float Camera::aspect() const {
    ViewportRect p = pixelRect();
    // An empty rectangle or a window of no size gives 1, which avoids a division by zero.
    return p.height > 0 && p.width > 0 ? p.width / p.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    return Matrix4x4::View(transform().position(), transform().rotation());
}

Matrix4x4 Camera::projectionMatrix() const {
    // Guard against scene settings that would give a degenerate projection.
    const float zNear = std::max(nearClipPlane, 1e-3f);
    const float zFar = std::max(farClipPlane, zNear * 1.001f);
    if (orthographic)
        return Matrix4x4::Orthographic(std::max(orthographicSize, 1e-3f), aspect(), zNear, zFar);
    return Matrix4x4::Perspective(std::clamp(fieldOfView, 1.0f, 179.0f), aspect(), zNear, zFar);
}

const Camera::Projection& Camera::CurrentProjection() const {
    Projection& p = projection_;
    // The view follows the camera's placement (a following camera moves every frame); the
    // projection only its settings and the screen.
    const std::uint64_t stamp = transform().changeStamp();
    if (p.stamp != stamp) {
        p.view = worldToCameraMatrix();
        p.stamp = stamp;
    }
    const int sw = Screen::width(), sh = Screen::height();
    // A setting that projectionMatrix starts to use must be added both to this test and to the
    // copies below, or a change to it would leave the old matrix in use. haveProjection forces the
    // first build even if the settings equal the cache's initial zeros.
    if (p.fieldOfView != fieldOfView || p.nearClipPlane != nearClipPlane || p.farClipPlane != farClipPlane ||
        p.orthographic != orthographic || p.orthographicSize != orthographicSize || p.rect.x != rect.x ||
        p.rect.y != rect.y || p.rect.width != rect.width || p.rect.height != rect.height ||
        p.screenWidth != sw || p.screenHeight != sh || !p.haveProjection) {
        p.fieldOfView = fieldOfView;
        p.nearClipPlane = nearClipPlane;
        p.farClipPlane = farClipPlane;
        p.orthographic = orthographic;
        p.orthographicSize = orthographicSize;
        p.rect = rect;
        p.screenWidth = sw;
        p.screenHeight = sh;
        p.projection = projectionMatrix();
        p.haveProjection = true;
    }
    return p;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Projection& p = CurrentProjection();
    const Vector3 eye = p.view.MultiplyPoint(world);
    const Vector4 clip = p.projection * Vector4{eye.x, eye.y, eye.z, 1};
    // A point level with the camera can have a w of 0, so a tiny value stands in for it. Points
    // behind the camera still get an x and y; callers must check z.
    const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, -eye.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector3 v = WorldToViewportPoint(world);
    const ViewportRect p = pixelRect();
    return {p.x + v.x * p.width, p.y + v.y * p.height, v.z};
}

}  // namespace br
