#pragma once
// The player's own settings: volumes, look sensitivity and invert-Y, full screen, graphics
// quality, key bindings and the touch layout. Kept as JSON in "settings.json" in the settings
// folder (Application::configPath()), replaced atomically on every change; a file that cannot be
// read or parsed gives the defaults with a warning and is left alone until the next change.
// Get() loads the file on first use, once per engine; readers take the values each time they need
// them, so a change applies at once.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace br {

// Actions a key can be bound to, with the key each has by default (the names of Input.h).
struct KeyAction {
    const char* action;  // stored name
    const char* label;   // shown on the settings screen
    const char* defaultKey;
};
inline constexpr KeyAction kKeyActions[] = {
    {"forward", "Walk / drive forward", "W"},
    {"back", "Walk / drive back", "S"},
    {"left", "Left", "A"},
    {"right", "Right", "D"},
    {"run", "Run", "LeftShift"},
    {"jump", "Jump / brake", "Space"},
    {"vehicle", "Get in / out", "E"},
    {"grab", "Pick up", "O"},
    {"sell", "Sell", "L"},
};

class PlayerOptions {
public:
    static PlayerOptions& Get();

    float masterVolume = 1.0f;  // 0..1
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;
    float lookSensitivity = 1.0f;  // multiplier of the look speed, 0.2..3
    bool invertY = false;
    bool fullScreen = false;
    std::string quality;                      // "low", "medium", "high"; empty: the renderer's own choice
    bool touchLayout = false;                 // on-screen sticks and keys even with a keyboard and mouse
    std::map<std::string, std::string> keys;  // action -> key; missing: the default

    float LookScale() const { return lookSensitivity; }
    // The key bound to an action (its default when none is stored).
    std::string KeyFor(const std::string& action) const;
    // Binds `key` to `action`; an action that had that key takes the action's old key instead, so
    // no key ever does two things. Unknown actions or empty keys are refused.
    bool Bind(const std::string& action, const std::string& key);
    void ResetKeys() { keys.clear(); }
    // Which default key a pressed key stands for under the bindings (itself when it is bound to
    // nothing else, empty when its own default action moved to another key).
    std::string DefaultKeyOf(const std::string& pressed) const;

    // Writes the settings file; false (logged) when it cannot.
    bool Save() const;
    static std::string FilePath();
    std::string ToJson() const;
    // Settings from a file's text; nothing (with `error` set) when it is not a settings object.
    static std::optional<PlayerOptions> FromJson(const std::string& text, std::string* error);
    // Values outside their ranges brought back into them.
    void Clamp();
};

}  // namespace br
