/*
 * Picks the control scheme from the touch setting and the device used last, then fades the
 * on-screen keys and rewrites the help texts and hints to match. AddControlsLayout needs the built
 * UI: it finds the controls by name and hands them to one ControlsLayout on the main canvas. From
 * then on Apply runs at the start and on each frame, and returns early while the device, bindings
 * and touch setting are unchanged. The wording comes from static functions of the device and
 * options, so the tutorial and the key help cannot disagree.
 */
#include "content/MissionControls.h"

#include "content/MissionUi.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/io/PlayerOptions.h"
#include "platform/ui/Ui.h"

namespace br::content::mission {
namespace {

// Fixed wording: the keys named here are on-screen ones, so the player's key bindings play no part
// in it.
const char* kTouchControls =
    "Walk with the stick on the left and look around with the right half of the screen.\n"
    "Walk up to the car and press E to get in; drive with the stick and press E again to get out.\n"
    "Point at things and press Grab to pick them up; sell them at the shop.";

const char* kGamepadControls =
    "Walk with the left stick and look around with the right stick; hold LB to run, A jumps.\n"
    "Walk up to the car and press Y to get in; drive with the left stick and press Y again to get out.\n"
    "Look at things and press X to pick them up; press RB at the shop to sell them. Start pauses.";

const char* kMissionGoal = "Reach each glowing marker before the time runs out.";

}  // namespace

// The setting outranks the last device: with it on, pressing a key or a gamepad button does not
// take the touch controls away. With it off, the answer can change in the middle of play.
InputDevice ControlsLayout::Device() {
    if (PlayerOptions::Get().touchLayout) return InputDevice::Touch;
    return Engine::Get().input().lastDevice();
}

std::string ControlsLayout::KeyLabel(const std::string& key) {
    if (key == "LeftShift") return "Shift";
    return key;
}

// Only the keyboard text is put together from the bindings; the other two return before `o` is
// read. Each action's key goes through KeyLabel, so running bound to "LeftShift" reads "hold Shift
// to run".
std::string ControlsLayout::ControlsText(InputDevice device, const PlayerOptions& o) {
    if (device == InputDevice::Touch) return kTouchControls;
    if (device == InputDevice::Gamepad) return kGamepadControls;
    auto k = [&](const char* action) { return KeyLabel(o.KeyFor(action)); };
    const std::string walk = k("forward") + " " + k("left") + " " + k("back") + " " + k("right");
    return "Walk with " + walk + " and look around with the mouse; hold " + k("run") + " to run, " +
           k("jump") + " jumps.\n" + "Walk up to the car and press " + k("vehicle") +
           " to get in; drive with " + walk + " and press " + k("vehicle") + " again to get out.\n" +
           "Look at things and press " + k("grab") + " to pick them up; press " + k("sell") +
           " at the shop to sell them. Escape pauses.";
}

std::string ControlsLayout::TutorialText(InputDevice device, const PlayerOptions& o) {
    return ControlsText(device, o) + "\n" + kMissionGoal;
}

void ControlsLayout::AddControlsHelp(Text& text) {
    controlsHelp_.emplace_back(&text);
    shown_.reset();  // filled in now rather than at the next change of device or keys
    Apply();
}

// Shown is stored before the objects are updated, so something added to the public lists later
// stays as it was until the next change. AddControlsHelp gets round this by clearing shown_ first.
// Objects that are gone are skipped.
void ControlsLayout::Apply() {
    const PlayerOptions& o = PlayerOptions::Get();
    const InputDevice device = Device();
    if (shown_ && shown_->device == device && shown_->keys == o.keys && shown_->touchLayout == o.touchLayout)
        return;
    shown_ = Shown{device, o.keys, o.touchLayout};
    const bool touch = device == InputDevice::Touch;
    // Faded out and out of the pointer's way rather than switched off: an input script or a
    // driver that taps an on-screen key by its path still finds it.
    for (const Ref<GameObject>& g : touchOnly) {
        GameObject* obj = g.get();
        if (!obj) continue;
        auto* group = obj->GetComponent<CanvasGroup>();
        if (!group) group = obj->AddComponent<CanvasGroup>();
        group->alpha = touch ? 1.0f : 0.0f;  // the pointer passes through what is not drawn
    }
    if (Text* t = tutorialText.get()) t->text = TutorialText(device, o);
    for (const Ref<Text>& help : controlsHelp_)
        if (Text* t = help.get()) t->text = ControlsText(device, o);
    // Touch and gamepad get the bare label, the keyboard gets the key in front: an action bound to
    // "LeftShift" with the label "Grab" reads "Shift: Grab".
    for (const Hint& h : hints) {
        Text* label = h.label.get();
        if (!label) continue;
        if (touch || device == InputDevice::Gamepad)
            label->text = h.touchLabel;
        else
            label->text = KeyLabel(o.KeyFor(h.action)) + ": " + h.touchLabel;
    }
}

// Without all three canvases no layout is added. Any other missing child is passed over, so a
// renamed object silently drops out of the layout: the names here must match those the UI was
// built with.
void AddControlsLayout(MissionUi& ui) {
    if (!ui.canvas || !ui.playerCanvas || !ui.vehicleCanvas) return;
    auto* layout = ui.canvas->AddComponent<ControlsLayout>();
    auto child = [](GameObject* parent, const char* name) -> GameObject* {
        Transform* t = parent ? parent->transform().Find(name) : nullptr;
        return t ? &t->gameObject() : nullptr;
    };
    // "E" appears in both lists because each canvas has its own key of that name.
    for (const char* name : {"LookPad", "MoveStick", "Jump", "Run", "E"})
        if (GameObject* g = child(ui.playerCanvas, name)) layout->touchOnly.emplace_back(g);
    for (const char* name : {"DriveStick", "Brake", "E"})
        if (GameObject* g = child(ui.vehicleCanvas, name)) layout->touchOnly.emplace_back(g);
    // The look pad takes the finger over half the screen but must not veil it.
    if (GameObject* pad = child(ui.playerCanvas, "LookPad"))
        if (auto* img = pad->GetComponent<Image>()) img->color = Color::clear();
    if (GameObject* text = child(ui.tutorialPanel, "Text")) layout->tutorialText = text->GetComponent<Text>();
    auto hint = [&](GameObject* key, const char* action, const char* label) {
        if (GameObject* l = child(key, "Label"))
            if (auto* t = l->GetComponent<Text>()) {
                t->fontSize = 22;
                layout->hints.push_back({t, action, label});
            }
    };
    hint(ui.grabButton, "grab", "Grab");
    hint(ui.sellButton, "sell", "Sell");
}

}  // namespace br::content::mission
