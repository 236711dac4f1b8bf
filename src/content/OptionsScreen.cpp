/*
 * Builds the options panel and turns its clicks into changes of the shared PlayerOptions, which
 * hold the values; the component keeps only its texts and the rebind in progress. Step, Flip,
 * NextQuality and ResetKeys edit the options and pass them through Store. None of them touches a
 * label, because OnFrame rewrites the texts from the options. A key change spans frames:
 * StartRebind names the action and a later OnFrame takes the key. AddOptionsScreen lays out the
 * rows, wires the buttons and swaps the panel with the screen that opens it.
 */
#include "content/OptionsScreen.h"

#include <cmath>
#include <cstdio>
#include <functional>

#include "content/MissionControls.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/io/PlayerOptions.h"
#include "platform/render/UiLayout.h"
#include "platform/ui/CoversPlay.h"
#include "platform/ui/UiBuilders.h"

namespace br::content {
namespace {

// Rounds to the nearest whole percent, since a plain cast would cut a float just under a whole
// number down by one.
std::string PercentText(float v) {
    return std::to_string(static_cast<int>(std::lround(v * 100.0f))) + "%";
}
std::string OnOff(bool on) {
    return on ? "On" : "Off";
}
// An unset or lost label is skipped, so OnFrame can refresh the whole list without checking each
// one.
void SetText(const Ref<Text>& t, const std::string& s) {
    if (Text* text = t.get()) text->text = s;
}

// The level shown: the player's choice, else what the renderer stored, else its own choice.
std::string QualityText(const PlayerOptions& o) {
    // The letter arithmetic needs a lower-case first letter: "medium" gives 'M' plus "edium". The
    // empty check also guards the read of the first character.
    if (!o.quality.empty())
        return std::string(1, static_cast<char>(o.quality[0] - 'a' + 'A')) + o.quality.substr(1);
    return "Automatic";
}

}  // namespace

// Clamp comes before Save, so Step can go past a limit by a notch and leave the limits to this one
// place.
void OptionsScreen::Store() {
    PlayerOptions& o = PlayerOptions::Get();
    o.Clamp();
    (void)o.Save();  // logged when it cannot be kept; the change still holds for this run
}

// Rounding to a tenth keeps float error from building up over many clicks and pulls odd values
// onto the grid: 0.72 stepped up is 0.82, which becomes 0.8. A name that matches nothing changes
// no value but still stores.
void OptionsScreen::Step(const std::string& what, int direction) {
    PlayerOptions& o = PlayerOptions::Get();
    const float d = static_cast<float>(direction);
    if (what == "master") o.masterVolume = std::round((o.masterVolume + 0.1f * d) * 10.0f) / 10.0f;
    if (what == "music") o.musicVolume = std::round((o.musicVolume + 0.1f * d) * 10.0f) / 10.0f;
    if (what == "effects") o.effectsVolume = std::round((o.effectsVolume + 0.1f * d) * 10.0f) / 10.0f;
    if (what == "sensitivity") o.lookSensitivity = std::round((o.lookSensitivity + 0.1f * d) * 10.0f) / 10.0f;
    Store();
}

// The names must match the strings passed by the switcher rows in AddOptionsScreen; another name
// flips nothing.
void OptionsScreen::Flip(const std::string& what) {
    PlayerOptions& o = PlayerOptions::Get();
    if (what == "invertY") o.invertY = !o.invertY;
    if (what == "fullScreen") o.fullScreen = !o.fullScreen;
    if (what == "touchLayout") o.touchLayout = !o.touchLayout;
    Store();
}

void OptionsScreen::NextQuality() {
    PlayerOptions& o = PlayerOptions::Get();
    // Goes low, medium, high and round to low. An empty level, shown as Automatic, also goes to
    // low, and this button never brings Automatic back.
    o.quality = o.quality == "low" ? "medium" : o.quality == "medium" ? "high" : "low";
    Store();  // the window's renderer takes the new level in its next frame
}

// Only starts the wait; nothing is stored until a key arrives. Clicking another row meanwhile
// moves the wait to that action, and the first keeps its key.
void OptionsScreen::StartRebind(const std::string& action) {
    rebinding_ = action;
    skipFrame_ = true;
}

// The wait is dropped first, or the next key pressed would overwrite one of the keys just reset.
void OptionsScreen::ResetKeys() {
    rebinding_.clear();
    PlayerOptions::Get().ResetKeys();
    Store();
}

void OptionsScreen::OnFrame() {
    PlayerOptions& o = PlayerOptions::Get();
    // After StartRebind one pass goes by without reading a key; the flag is lowered below, so the
    // next pass listens.
    if (!rebinding_.empty() && !skipFrame_) {
        const std::string key = Engine::Get().input().physicalKeyDown();
        // Escape is tested before binding, so it can't be assigned here. An empty string leaves
        // the wait running.
        if (key == "Escape") {
            rebinding_.clear();
        } else if (!key.empty()) {
            // Bind needs the action's name, so the name is cleared only afterwards.
            o.Bind(rebinding_, key);
            rebinding_.clear();
            Store();
        }
    }
    skipFrame_ = false;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(o.lookSensitivity));
    SetText(master, PercentText(o.masterVolume));
    SetText(music, PercentText(o.musicVolume));
    SetText(effects, PercentText(o.effectsVolume));
    SetText(sensitivity, buf);
    SetText(invertY, OnOff(o.invertY));
    SetText(fullScreen, OnOff(o.fullScreen));
    SetText(quality, QualityText(o));
    SetText(touchLayout, OnOff(o.touchLayout));
    // Runs after the key has been taken, so the new key replaces the prompt in the same frame.
    for (const KeyRow& k : keys)
        SetText(k.label, k.action == rebinding_ ? "Press a key"
                                                : mission::ControlsLayout::KeyLabel(o.KeyFor(k.action)));
}

