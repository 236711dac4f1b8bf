#pragma once
// Keyboard, mouse and gamepad in the window, fed into the input model at the start of every frame.
//
//   bindings    a key the player bound to an action stands for that action's default key
//               (platform/io/PlayerOptions.h); a default whose action moved to another key does
//               nothing
//   keys        letters, digits, Space, Escape, Return (and keypad Enter), LeftShift (either
//               Shift), the arrows and F1-F12, by the names of Input.h, held while down
//   E O L Esc   also tapped through the touch-input package on each press, as the on-screen keys
//               do; E is only tapped, never held, since a vehicle switches once per held step
//   axes        "Horizontal", "Vertical": A/D, W/S, the arrows, the left stick and the triggers;
//               "Mouse X", "Mouse Y": the frame's mouse movement while the pointer is locked or
//               the right button is held; "Look X", "Look Y": the right stick (-1..1, a rate)
//   buttons     "Jump": Space, gamepad A; "Fire3" (run): Shift, gamepad left shoulder or left
//               stick press
//   gamepad     B and Start: Escape; X: O; Y: E; right shoulder: L
// Values are written only while this source has something to say (or to take back), so input
// scripts and on-screen controls can feed the same names.
#include <SDL.h>

#include <map>
#include <set>
#include <string>

#include "platform/input/Input.h"

namespace br::frontend {

class WindowInput : public InputSource {
public:
    ~WindowInput() override;

    void HandleEvent(const SDL_Event& e);
    void Feed(Input& input, const TimeState& time) override;
    // Focus lost: everything is released.
    void ReleaseAll();
    // Mouse movement counts as looking (pointer locked or right button held).
    bool lookingWithMouse() const { return rightHeld_; }
    // The kind of device behind the latest event (fed to the input model with the rest).
    InputDevice lastDevice() const { return device_; }

    float mouseSensitivity = 0.02f;  // axis units per pixel of movement

private:
    void KeyDown(const std::string& name);
    void KeyUp(const std::string& name);
    void PadButton(int button, bool down);
    static float Dead(float v);

    std::set<std::string> held_;    // keys physically down (or pad buttons mapped to keys)
    std::set<std::string> tapped_;  // pressed and released before the next feed
    std::set<std::string> fed_;     // keys this source holds in the input model
    std::set<std::string> buttonsFed_;
    float mouseDx_ = 0, mouseDy_ = 0;
    bool rightHeld_ = false;
    float lastH_ = 0, lastV_ = 0, lastMx_ = 0, lastMy_ = 0, lastLx_ = 0, lastLy_ = 0;
    SDL_GameController* pad_ = nullptr;
    SDL_JoystickID padId_ = -1;
    bool padJump_ = false, padRun_ = false;
    InputDevice device_ = InputDevice::KeyboardMouse;
    std::map<std::string, std::string> boundAtDown_;  // key on the keyboard -> the key it stood for
    std::string notedKey_;                            // pressed since the last feed, as on the keyboard
};

// The input model's name of an SDL key, or empty for keys the game does not know.
std::string KeyName(SDL_Keycode key);

}  // namespace br::frontend
