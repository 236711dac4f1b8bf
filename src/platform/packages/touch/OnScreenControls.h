#pragma once
// Touch-input package: on-screen controls that a scene places on UI objects.
//
// OnScreenKey, on an object with a Button: a click taps its key (for example "E", "L", "O",
// "Escape") and/or its button (for example "Jump", "Fire3") for `holdTime` seconds, as TouchInput.h
// describes; the front end may also hold it down with the pointer (Hold). The hold time is the
// scene's configuration of how long one tap reads as held.
//
// OnScreenStick: a virtual stick or look pad that feeds up to two axes (for example "Horizontal" and
// "Vertical", or "Mouse X" and "Mouse Y"); the front end drags it (SetValue), and deactivating it
// releases it.
//
// Both stop feeding input when their object becomes inactive or is destroyed.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace br {

class OnScreenKey : public Component {
public:
    std::string key;     // key name as the input model spells it; empty: none
    std::string button;  // button name; empty: none
    float holdTime = 0;  // seconds a tap reads as held (0: one frame and one physics step)

    OnScreenKey() = default;
    OnScreenKey(std::string keyName, std::string buttonName, float hold = 0)
        : key(std::move(keyName)), button(std::move(buttonName)), holdTime(hold) {}

    // A tap, as a click of the button does.
    void Tap();
    // Pointer down (true) and up (false); a second down without an up changes nothing.
    void Hold(bool down);
    bool heldDown() const { return heldDown_; }

    void OnCreate() override;
    void OnStart() override;
    void OnDisabled() override;

private:
    void Bind();
    bool bound_ = false;
    bool heldDown_ = false;
};

class OnScreenStick : public Component {
public:
    std::string horizontalAxis = "Horizontal";  // empty: not fed
    std::string verticalAxis = "Vertical";
    // Values are limited to the unit circle (a stick); a look pad sets clampToUnit false.
    bool clampToUnit = true;

    void SetValue(Vector2 v);
    void Release() { SetValue({}); }
    Vector2 value() const { return value_; }

    void OnDisabled() override;

private:
    Vector2 value_{};
};

}  // namespace br
