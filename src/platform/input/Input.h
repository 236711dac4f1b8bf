#pragma once
// The input model: keys held, named axes (raw values, -1 to 1 for sticks and keys, any value for
// mouse deltas), named buttons (held, and pressed in this frame), pointer lock. Sources (the
// window, on-screen controls, input scripts) feed it at the start of every frame; game code only
// reads it.
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace br {

struct TimeState;
class Input;

// The kind of device the player used last: the game shows on-screen controls for touch and names
// keys for a keyboard (input scripts count as one).
enum class InputDevice { KeyboardMouse, Gamepad, Touch };

class InputSource {
public:
    virtual ~InputSource() = default;
    // Called at the start of every frame, before any step.
    virtual void Feed(Input& input, const TimeState& time) = 0;
};

class Input {
public:
    static Input& Get();

    // Keys by name: letters "A".."Z", digits "0".."9", "Space", "Escape", "Return", "LeftShift",
    // "Up", "Down", "Left", "Right", "F1".."F12". Names are case-sensitive.
    bool GetKey(std::string_view key) const;
    // Held in this frame and not in the one before / held before and no longer.
    bool GetKeyDown(std::string_view key) const;
    bool GetKeyUp(std::string_view key) const;
    float GetAxisRaw(std::string_view axis) const;
    float GetAxis(std::string_view axis) const { return GetAxisRaw(axis); }
    bool GetButton(std::string_view button) const;
    bool GetButtonDown(std::string_view button) const;
    bool GetButtonUp(std::string_view button) const;
    bool pointerLocked() const { return pointerLocked_; }
    void SetPointerLocked(bool on) { pointerLocked_ = on; }
    InputDevice lastDevice() const { return lastDevice_; }
    void SetLastDevice(InputDevice device) { lastDevice_ = device; }
    // The key the player pressed in this frame as it is on the keyboard, before any rebinding (for
    // the settings screen's rebinding): what a source noted, else the first key down this frame;
    // empty when none.
    std::string physicalKeyDown() const;
    void NotePhysicalKey(std::string_view key) { physicalKey_ = key; }

    // --- feeding (sources and tests) -------------------------------------------------------------
    void SetKey(std::string_view key, bool held);
    void SetAxis(std::string_view axis, float value);
    void SetButton(std::string_view button, bool held);
    // The same, for a source that sets the same controls every frame: `hint` keeps where the
    // control was found, or that a key or button released was missing from the list at its
    // present length (any value at first), and is looked at before the list is searched.
    void SetKey(std::string_view key, bool held, int& hint) {
        if (At(keys_, hint, key))
            keys_[static_cast<size_t>(hint)].second.held = held;
        else if (held || !Missing(keys_, hint))
            SetKeySearched(key, held, hint);
    }
    void SetAxis(std::string_view axis, float value, int& hint) {
        if (At(axes_, hint, axis))
            axes_[static_cast<size_t>(hint)].value = value;
        else
            SetAxisSearched(axis, value, hint);
    }
    void SetButton(std::string_view button, bool held, int& hint) {
        if (At(buttons_, hint, button))
            buttons_[static_cast<size_t>(hint)].second.held = held;
        else if (held || !Missing(buttons_, hint))
            SetButtonSearched(button, held, hint);
    }
    // Held for exactly one frame: the next frame reads it as pressed, the one after as released.
    void TapButton(std::string_view button);
    void TapKey(std::string_view key);
    void ClearAll();

    void AddSource(std::shared_ptr<InputSource> source) { sources_.push_back(std::move(source)); }
    void RemoveSource(const InputSource* source);
    // Start of frame: last frame's taps end, sources feed, then this frame's presses are worked
    // out. Allocates only the first time a name is seen.
    void BeginFrame(const TimeState& time);

private:
    struct Control {
        bool held = false;
        bool last = false;  // held when the frame before began
        bool down = false;  // pressed / released in this frame
        bool up = false;
        bool tap = false;      // asked for: held for the next frame
        bool release = false;  // held by a tap: released at the start of the frame after
    };
    // Keys and buttons by name, in the order first seen: a few dozen at most, looked up many
    // times a frame, where a search along a short list beats a tree of string comparisons.
    using Controls = std::vector<std::pair<std::string, Control>>;
    static void Begin(Controls& set);
    static void Settle(Controls& set);

    Controls keys_, buttons_;
    // Whether entry `hint` of a list of controls or axes is the one of that name.
    template <class List>
    static bool At(const List& list, int hint, std::string_view name) {
        if (hint < 0 || static_cast<size_t>(hint) >= list.size()) return false;
        const std::string& stored = NameOf(list[static_cast<size_t>(hint)]);
        return stored.size() == name.size() && std::memcmp(stored.data(), name.data(), name.size()) == 0;
    }
    static const std::string& NameOf(const std::pair<std::string, Control>& c) { return c.first; }
    // A name missing from a list stays missing until the list grows (entries are only added).
    static int MissingHint(const Controls& set) { return -2 - static_cast<int>(set.size()); }
    static bool Missing(const Controls& set, int hint) { return hint == MissingHint(set); }
    static void SetNoted(Controls& set, std::string_view name, bool held, int& hint);
    void SetKeySearched(std::string_view key, bool held, int& hint);
    void SetAxisSearched(std::string_view axis, float value, int& hint);
    void SetButtonSearched(std::string_view button, bool held, int& hint);
    // A handful of axes, read and fed many times a frame: a short list searched in order beats a
    // tree of string comparisons.
    struct Axis {
        std::string name;
        float value = 0;
    };
    std::vector<Axis> axes_;
    static const std::string& NameOf(const Axis& a) { return a.name; }
    bool pointerLocked_ = false;
    InputDevice lastDevice_ = InputDevice::KeyboardMouse;
    std::string physicalKey_;
    std::vector<std::shared_ptr<InputSource>> sources_;
};

}  // namespace br
