/*
 * Turns the state of the controls, the probe, the inventory and the vehicles into short HUD lines.
 * Each component polls its sources in the late step, works out its text, and shows or hides its
 * plate to match; nothing has to notify it. The prompt is split in two: the component gathers what
 * is in reach, and a plain function without scene access picks the words. Two builders at the end
 * make the plates and the crosshair.
 */
#include "content/InteractionHud.h"

#include <algorithm>
#include <cmath>

#include "content/HudText.h"
#include "missions/Getter.h"
#include "missions/Inventory.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/vehicles/VehicleController.h"
#include "platform/ui/CoversPlay.h"
#include "platform/ui/Ui.h"

namespace br::content {
namespace {

// A reference that is unset or whose object is gone counts as hidden, and so does an object under
// an inactive parent.
bool Shown(const Ref<GameObject>& obj) {
    const GameObject* g = obj.get();
    return g && g->activeInHierarchy();
}

// Luminance must be summed from linear light, so each sRGB channel is converted first: a straight
// line near black, a power curve above it.
float Linear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float Luminance(Color c) {
    return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}

}  // namespace

// The plate is blended over the background first, since its alpha lets some of it through. White
// text on kPlate over pure white: the blend is about (0.23, 0.24, 0.26), and the ratio comes out
// near 10.8. Taking the larger luminance on top makes the order of text and plate irrelevant, and
// the added 0.05 keeps black from dividing by zero.
float PlateContrast(Color text, Color plate, Color behind) {
    const float a = std::clamp(plate.a, 0.0f, 1.0f);
    const Color under{plate.r * a + behind.r * (1 - a), plate.g * a + behind.g * (1 - a),
                      plate.b * a + behind.b * (1 - a), 1};
    const float l1 = Luminance(text), l2 = Luminance(under);
    return (std::max(l1, l2) + 0.05f) / (std::min(l1, l2) + 0.05f);
}

std::string PromptFor(const Reach& reach, bool touch,
                      const std::function<std::string(const std::string& action)>& keyFor) {
    // Touch wins over any binding and never asks keyFor. Otherwise the bound key is used, or the
    // fallback when keyFor is unset or returns nothing: a pickable gives "Tap Grab — pick up" on
    // touch and "O — pick up" without a binding.
    auto key = [&](const char* action, const char* fallback, const char* touchKey) {
        if (touch) return std::string("Tap ") + touchKey;
        std::string k = keyFor ? keyFor(action) : std::string();
        return k.empty() ? std::string(fallback) : k;
    };
    if (reach.covered) return {};
    if (reach.driving) return key("vehicle", "E", "E") + " — get out";
    if (!reach.onFoot) return {};
    // The order decides when several things are in reach: a pickable beside a vehicle prompts for
    // the pickup, and the shop comes last.
    if (reach.pickable) return key("grab", "O", "Grab") + " — pick up";
    if (reach.nearVehicle) return key("vehicle", "E", "E") + " — get in";
    if (reach.atShop) return key("sell", "L", "Sell") + " — sell";
    return {};
}

void ActionPrompt::OnLateFrame() {
    // Read in the order the prompt weighs them, each only while the ones before it leave the
    // prompt open: driving, nothing past the driving controls matters.
    Reach r;
    // The driving controls stay up under a panel (the pause or passed screen) that takes E away.
    r.covered = CoversPlay::Shown();
    if (!r.covered) r.driving = Shown(driveControls);
    if (!r.covered && !r.driving) r.onFoot = Shown(footControls);
    if (r.onFoot) r.pickable = Shown(grabButton);
    if (r.onFoot && !r.pickable) {
        // The registered holder stays registered while it lives: asked for again only once it is gone.
        if (!getter_) getter_ = Getter::instance();
        if (const Getter* g = getter_.get()) r.nearVehicle = g->nearCar || g->nearTruck;
        // The flags skipped here stay false, which is harmless only because PromptFor weighs them
        // in this same order; change both together.
        if (!r.nearVehicle) r.atShop = Shown(sellButton);
    }
    const std::string prompt = PromptFor(r, touch && touch(), keyFor);
    SetText(text, prompt);
    // An empty prompt hides the plate as well, so no blank box is left on screen.
    plateShown_.Set(plate, !prompt.empty());
}

// Adds up, for each listed item, how often the inventory holds that very object. Items that are
// gone are skipped, since their null pointer would otherwise match every emptied inventory entry.
int CollectCounter::collected() const {
    const Inventory* inv = inventory.get();
    if (!inv || inv->items.empty()) return 0;
    int n = 0;
    for (const Ref<GameObject>& item : items)
        if (const GameObject* g = item.get())
            n +=
                static_cast<int>(std::count_if(inv->items.begin(), inv->items.end(),
                                               [g](const Ref<GameObject>& held) { return held.get() == g; }));
    return n;
}

void CollectCounter::OnLateFrame() {
    if (items.empty()) {
        plateShown_.Set(plate, false);
        return;
    }
    // Collecting more than asked is capped: with three items listed, a need of 2 and all three
    // held, the line reads 2/2.
    const int total = need > 0 ? need : static_cast<int>(items.size());
    const int have = std::min(collected(), total);
    // Worked out in a kept buffer (no allocation a frame), again only when the label or a count
    // has changed, and written only when it differs.
    if (!shownKnown_ || have != shownHave_ || total != shownTotal_ || label != shownLabel_) {
        shownLabel_ = label;
        shownHave_ = have;
        shownTotal_ = total;
        shownKnown_ = true;
        shown_.assign(label);
        shown_ += ' ';
        AppendInt(shown_, have);
        shown_ += '/';
        AppendInt(shown_, total);
    }
    SetText(text, shown_);
    plateShown_.Set(plate, true);
}

void Speedometer::OnLateFrame() {
    for (const Ref<VehicleController>& v : vehicles) {
        const VehicleController* c = v.get();
        // The first enabled controller in list order is the one shown, and the loop returns there,
        // so later vehicles are not looked at.
        if (!c || !c->isActiveAndEnabled()) continue;
        // A vehicle's first body stays its first until it goes: looked up again only then.
        if (!body_ || &body_->gameObject() != &c->gameObject())
            body_ = c->gameObject().GetComponent<Rigidbody>();
        const Rigidbody* rb = body_.get();
        // Metres per second to kilometres per hour: 10 m/s reads 36 km/h. A vehicle without a body
        // reads 0.
        const float kmh = rb ? rb->velocity().magnitude() * 3.6f : 0.0f;
        SetText(text, reading_.Of(kmh));
        plateShown_.Set(plate, true);
        return;
    }
    plateShown_.Set(plate, false);
}

// Returns the text to write to; a caller that also wants to show or hide the whole plate passes
// plateOut, which may be null.
Text* MakePlateText(Transform& parent, const std::string& name, const UiPlace& place, float fontSize,
                    GameObject** plateOut) {
    GameObject* plate = MakePanel(parent, name, place, kPlate);
    plate->GetComponent<Image>()->raycastTarget = false;
    Text* t = MakeText(plate->transform(), "Text", "", UiPlace::Fill(6), fontSize, palette::kText);
    if (plateOut) *plateOut = plate;
    return t;
}

GameObject* MakeCrosshair(Transform& parent) {
    GameObject* cross = MakePanel(parent, "Crosshair", UiPlace::Box({0.5f, 0.5f}, {22, 22}), Color::clear());
    cross->GetComponent<Image>()->raycastTarget = false;
    const Color outline{0, 0, 0, 0.6f}, bar{1, 1, 1, 0.9f};
    // The outlines are made before the bars so that the bars come later among the siblings. At 22
    // by 4 against 18 by 2 they leave a dark rim of 2 units at the ends and 1 along the sides.
    for (auto [w, h] : {std::pair{22.0f, 4.0f}, std::pair{4.0f, 22.0f}})
        MakePanel(cross->transform(), w > h ? "Outline" : "OutlineV", UiPlace::Box({0.5f, 0.5f}, {w, h}),
                  outline)
            ->GetComponent<Image>()
            ->raycastTarget = false;
    for (auto [w, h] : {std::pair{18.0f, 2.0f}, std::pair{2.0f, 18.0f}})
        MakePanel(cross->transform(), w > h ? "Bar" : "BarV", UiPlace::Box({0.5f, 0.5f}, {w, h}), bar)
            ->GetComponent<Image>()
            ->raycastTarget = false;
    return cross;
}

}  // namespace br::content
