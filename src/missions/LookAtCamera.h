#pragma once
// Makes its object face the scene's main camera every frame (its forward axis points at the
// camera). Once, before its first frame, it sets the object's local scale to (-1, 1, 1), whatever
// the scene gave it, so that a label turned toward the camera does not read mirrored.
#include "platform/core/Component.h"

namespace br {

class LookAtCamera : public Component {
public:
    void OnStart() override;
    void OnFrame() override;
};

}  // namespace br
