#pragma once
// Marks a panel that covers play while it is shown (a tutorial, pause, revive, failed or passed
// screen, a shop or store, a dialog, a full-screen ad). While any marked panel is active in the
// scene, the touch-input package gives the game no walking, driving, looking or grabbing input and
// the window frees the pointer, so what the player does over the panel never reaches the world.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace br {

class CoversPlay : public Component {
public:
    void OnCreate() override;

    // Whether a marked panel of the current engine is active in the scene now.
    static bool Shown();
};

}  // namespace br
