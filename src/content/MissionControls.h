#pragma once
// Which controls the mission shows: the on-screen sticks and keys for touch play (the player's
// touch-layout setting, or a touch on the screen), none of them for a keyboard, mouse or gamepad,
// whose hints name the keys instead (hidden ones are invisible and let the pointer through, but
// stay where a click by object path finds them). The look pad takes the finger but draws nothing. The
// tutorial text and other screens' key help follow the device too, with the keys as the player has
// bound them.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/input/Input.h"

namespace br {
class Text;
class PlayerOptions;
}  // namespace br

namespace br::content::mission {

struct MissionUi;

class ControlsLayout : public Component {
public:
    std::vector<Ref<GameObject>> touchOnly;  // sticks and keys that a keyboard does not need
    Ref<Text> tutorialText;
    // Labels of on-screen keys that stay as hints ("Grab", "Sell"), with the action they name.
    struct Hint {
        Ref<Text> label;
        std::string action;
        std::string touchLabel;
    };
    std::vector<Hint> hints;

    // Keeps `text` showing ControlsText, as other screens' key help (a challenge's brief and settings).
    void AddControlsHelp(Text& text);

    void OnStart() override { Apply(); }
    void OnFrame() override { Apply(); }

    // What the layout is for now: touch when the setting asks for it or the last device was one.
    static InputDevice Device();
    // How to move, look, use the car, grab, sell and pause with `device`, keys as `options` binds them.
    static std::string ControlsText(InputDevice device, const PlayerOptions& options);
    // The controls and the mission's goal.
    static std::string TutorialText(InputDevice device, const PlayerOptions& options);
    // A key's name as a player reads it ("LeftShift" is "Shift").
    static std::string KeyLabel(const std::string& key);

private:
    void Apply();
    // What the labels show: the device, the stored bindings (every other action has its default)
    // and the touch layout. Compared every frame, so kept as they are stored rather than spelled out.
    struct Shown {
        InputDevice device;
        std::map<std::string, std::string> keys;
        bool touchLayout;
    };
    std::optional<Shown> shown_;
    std::vector<Ref<Text>> controlsHelp_;
};

// Adds the layout to the mission UI, over the controls and texts that BuildMissionUi made.
void AddControlsLayout(MissionUi& ui);

}  // namespace br::content::mission
