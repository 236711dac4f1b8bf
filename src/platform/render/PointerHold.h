#pragma once
// A UI element that tells when the pointer holds it down: on-screen keys that read as held while
// pressed, and on-screen sticks that read where the finger is. The window front end sets it from
// the mouse or touch; tests and scripts may set it directly.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace br {

class PointerHold : public Component {
  public:
    bool held() const { return held_; }
    // Where the pointer holds it, from (-1, -1) at the lower-left corner to (1, 1) at the
    // upper-right; (0, 0) while not held.
    Vector2 position() const { return position_; }
    // Called whenever held() changes.
    std::function<void(bool)> onHeldChanged;

    void SetHeld(bool on, Vector2 position = {});
    // A hidden or disabled element lets go.
    void OnDisabled() override { SetHeld(false); }

  private:
    bool held_ = false;
    Vector2 position_{};
};

}  // namespace br