GameObject* AddOptionsScreen(Transform& root, GameObject& from, Vector2 buttonAt) {
    constexpr Vector2 kBox{940, 540};  // below the menu's banner
    GameObject* screen = MakeScreen(root, "Options", kBox);
    auto* options = screen->AddComponent<OptionsScreen>();
    screen->AddComponent<CoversPlay>();  // opened from the pause screen, it holds play too
    Transform& t = screen->transform();
    MakeText(t, "Title", "Options", UiPlace::Box({0.5f, 0.5f}, {600, 56}, {0, 232}), 40, palette::kTitle);
    // Button callbacks hold this Ref and look the component up on each click, doing nothing once
    // it is gone.
    Ref<OptionsScreen> self(options);
    auto on = [self](auto fn) {
        return [self, fn] {
            if (OptionsScreen* s = self.get()) fn(*s);
        };
    };

    // Left: sound, look and display, one row each.
    const float left = -235;
    // Eight rows, 50 apart, run from 170 down to -180. The last one ends at -202, just above the
    // Close button's top at -210.
    float y = 170;
    auto label = [&](const std::string& name, const std::string& text, float x, float rowY) {
        MakeText(t, name + "Label", text, UiPlace::Box({0.5f, 0.5f}, {230, 44}, {x, rowY}), 24,
                 palette::kText, Text::Align::Left);
    };
    // `value` is the component's own field, filled here and left blank until OnFrame writes it.
    // The click handlers copy `what` because they outlive this call, while the layout lambdas
    // capture by reference and run only during the build.
    auto stepper = [&](const std::string& what, const std::string& text, Ref<Text>& value) {
        label(what, text, left - 95, y);
        MakeButton(t, what + "Down", "-", UiPlace::Box({0.5f, 0.5f}, {48, 44}, {left + 60, y}),
                   on([what](OptionsScreen& s) { s.Step(what, -1); }), palette::kQuiet);
        value = MakeText(t, what + "Value", "", UiPlace::Box({0.5f, 0.5f}, {90, 44}, {left + 130, y}), 24);
        MakeButton(t, what + "Up", "+", UiPlace::Box({0.5f, 0.5f}, {48, 44}, {left + 200, y}),
                   on([what](OptionsScreen& s) { s.Step(what, 1); }), palette::kQuiet);
        y -= 50;
    };
    // The value is shown on the button itself, so its text is found through the button's child,
    // which must be named "Label".
    auto switcher = [&](const std::string& what, const std::string& text, Ref<Text>& value,
                        std::function<void(OptionsScreen&)> fn) {
        label(what, text, left - 95, y);
        Button* b = MakeButton(t, what, "", UiPlace::Box({0.5f, 0.5f}, {188, 44}, {left + 130, y}), on(fn),
                               palette::kButton, 24);
        value = b->gameObject().transform().Find("Label")->gameObject().GetComponent<Text>();
        y -= 50;
    };
    stepper("master", "Master volume", options->master);
    stepper("music", "Music volume", options->music);
    stepper("effects", "Effects volume", options->effects);
    stepper("sensitivity", "Mouse sensitivity", options->sensitivity);
    switcher("invertY", "Invert Y", options->invertY, [](OptionsScreen& s) { s.Flip("invertY"); });
    switcher("fullScreen", "Full screen", options->fullScreen,
             [](OptionsScreen& s) { s.Flip("fullScreen"); });
    switcher("quality", "Graphics", options->quality, [](OptionsScreen& s) { s.NextQuality(); });
    switcher("touchLayout", "Touch layout", options->touchLayout,
             [](OptionsScreen& s) { s.Flip("touchLayout"); });

    // Right: the key of each action; click, then press the new key.
    const float right = 235;
    // Rows are 44 apart and the Reset button's top is at -210, so nine fit: the ninth is centred
    // at -182 and a tenth, at -226, would overlap it.
    float ky = 170;
    for (const KeyAction& a : kKeyActions) {
        const std::string action = a.action;
        label(action, a.label, right - 95, ky);
        Button* b = MakeButton(
            t, std::string("Key_") + a.action, "", UiPlace::Box({0.5f, 0.5f}, {150, 42}, {right + 150, ky}),
            on([action](OptionsScreen& s) { s.StartRebind(action); }), palette::kButton, 22);
        // Keeps the action beside its label so that OnFrame can show either its key or the prompt.
        options->keys.push_back(
            {action, b->gameObject().transform().Find("Label")->gameObject().GetComponent<Text>()});
        ky -= 44;
    }

    MakeButton(t, "ResetKeys", "Reset keys", UiPlace::Box({0.5f, 0.5f}, {220, 48}, {right, -234}),
               on([](OptionsScreen& s) { s.ResetKeys(); }), palette::kRefuse, 24);
    // The options take the settings screen's place while they are open.
    Ref<GameObject> shown(screen);
    Ref<GameObject> settings(&from);
    // Makes a click handler that sets the two screens to opposite states: true opens the options
    // and hides `from`, false does the reverse.
    auto swap = [shown, settings](bool open) {
        return [shown, settings, open] {
            if (GameObject* g = shown.get()) g->SetActive(open);
            if (GameObject* g = settings.get()) g->SetActive(!open);
        };
    };
    Button* close = MakeButton(t, "Close", "Close", UiPlace::Box({0.5f, 0.5f}, {220, 48}, {left, -234}),
                               swap(false), palette::kQuiet, 24);
    close->gameObject().AddComponent<ShortcutButton>();  // Escape goes back
    screen->SetActive(false);

    // This button sits on `from`, so it disappears with that screen while the options are open.
    MakeButton(from.transform(), "Options", "Options", UiPlace::Box({0.5f, 0.5f}, {240, 56}, buttonAt),
               swap(true));
    return screen;
}

}  // namespace br::content
