#pragma once
// A view into the world. The front end draws through the cameras of the loaded scenes (see
// RenderWorld::CamerasToDraw): the topmost full-screen camera fills the window, and cameras with
// a smaller viewport (a minimap in a corner) are drawn over it in order of depth.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/RenderMath.h"
#include "platform/ui/Ui.h"

namespace br {

enum class CameraClear {
    Sky,         // the sky gradient behind everything
    SolidColor,  // backgroundColor
    DepthOnly,   // keeps what earlier cameras drew and draws on top
};

// Part of the window, as fractions of its width and height from the lower-left corner.
struct ViewportRect {
    float x = 0, y = 0, width = 1, height = 1;
};

class Camera : public Component {
public:
    float fieldOfView = 60;  // vertical, in degrees (perspective)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    // Higher depths draw later, on top.
    float depth = 0;
    bool orthographic = false;
    float orthographicSize = 5;  // half the visible height in world units (orthographic)
    ViewportRect rect;
    CameraClear clearFlags = CameraClear::Sky;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
    // Layers (bits 0-31 by object layer) of the objects this camera shows.
    std::uint32_t cullingMask = 0xFFFFFFFFu;

    // The scene's main camera: the enabled camera on an active object tagged "MainCamera" with
    // the highest depth; without one, the enabled full-screen camera on an active object with
    // the highest depth. Null when no camera is live.
    static Camera* main();

    bool fullScreen() const;
    // Width over height of this camera's part of the screen.
    float aspect() const;
    // Its part of the screen in pixels (x, y from the lower-left corner, width, height).
    ViewportRect pixelRect() const;
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;

    // A world point in screen pixels (x right and y up from the lower-left corner of the screen);
    // z is the distance in front of the camera (negative behind it).
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // The same in viewport fractions (0 to 1 across this camera's rectangle).
    Vector3 WorldToViewportPoint(Vector3 world) const;

    void OnCreate() final;
    void OnDestroyed() final;

private:
    // The two matrices, each kept while what it depends on stays as it was: the view while the
    // camera's placement does, the projection while its settings and the screen do.
    struct Projection {
        std::uint64_t stamp = ~std::uint64_t{0};
        float fieldOfView = 0, nearClipPlane = 0, farClipPlane = 0, orthographicSize = 0;
        bool orthographic = false;
        bool haveProjection = false;
        ViewportRect rect;
        int screenWidth = 0, screenHeight = 0;
        Matrix4x4 view, projection;
    };
    const Projection& CurrentProjection() const;
    mutable Projection projection_;
};

}  // namespace br
