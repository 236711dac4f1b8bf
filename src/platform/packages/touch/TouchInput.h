#pragma once
// Touch-input package: what the game reads as keys, named axes and buttons, and the pointer lock.
// It merges the engine's input model (keyboard, mouse and gamepad in the window; input scripts
// headless) with the on-screen controls of the scene (OnScreenControls.h).
//
// Contract of the reads (any step, main thread):
// - GetKey / GetButton: held when the input model holds it, or an on-screen control holds it.
// - GetButtonDown: pressed in this frame, by the input model or by an on-screen press.
// - GetAxisRaw: the input model's value when it is not 0, else the value of an on-screen stick.
// - A tap of an on-screen key or button (PressKey / PressButton with a hold time h) reads as held
//     in frame steps: from the first frame after the press, for h seconds of unscaled time, and in
//       at least that one frame (so a press made while play is frozen is still seen by frame steps);
//     in physics steps: in exactly max(1, round(h / fixed step)) physics steps, the first that run
//       after the press, whatever the frame rate (a press made while the time scale is 0 waits for
//       the physics steps that follow).
//   So with h = 0 (the default) one tap is read in exactly one frame and exactly one physics step:
//   a component that switches once per physics step in which the key is held switches once per tap.
//   A new tap of the same name replaces the one before.
// - On-screen controls held down by the pointer (Hold) read as held until released.
// - While a panel marked CoversPlay is shown, every read gives nothing (keys and buttons up, axes
//   0): the pointer lock is the only read that stays.
// Our implementation is LocalTouchInput; Get() is the service of the current engine (fresh per
// Engine), Install() replaces it.
#include <memory>
#include <string_view>

namespace br {

class TouchInput {
public:
    virtual ~TouchInput() = default;

    static TouchInput& Get();
    static void Install(std::unique_ptr<TouchInput> service);

    // --- reading -----------------------------------------------------------------------------
    virtual bool GetKey(std::string_view key) const = 0;
    virtual float GetAxisRaw(std::string_view axis) const = 0;
    virtual bool GetButton(std::string_view button) const = 0;
    virtual bool GetButtonDown(std::string_view button) const = 0;
    virtual bool pointerLocked() const = 0;
    virtual void SetPointerLocked(bool locked) = 0;

    // --- feeding from on-screen controls ----------------------------------------------------------
    // A tap: see the contract above. A negative or non-finite hold time counts as 0.
    virtual void PressKey(std::string_view key, float holdSeconds) = 0;
    virtual void PressButton(std::string_view button, float holdSeconds) = 0;
    // Press-and-hold by the pointer: counted per call, so two controls can hold the same name.
    virtual void HoldKey(std::string_view key, bool down) = 0;
    virtual void HoldButton(std::string_view button, bool down) = 0;
    // An on-screen stick's value for an axis; 0 releases it.
    virtual void SetStickAxis(std::string_view axis, float value) = 0;

    // Called by the engine at the end of every frame.
    virtual void OnFrameEnd(float /*unscaledDt*/) {}
};

}  // namespace br
