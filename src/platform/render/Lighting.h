#pragma once
// The scene's light: one sun and a sky. Both are optional; without them the front end draws a
// clear day (sun from high in the south-west, blue sky, soft ambient light).
#include "platform/core/Component.h"
#include "platform/ui/Ui.h"

namespace br {

// The sun: parallel light travelling along its object's forward direction.
class Light : public Component {
public:
    Color color{1.0f, 0.96f, 0.88f, 1};
    float intensity = 1.0f;

    void OnCreate() final;
    void OnDestroyed() final;
};

// Sky gradient behind the world, the ambient light it gives and the haze towards the horizon.
class Sky : public Component {
public:
    Color top{0.26f, 0.48f, 0.82f, 1};
    Color horizon{0.72f, 0.83f, 0.93f, 1};
    Color ground{0.36f, 0.34f, 0.30f, 1};
    float ambient = 0.45f;       // strength of the light from the sky on every surface
    float fogDistance = 350.0f;  // distance at which haze hides a third of an object; 0: none

    void OnCreate() final;
    void OnDestroyed() final;
};

}  // namespace br
