#pragma once
// Input scripts: timed input for headless runs, one command per line.
//
//   # a comment (also after a command, after white space)
//   0.5 hold W 2.0              hold key W from 0.5 s for 2 s
//   1.0 tap E                   hold key E for one frame
//   1.0 axis Horizontal 0.7     set an axis (until another axis line sets it again; 0 releases);
//                               the name is everything before the value ("1 axis Mouse X 2.5")
//   2.0 press Jump              press a button for one frame
//   2.0 hold-button Fire3 1.5   hold a button for 1.5 s
//   3.0 click Canvas/MainMenu/Play   click the button at an object path (the rest of the line)
//   4.0 quit                    end the run (optionally with an exit code: "4.0 quit 2")
//
// Times are seconds of unscaled (frame) time from the start of the run, so a frozen game still
// follows its script. A command takes effect at the start of the first frame that begins at or
// after its time, before any step of that frame; commands of the same time keep their order.
// Key names are those of Input.h. As in the window, the keys also drive the axes and buttons
// "Horizontal" (D/Right minus A/Left), "Vertical" (W/Up minus S/Down), "Jump" (Space) and "Fire3"
// (LeftShift); an axis line's value counts while none of its keys is held.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Input.h"

namespace br {

struct InputScriptCommand {
    enum class Kind { Hold, Tap, Axis, Press, HoldButton, Click, Quit };
    Kind kind = Kind::Hold;
    double time = 0;      // unscaled seconds from the start of the run
    std::string name;     // key, axis, button or object path
    double duration = 0;  // Hold and HoldButton
    float value = 0;      // Axis
    int exitCode = 0;     // Quit
    int line = 0;         // line number in the script, from 1
};

class InputScript {
public:
    // Parses a script. On a malformed line: nothing, and `error` says "<source>:<line>: what".
    static std::optional<InputScript> Parse(std::string_view text, const std::string& sourceName,
                                            std::string* error);
    // Reads and parses a file (at most 1 MiB); a file that cannot be read is an error too.
    static std::optional<InputScript> Load(const std::string& path, std::string* error);

    const std::string& sourceName() const { return source_; }
    // In the order they take effect (by time, then by line).
    const std::vector<InputScriptCommand>& commands() const { return commands_; }
    // Unscaled time when the last command has taken effect and the last hold has ended.
    double endTime() const;

    // Whether a name is a key of the input model (Input.h).
    static bool IsKeyName(std::string_view key);

private:
    std::string source_;
    std::vector<InputScriptCommand> commands_;
};

// Plays a script into the input model at the start of every frame.
class InputScriptPlayer : public InputSource {
public:
    explicit InputScriptPlayer(InputScript script);

    void Feed(Input& input, const TimeState& time) override;
    // Every command has taken effect and every hold has ended.
    bool finished() const;
    // Clicks that reached no button (missing, inactive or not interactable); each is logged.
    int missedClicks() const { return missedClicks_; }

private:
    struct Hold {
        std::string name;
        double until;
        bool button;
    };
    void Apply(const InputScriptCommand& c, Input& input);
    void Drive(Input& input);
    bool Held(const char* key) const;

    InputScript script_;
    size_t next_ = 0;
    std::vector<Hold> holds_;
    std::vector<std::string> heldKeys_, heldButtons_;  // what this player holds in the model now
    std::vector<std::string> keysNow_, buttonsNow_;    // scratch, kept to avoid allocating per frame
    float axisH_ = 0, axisV_ = 0;                      // values of axis lines
    float lastH_ = 0, lastV_ = 0;
    bool jumpFed_ = false, runFed_ = false;
    int missedClicks_ = 0;
};

}  // namespace br
