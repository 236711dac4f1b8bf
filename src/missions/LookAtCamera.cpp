/*
 * Turns its object toward the main camera each frame; without a main camera the last rotation
 * stays.
 */
#include "missions/LookAtCamera.h"

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"

namespace br {

void LookAtCamera::OnStart() {
    transform().SetLocalScale({-1, 1, 1});
}

void LookAtCamera::OnFrame() {
    if (Camera* cam = Camera::main()) transform().LookAt(cam->transform().position());
}

}  // namespace br
