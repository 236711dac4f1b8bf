#pragma once
// What the player can do here, on a plate near the bottom of the screen: one line naming the key
// of the action in reach (a vehicle to get into or out of, a pickable in view, the shop's counter),
// a crosshair while on foot, a counter of what a level asks to collect ("Crates 2/3") and a
// speedometer while driving. Each piece is a small component that reads the state it shows every
// late step, so the mission scene and the kit's challenges hook them to their own objects.
#include <functional>
#include <string>
#include <vector>

#include "content/HudText.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/KeptActive.h"
#include "platform/ui/UiBuilders.h"

namespace br {
class Getter;
class Inventory;
class Rigidbody;
class Text;
class VehicleController;
}  // namespace br

namespace br::content {

// What is in reach, as the walking controller's probe and the shop leave it.
struct Reach {
    bool onFoot = false;       // the on-foot controls are up (no panel, not driving)
    bool driving = false;      // the driving controls are up
    bool nearVehicle = false;  // the probe faces the car or the truck
    bool pickable = false;     // the probe shows the grab button
    bool atShop = false;       // the shop shows its sell button
    bool covered = false;      // a panel covers play (pause, passed, ...): nothing is in reach
};

// The prompt for what is in reach ("E — get in", "O — pick up", "L — sell", "E — get out"), empty
// when nothing is. With the touch layout the on-screen keys are named ("Tap Grab — pick up");
// `keyFor` names the key of an action ("vehicle", "grab", "sell") on a keyboard.
std::string PromptFor(const Reach& reach, bool touch,
                      const std::function<std::string(const std::string& action)>& keyFor);

class ActionPrompt : public Component {
public:
    Ref<GameObject> footControls;   // shown while on foot
    Ref<GameObject> driveControls;  // shown while driving
    Ref<GameObject> grabButton;     // shown by the probe over a pickable
    Ref<GameObject> sellButton;     // shown at the shop
    Ref<GameObject> plate;          // shown with a prompt
    Ref<Text> text;
    // Whether the touch layout is up (unset: never), and the keyboard key of an action (unset or
    // empty: E, O and L).
    std::function<bool()> touch;
    std::function<std::string(const std::string& action)> keyFor;

    void OnLateFrame() override;

private:
    Ref<Getter> getter_;
    KeptActive plateShown_;
};

// "Crates 2/3": how many of `items` are in `inventory`, of `need`; hidden while `items` is empty.
class CollectCounter : public Component {
public:
    Ref<br::Inventory> inventory;
    std::vector<Ref<GameObject>> items;
    std::string label;  // "Crates"
    int need = 0;       // 0: all of them
    Ref<GameObject> plate;
    Ref<Text> text;

    void OnLateFrame() override;
    int collected() const;

private:
    std::string shown_;  // the text for `shownLabel_`, `shownHave_` of `shownTotal_`
    std::string shownLabel_;
    int shownHave_ = 0, shownTotal_ = 0;
    bool shownKnown_ = false;
    KeptActive plateShown_;
};

// "42 km/h" of the vehicle being driven (the first whose controller is enabled); hidden otherwise.
class Speedometer : public Component {
public:
    std::vector<Ref<VehicleController>> vehicles;
    Ref<GameObject> plate;
    Ref<Text> text;

    void OnLateFrame() override;

private:
    Ref<Rigidbody> body_;  // of the vehicle shown last
    WholeReading reading_{" km/h"};
    KeptActive plateShown_;
};

// The plate's colour: dark and nearly opaque, so that HUD text on it keeps a contrast of at least
// 4.5:1 whatever the world shows behind it.
inline constexpr Color kPlate{0.04f, 0.05f, 0.07f, 0.80f};
// WCAG contrast ratio of `text` on `plate` laid over `behind` (all sRGB, the plate's alpha used).
float PlateContrast(Color text, Color plate, Color behind);

// A plate (a dark panel that keeps its text readable over any scene) with a text filling it.
Text* MakePlateText(Transform& parent, const std::string& name, const UiPlace& place, float fontSize,
                    GameObject** plate = nullptr);
// A crosshair at the screen's centre: two thin bars with a dark outline; takes no pointer.
GameObject* MakeCrosshair(Transform& parent);

}  // namespace br::content
