/*
 * Collects keyboard, mouse and gamepad events between frames and passes them to the input model
 * once per frame. HandleEvent turns events into held key names, mouse movement and pad flags; Feed
 * compares these with what it sent last time and sends presses, releases, taps and axis values.
 * Pad buttons are translated to key names and share the keyboard's held set, while sticks and
 * triggers are read directly in Feed. Since Feed remembers what it sent, ReleaseAll only has to
 * clear the collected state, and the next Feed tells the model.
 */
#include "platform/frontend/internal/WindowInput.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "platform/core/Log.h"
#include "platform/io/PlayerOptions.h"
#include "platform/packages/touch/TouchInput.h"

namespace br::frontend {
namespace {

// Keys that the touch-input package also offers as on-screen keys.
bool IsTouchKey(const std::string& k) {
    return k == "E" || k == "O" || k == "L" || k == "Escape";
}

// The device behind an event; nothing for events that say nothing about it. SDL also turns touches
// into mouse events, which carry the touch mouse id.
std::optional<InputDevice> DeviceOf(const SDL_Event& e) {
    switch (e.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
            return InputDevice::Touch;
        case SDL_KEYDOWN:
            return InputDevice::KeyboardMouse;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            return InputDevice::KeyboardMouse;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            return InputDevice::KeyboardMouse;
        case SDL_CONTROLLERBUTTONDOWN:
            return InputDevice::Gamepad;
        case SDL_CONTROLLERAXISMOTION:
            // A resting stick drifts a little; only a real push counts.
            if (std::abs(e.caxis.value) < 16000) return std::nullopt;
            return InputDevice::Gamepad;
        default:
            return std::nullopt;
    }
}

}  // namespace

// Gives the input model's name for a key, or an empty string for a key it has no name for, which
// the callers skip. Both Shift keys share one name, as do Return and the keypad's Enter.
std::string KeyName(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('A' + (key - SDLK_a)));
    if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, static_cast<char>('0' + (key - SDLK_0)));
    if (key >= SDLK_F1 && key <= SDLK_F12) return "F" + std::to_string(1 + (key - SDLK_F1));
    switch (key) {
        case SDLK_SPACE:
            return "Space";
        case SDLK_ESCAPE:
            return "Escape";
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return "Return";
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return "LeftShift";
        case SDLK_UP:
            return "Up";
        case SDLK_DOWN:
            return "Down";
        case SDLK_LEFT:
            return "Left";
        case SDLK_RIGHT:
            return "Right";
        default:
            return {};
    }
}

WindowInput::~WindowInput() {
    if (pad_) SDL_GameControllerClose(pad_);
}

// The touch keys are also pressed in TouchInput at once. Feed passes over E, so E leaves this
// class by that call alone.
void WindowInput::KeyDown(const std::string& name) {
    if (name.empty()) return;
    held_.insert(name);
    if (IsTouchKey(name)) TouchInput::Get().PressKey(name, 0);
}

void WindowInput::KeyUp(const std::string& name) {
    if (name.empty()) return;
    // Down and up between two frames: the frame still sees the key once.
    if (held_.erase(name) && !fed_.contains(name)) tapped_.insert(name);
}

// Uses the game's default key names directly, so the player's key bindings do not affect the pad.
void WindowInput::PadButton(int button, bool down) {
    auto key = [&](const char* name) {
        if (down)
            KeyDown(name);
        else
            KeyUp(name);
    };
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            padJump_ = down;
            key("Space");
            break;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_START:
            key("Escape");
            break;
        case SDL_CONTROLLER_BUTTON_X:
            key("O");
            break;
        case SDL_CONTROLLER_BUTTON_Y:
            key("E");
            break;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            key("L");
            break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            padRun_ = down;
            break;
        default:
            break;
    }
}

void WindowInput::HandleEvent(const SDL_Event& e) {
    if (std::optional<InputDevice> d = DeviceOf(e)) device_ = *d;
    switch (e.type) {
        case SDL_KEYDOWN: {
            // The game sees the key of the action the player bound this key to.
            const std::string physical = KeyName(e.key.keysym.sym);
            // Auto-repeat is dropped, so holding a key counts as one press.
            if (physical.empty() || e.key.repeat) break;
            notedKey_ = physical;
            const std::string bound = PlayerOptions::Get().DefaultKeyOf(physical);
            // Remembered so that the release lets go of the same game key, even if the player
            // changes the binding while the key is down.
            boundAtDown_[physical] = bound;
            KeyDown(bound);
            break;
        }
        case SDL_KEYUP: {
            const std::string physical = KeyName(e.key.keysym.sym);
            auto it = boundAtDown_.find(physical);
            // No press on record, for instance after ReleaseAll cleared it: nothing to release.
            if (it == boundAtDown_.end()) break;
            const std::string bound = it->second;
            boundAtDown_.erase(it);
            KeyUp(bound);
            break;
        }
        case SDL_MOUSEMOTION:
            // Several motion events can arrive in one frame, so they add up until Feed uses them.
            mouseDx_ += static_cast<float>(e.motion.xrel);
            mouseDy_ += static_cast<float>(e.motion.yrel);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_RIGHT) rightHeld_ = true;
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_RIGHT) rightHeld_ = false;
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // One pad at a time; others are ignored while it is open. Here SDL passes a device
            // index, but the later events carry an instance id, hence the id looked up below.
            if (!pad_) {
                pad_ = SDL_GameControllerOpen(e.cdevice.which);
                if (pad_) {
                    padId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
                    const char* name = SDL_GameControllerName(pad_);
                    Log::Info(std::string("Gamepad connected: ") + (name ? name : "unnamed"));
                }
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (pad_ && e.cdevice.which == padId_) {
                SDL_GameControllerClose(pad_);
                pad_ = nullptr;
                padId_ = -1;
                padJump_ = padRun_ = false;
                // These are the keys PadButton can hold. Without this, a button held while the pad
                // is unplugged would leave its key down.
                for (const char* k : {"Space", "Escape", "O", "E", "L"}) KeyUp(k);
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (pad_ && e.cbutton.which == padId_)
                PadButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        default:
            break;
    }
}

