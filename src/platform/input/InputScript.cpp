/*
 * Parses a text script into commands sorted by time, then plays them into the input model frame by
 * frame. Each Feed drops the holds that have run out, applies the commands now due and lets Drive
 * write the result. Taps, presses, clicks and most axes act at once, while holds and the two
 * movement axes are stored in the player and combined by Drive. Drive remembers what it set last
 * time, so that it takes back only its own input and leaves other sources room to feed.
 */
#include "platform/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/packages/touch/TouchInput.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/UiLayout.h"
#include "platform/ui/Ui.h"

namespace br {
namespace {
// Slack in seconds for comparing times: a frame start that adds up to 0.4999999 still counts as
// having reached a command at 0.5, which would otherwise wait a whole frame.
constexpr double kEpsilon = 1e-6;

// As in the window, Escape also presses the topmost shortcut button on screen (pause, back).
void PressEscapeShortcut() {
    PressShortcut(BuildUiFrame(Engine::Get(), static_cast<float>(Screen::width()),
                               static_cast<float>(Screen::height())),
                  ShortcutEvent::Escape);
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}

// Splits off the next word; `rest` keeps what follows, leading space removed.
std::string_view NextWord(std::string_view& rest) {
    // Expects text without leading space, since a space in front would give an empty word. Callers
    // take an empty word to mean that the line has ended.
    size_t end = 0;
    while (end < rest.size() && !IsSpace(rest[end])) ++end;
    std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    while (!rest.empty() && IsSpace(rest.front())) rest.remove_prefix(1);
    return word;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && (IsSpace(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// A comment starts at '#' at the beginning of the line or after white space.
std::string_view StripComment(std::string_view line) {
    // A '#' inside a word stays part of it: "Fire#1" is kept whole, while "1 tap E # jump" is cut
    // to "1 tap E ".
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || IsSpace(line[i - 1]))) return line.substr(0, i);
    return line;
}

// The whole word has to be a finite number, so "2s", "inf" and "nan" give nothing. A leading '+'
// is skipped by hand because from_chars does not accept one.
std::optional<double> Number(std::string_view word) {
    double v = 0;
    const char* first = word.data();
    const char* last = first + word.size();
    if (!word.empty() && *first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || ptr != last || !std::isfinite(v)) return std::nullopt;
    return v;
}
}  // namespace

bool InputScript::IsKeyName(std::string_view key) {
    if (key.size() == 1) return (key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= '0' && key[0] <= '9');
    for (std::string_view k : {"Space", "Escape", "Return", "LeftShift", "Up", "Down", "Left", "Right"})
        if (key == k) return true;
    if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F') {
        auto n = Number(key.substr(1));
        // The range refuses "F13", and the test of the first digit refuses "F01", which would
        // otherwise pass as 1.
        return n && *n >= 1 && *n <= 12 && *n == std::floor(*n) && key[1] != '0';
    }
    return false;
}

// Stops at the first malformed line and returns no commands at all, so a script never runs in
// part. Blank lines and comments still count towards the line numbers in messages.
std::optional<InputScript> InputScript::Parse(std::string_view text, const std::string& sourceName,
                                              std::string* error) {
    InputScript script;
    script.source_ = sourceName;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a UTF-8 byte order mark
    int lineNo = 0;
    auto fail = [&](const std::string& what) -> std::optional<InputScript> {
        if (error) *error = sourceName + ":" + std::to_string(lineNo) + ": " + what;
        return std::nullopt;
    };
    // The test of `lineNo` lets an empty text through once; it then breaks out below and gives a
    // valid script without commands.
    while (!text.empty() || lineNo == 0) {
        ++lineNo;
        size_t nl = text.find('\n');
        std::string_view raw = text.substr(0, nl);
        // Takes the newline away with the line. The last line may lack one, in which case all that
        // is left is consumed.
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        std::string_view line = Trim(StripComment(raw));
        if (line.empty()) {
            if (text.empty()) break;
            continue;
        }
        if (line.find('\0') != std::string_view::npos) return fail("the line holds a NUL byte");

        InputScriptCommand c;
        c.line = lineNo;
        std::string_view rest = line;
        std::string_view timeWord = NextWord(rest);
        auto t = Number(timeWord);
        if (!t)
            return fail("'" + std::string(timeWord) +
                        "' is not a time in seconds (each line starts with one)");
        if (*t < 0) return fail("the time " + std::string(timeWord) + " is negative");
        c.time = *t;
        std::string_view cmd = NextWord(rest);
        if (cmd.empty()) return fail("a command must follow the time");

        // Takes the next word as a name, so names of keys and buttons cannot hold spaces; those of
        // axes and click paths are read differently below.
        auto needName = [&]() -> std::optional<std::string> {
            std::string_view n = NextWord(rest);
            if (n.empty()) return std::nullopt;
            return std::string(n);
        };
        const std::string command(cmd);
        if (command == "hold" || command == "hold-button") {
            const bool button = command == "hold-button";
            auto n = needName();
            if (!n)
                return fail("'" + command + "' needs a " + (button ? "button" : "key") + " and a duration");
            if (!button && !IsKeyName(*n))
                return fail(
                    "unknown key '" + *n +
                    "' (keys: A-Z, 0-9, Space, Escape, Return, LeftShift, Up, Down, Left, Right, F1-F12)");
            std::string_view dWord = NextWord(rest);
            if (dWord.empty()) return fail("'" + command + " " + *n + "' needs a duration in seconds");
            auto d = Number(dWord);
            if (!d || *d <= 0)
                return fail("the duration '" + std::string(dWord) + "' is not a number of seconds above 0");
            c.kind = button ? InputScriptCommand::Kind::HoldButton : InputScriptCommand::Kind::Hold;
            c.name = *n;
            c.duration = *d;
        } else if (command == "tap" || command == "press") {
            const bool button = command == "press";
            auto n = needName();
            if (!n) return fail("'" + command + "' needs a " + (button ? "button" : "key"));
            if (!button && !IsKeyName(*n))
                return fail(
                    "unknown key '" + *n +
                    "' (keys: A-Z, 0-9, Space, Escape, Return, LeftShift, Up, Down, Left, Right, F1-F12)");
            c.kind = button ? InputScriptCommand::Kind::Press : InputScriptCommand::Kind::Tap;
            c.name = *n;
        } else if (command == "axis") {
            // The value is the last word; the name is all before it, so "Mouse X" needs no quotes.
            if (rest.empty()) return fail("'axis' needs an axis name and a value");
            // The line is already trimmed, so the last space stands before the value: "Mouse X
            // 2.5" splits into "Mouse X" and "2.5". Extra spaces between the two are trimmed off
            // the name.
            size_t cut = rest.find_last_of(" \t");
            if (cut == std::string_view::npos) return fail("'axis " + std::string(rest) + "' needs a value");
            std::string_view vWord = rest.substr(cut + 1);
            auto n = std::optional<std::string>(Trim(rest.substr(0, cut)));
            if (n->empty()) return fail("'axis' needs an axis name before the value");
            // The name and value were cut out of `rest` without consuming it, so it is emptied
            // here to pass the check for leftover words.
            rest = {};
            auto v = Number(vWord);
            if (!v) return fail("the axis value '" + std::string(vWord) + "' is not a number");
            // An axis holds a float: a larger value would not convert to one.
            if (std::fabs(*v) > std::numeric_limits<float>::max())
                return fail("the axis value '" + std::string(vWord) + "' is beyond the range of an axis");
            c.kind = InputScriptCommand::Kind::Axis;
            c.name = *n;
            c.value = static_cast<float>(*v);
        } else if (command == "click") {
            if (rest.empty()) return fail("'click' needs an object path (for example Canvas/MainMenu/Play)");
            c.kind = InputScriptCommand::Kind::Click;
            // Takes the whole remainder, so object names in the path may contain spaces.
            c.name = std::string(rest);
            rest = {};
        } else if (command == "quit") {
            c.kind = InputScriptCommand::Kind::Quit;
            std::string_view codeWord = NextWord(rest);
            if (!codeWord.empty()) {
                auto code = Number(codeWord);
                // The number is read as a double, so "2.0" passes as 2 while "2.5" is refused. The
                // range test also keeps the cast to int below in bounds.
                if (!code || *code != std::floor(*code) || *code < 0 || *code > 255)
                    return fail("the exit code '" + std::string(codeWord) +
                                "' is not a whole number from 0 to 255");
                c.exitCode = static_cast<int>(*code);
            }
        } else {
            return fail("unknown command '" + command +
                        "' (commands: hold, tap, axis, press, hold-button, click, quit)");
        }
        // Catches words a command did not use: "1 tap E 2" fails with the unexpected '2' instead
        // of ignoring it.
        if (!rest.empty()) return fail("unexpected '" + std::string(rest) + "' after the command");
        script.commands_.push_back(std::move(c));
        if (text.empty()) break;
    }
    // The player stops at the first command that is not yet due, so a later line with an earlier
    // time must be moved forward. The stable sort keeps lines of equal time in the order of the
    // file.
    std::stable_sort(
        script.commands_.begin(), script.commands_.end(),
        [](const InputScriptCommand& a, const InputScriptCommand& b) { return a.time < b.time; });
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string* error) {
    std::string why;
    auto text = Files::ReadAll(path, 1u << 20, &why);
    if (!text) {
        if (error) *error = "cannot read the input script: " + why;
        return std::nullopt;
    }
    return Parse(*text, path, error);
}

double InputScript::endTime() const {
    // The last command need not decide the end: "1 hold W 2" with "2.5 tap E" gives 3. An empty
    // script gives 0.
    double end = 0;
    for (const auto& c : commands_) {
        double t = c.time;
        if (c.kind == InputScriptCommand::Kind::Hold || c.kind == InputScriptCommand::Kind::HoldButton)
            t += c.duration;
        end = std::max(end, t);
    }
    return end;
}

// --- playing -------------------------------------------------------------------------------

InputScriptPlayer::InputScriptPlayer(InputScript script) : script_(std::move(script)) {}

// A hold counts as ended only when a Feed has removed it, and that same Feed also releases its key
// or button through Drive.
bool InputScriptPlayer::finished() const {
    return next_ >= script_.commands().size() && holds_.empty();
}

// Looks at the keys of this player's holds alone, not at what other sources hold in the input
// model.
bool InputScriptPlayer::Held(const char* key) const {
    return std::find(heldKeys_.begin(), heldKeys_.end(), key) != heldKeys_.end();
}

void InputScriptPlayer::Apply(const InputScriptCommand& c, Input& input) {
    using Kind = InputScriptCommand::Kind;
    switch (c.kind) {
        case Kind::Hold:
        case Kind::HoldButton: {
            // The key or button is not set here: the hold is only noted, and Drive at the end of
            // the same Feed presses it.
            const bool button = c.kind == Kind::HoldButton;
            // Measured from the command's own time, so a late frame does not stretch the hold.
            holds_.push_back({c.name, c.time + c.duration, button});
            if (!button && c.name == "Escape") PressEscapeShortcut();
            break;
        }
        case Kind::Tap:
            // Needs no entry in the list of holds, because the input model ends a tap by itself at
            // the start of the next frame.
            input.TapKey(c.name);
            // As in the window: a key that is also an on-screen key is pressed there too, so the
            // physics step that reads it sees the press once even when this frame runs no step.
            if (c.name == "E" || c.name == "O" || c.name == "L" || c.name == "Escape")
                TouchInput::Get().PressKey(c.name, 0);
            if (c.name == "Escape") PressEscapeShortcut();
            break;
        case Kind::Press:
            input.TapButton(c.name);
            break;
        case Kind::Axis:
            // These two are only stored, since Drive has to weigh them against the held keys.
            // Other axes have no keys in this player and go straight to the input model.
            if (c.name == "Horizontal")
                axisH_ = c.value;
            else if (c.name == "Vertical")
                axisV_ = c.value;
            else
                input.SetAxis(c.name, c.value);
            break;
        case Kind::Click:
            // A missed click does not stop the script: it is counted, logged with its script line,
            // and the next command follows.
            if (!Ui::ClickPath(c.name)) {
                ++missedClicks_;
                Log::Warning(script_.sourceName() + ":" + std::to_string(c.line) + ": the click on '" +
                             c.name + "' reached no button (missing, inactive or not interactable)");
            }
            break;
        case Kind::Quit:
            Application::Quit(c.exitCode);
            break;
    }
}

void InputScriptPlayer::Drive(Input& input) {
    // Keys and buttons held by running holds; release what this player held before and no longer.
    std::vector<std::string>& keys = keysNow_;
    std::vector<std::string>& buttons = buttonsNow_;
    keys.clear();
    buttons.clear();
    // The lists are rebuilt from the running holds each frame, and a name may occur twice. With W
    // held from 0 to 2 and again from 1 to 3, it stays in the list until 3, so the end of the
    // first hold does not release it.
    for (const Hold& h : holds_) (h.button ? buttons : keys).push_back(h.name);
    // The held lists still describe the last frame at this point, so a name in them but not in the
    // new lists is one to release. This has to happen before the swap.
    for (const std::string& k : heldKeys_)
        if (std::find(keys.begin(), keys.end(), k) == keys.end()) input.SetKey(k, false);
    for (const std::string& b : heldButtons_)
        if (std::find(buttons.begin(), buttons.end(), b) == buttons.end()) input.SetButton(b, false);
    for (const std::string& k : keys) input.SetKey(k, true);
    for (const std::string& b : buttons) input.SetButton(b, true);
    // From here on Held answers for this frame, as the axes and buttons below need. The old lists
    // become the scratch space that the next call clears.
    heldKeys_.swap(keys);
    heldButtons_.swap(buttons);

    // The keys' axes and buttons, as the window derives them.
    auto held = [&](const char* k) { return Held(k) ? 1.0f : 0.0f; };
    float h = held("D") + held("Right") - held("A") - held("Left");
    float v = held("W") + held("Up") - held("S") - held("Down");
    // Tracked apart from the sum because opposite keys cancel: with D and A both held the axis is
    // 0, and the value of an axis line must not take its place.
    const bool hKeys = Held("D") || Held("Right") || Held("A") || Held("Left");
    const bool vKeys = Held("W") || Held("Up") || Held("S") || Held("Down");
    if (!hKeys) h = axisH_;
    if (!vKeys) v = axisV_;
    // Only speak when there is something to say or to take back, so other sources can feed too.
    if (h != 0 || lastH_ != 0) input.SetAxis("Horizontal", h);
    if (v != 0 || lastV_ != 0) input.SetAxis("Vertical", v);
    // Remembering the value sent makes the return to zero go out once: after 0.7 the next 0 is
    // written, and further zeros are not, so another source can set the axis.
    lastH_ = h;
    lastV_ = v;
    // `fed` records that the key pressed the button, so a button this player did not press is not
    // released. If Space ends while a "hold-button Jump" still runs, Jump stays held and the loop
    // over the held buttons releases it later. If the button's hold ends first, that loop releases
    // it and this call presses it again before the frame is settled, so no release is seen.
    auto derived = [&](const char* key, const char* button, bool& fed) {
        if (Held(key)) {
            input.SetButton(button, true);
            fed = true;
        } else if (fed) {
            fed = false;
            if (std::find(heldButtons_.begin(), heldButtons_.end(), button) == heldButtons_.end())
                input.SetButton(button, false);
        }
    };
    derived("Space", "Jump", jumpFed_);
    derived("LeftShift", "Fire3", runFed_);
}

// With the clock at 0.52 and a frame of 0.02 the frame began at 0.50, so a command at 0.5 takes
// effect now and one at 0.51 in the next frame.
void InputScriptPlayer::Feed(Input& input, const TimeState& time) {
    // The time at which this frame began (the clock has already moved to its end).
    const double frameStart = time.unscaledTime - time.unscaledDeltaTime;
    // Old holds go before new commands are applied, so a hold started in this Feed lasts at least
    // this frame, however short it is. When one hold of W ends at 1 and another starts at 1, both
    // happen before Drive looks, and the key stays down without a gap.
    std::erase_if(holds_, [&](const Hold& h) { return h.until <= frameStart + kEpsilon; });
    const auto& commands = script_.commands();
    // A long frame can make several commands due at once; they are applied together, in order. The
    // index only moves forward, so a command is applied once.
    while (next_ < commands.size() && commands[next_].time <= frameStart + kEpsilon) {
        const InputScriptCommand& c = commands[next_++];
        Apply(c, input);
    }
    // Runs even when no command was due, because a hold may have just ended and its key must then
    // be released.
    Drive(input);
}

}  // namespace br
