/*
 * Keeps whether and where the pointer holds an element; moving while held updates the position
 * without calling onHeldChanged.
 */
#include "platform/render/PointerHold.h"

#include <algorithm>

namespace br {

void PointerHold::SetHeld(bool on, Vector2 position) {
    position_ =
        on ? Vector2{std::clamp(position.x, -1.0f, 1.0f), std::clamp(position.y, -1.0f, 1.0f)} : Vector2{};
    if (held_ == on) return;
    held_ = on;
    if (onHeldChanged) onHeldChanged(on);
}

}  // namespace br