// Leaves the record of what was fed untouched, because the next Feed needs it to send the releases
// and the zero axes.
void WindowInput::ReleaseAll() {
    held_.clear();
    boundAtDown_.clear();
    tapped_.clear();
    mouseDx_ = mouseDy_ = 0;
    rightHeld_ = false;
    padJump_ = padRun_ = false;
}

// Ignores the inner fifth of the range and stretches the rest, so the value grows from 0 without a
// jump: 0.2 gives 0, 0.6 gives 0.5 and 1 gives 1.
float WindowInput::Dead(float v) {
    constexpr float kDead = 0.2f;
    const float a = std::fabs(v);
    return a < kDead ? 0.0f : std::copysign((a - kDead) / (1 - kDead), v);
}

// Runs once per frame, after that frame's events. Releases go out before presses and taps, then
// the axes and buttons are worked out from the same held set.
void WindowInput::Feed(Input& input, const TimeState&) {
    input.SetLastDevice(device_);
    if (!notedKey_.empty()) input.NotePhysicalKey(notedKey_);
    notedKey_.clear();
    // Keys: hold what is down, release what this source held before, tap what came and went.
    for (const std::string& k : fed_)
        if (!held_.contains(k) || k == "E") input.SetKey(k, false);
    std::set<std::string> now;
    for (const std::string& k : held_) {
        if (k == "E") continue;
        input.SetKey(k, true);
        now.insert(k);
    }
    // The key is no longer held by now, so the buttons that go with Space and LeftShift must be
    // tapped here too; the held state below would miss them.
    for (const std::string& k : tapped_) {
        if (k == "E") continue;
        input.TapKey(k);
        if (k == "Space") input.TapButton("Jump");
        if (k == "LeftShift") input.TapButton("Fire3");
    }
    tapped_.clear();
    fed_ = std::move(now);

    auto held = [&](const char* k) { return held_.contains(k) ? 1.0f : 0.0f; };
    // Opposite keys cancel out. W and Up together give 2, which the clamp further down brings back
    // to 1.
    float h = held("D") + held("Right") - held("A") - held("Left");
    float v = held("W") + held("Up") - held("S") - held("Down");
    float mx = 0, my = 0, lx = 0, ly = 0;
    bool jump = held_.contains("Space") || padJump_;
    bool run = held_.contains("LeftShift") || padRun_;
    if (pad_) {
        auto axis = [&](SDL_GameControllerAxis a) {
            return static_cast<float>(SDL_GameControllerGetAxis(pad_, a)) / 32767.0f;
        };
        const float sh = Dead(axis(SDL_CONTROLLER_AXIS_LEFTX)), sv = -Dead(axis(SDL_CONTROLLER_AXIS_LEFTY));
        const float triggers =
            Dead(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT)) - Dead(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT));
        // The stronger source wins instead of adding up, so a half-pushed stick does not weaken a
        // held key and a centred one does not cancel it. The triggers drive the vertical axis
        // under the same rule.
        if (std::fabs(sh) > std::fabs(h)) h = sh;
        if (std::fabs(sv) > std::fabs(v)) v = sv;
        if (std::fabs(triggers) > std::fabs(v)) v = triggers;
        // A rate, not a movement: the game turns it at its own degrees per second.
        lx = Dead(axis(SDL_CONTROLLER_AXIS_RIGHTX));
        ly = -Dead(axis(SDL_CONTROLLER_AXIS_RIGHTY));
    }
    const bool looking = input.pointerLocked() || rightHeld_;
    if (looking) {
        // At 0.02 units per pixel, a movement of 50 pixels gives 1.
        mx += mouseDx_ * mouseSensitivity;
        my -= mouseDy_ * mouseSensitivity;  // moving the mouse up looks up
    }
    // Cleared even when not looking, or the movement of a free pointer would swing the view once
    // looking starts.
    mouseDx_ = mouseDy_ = 0;
    h = std::clamp(h, -1.0f, 1.0f);
    v = std::clamp(v, -1.0f, 1.0f);
    // Only speak when there is something to say or to take back.
    auto axisOut = [&](const char* name, float value, float& last) {
        // Sends one final 0 after a movement and then stays silent: 0.5, 0, 0 makes two calls. An
        // idle device thus does not overwrite the axis every frame.
        if (value != 0 || last != 0) input.SetAxis(name, value);
        last = value;
    };
    axisOut("Horizontal", h, lastH_);
    axisOut("Vertical", v, lastV_);
    axisOut("Mouse X", mx, lastMx_);
    axisOut("Mouse Y", my, lastMy_);
    axisOut("Look X", lx, lastLx_);
    axisOut("Look Y", ly, lastLy_);
    // A release is sent only for a button this class pressed itself, and only once, because erase
    // succeeds just the first time.
    auto buttonOut = [&](const char* name, bool on) {
        if (on) {
            input.SetButton(name, true);
            buttonsFed_.insert(name);
        } else if (buttonsFed_.erase(name)) {
            input.SetButton(name, false);
        }
    };
    buttonOut("Jump", jump);
    buttonOut("Fire3", run);
}

}  // namespace br::frontend
