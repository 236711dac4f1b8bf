/*
 * Turns clicks and drags on scene objects into calls on the current TouchInput service. The key
 * control subscribes to its object's Button and passes on taps and holds by name, while the stick
 * control passes on axis values when they change. Each remembers the last hold or value it sent,
 * and that memory is what lets disabling release it.
 */
#include "platform/packages/touch/OnScreenControls.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/packages/touch/TouchInput.h"
#include "platform/ui/Ui.h"

namespace br {

void OnScreenKey::OnCreate() {
    Bind();
}

void OnScreenKey::OnStart() {
    // A second attempt, for a Button that was added after OnCreate ran.
    if (bound_) return;
    Bind();
    if (!bound_)
        Log::Warning("OnScreenKey on '" + gameObject().name +
                     "' has no Button on its object; only code can tap it");
}

void OnScreenKey::Bind() {
    if (bound_) return;
    auto* b = gameObject().GetComponent<Button>();
    if (!b) return;
    Ref<OnScreenKey> self(this);
    b->AddListener([self] {
        if (OnScreenKey* k = self.get()) k->Tap();
    });
    bound_ = true;
}

void OnScreenKey::Tap() {
    if (!isActiveAndEnabled()) return;
    TouchInput& touch = TouchInput::Get();
    if (!key.empty()) touch.PressKey(key, holdTime);
    if (!button.empty()) touch.PressButton(button, holdTime);
}

void OnScreenKey::Hold(bool down) {
    // Only presses are refused while inactive: OnDisabled relies on the release getting through.
    if (down && !isActiveAndEnabled()) return;
    // HoldKey counts calls, so a repeated down would outlast the single up.
    if (down == heldDown_) return;
    heldDown_ = down;
    TouchInput& touch = TouchInput::Get();
    if (!key.empty()) touch.HoldKey(key, down);
    if (!button.empty()) touch.HoldButton(button, down);
}

void OnScreenKey::OnDisabled() {
    Hold(false);
}

void OnScreenStick::SetValue(Vector2 v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) v = {};
    if (!isActiveAndEnabled()) v = {};
    if (clampToUnit) {
        const float m = std::sqrt(v.x * v.x + v.y * v.y);
        // For example, (3, 4) has length 5 and becomes (0.6, 0.8).
        if (m > 1) v = v * (1 / m);
    }
    if (v == value_) return;
    value_ = v;
    TouchInput& touch = TouchInput::Get();
    if (!horizontalAxis.empty()) touch.SetStickAxis(horizontalAxis, v.x);
    if (!verticalAxis.empty()) touch.SetStickAxis(verticalAxis, v.y);
}

void OnScreenStick::OnDisabled() {
    // SetValue refuses values while disabled, which is what releasing needs.
    SetValue({});
}

}  // namespace br
