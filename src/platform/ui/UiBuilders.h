#pragma once
// Building UI in the retained UI model: placement by anchors and corner offsets, a canvas, panels,
// texts, buttons bound to a callback, a bar, and bindings of buttons to a component's operations
// through a weak handle. The game's scenes and the packages' own panels are made with these.
//
// UI units are pixels of a screen 720 high (see platform/render/UiLayout.h); a UiPlace puts an
// element in its parent's rectangle by anchors and corner offsets. Object names make the click
// paths ("Canvas/MainMenu/Play"): a button's object carries its name, its label is the child
// "Label". Each element is made in the scene of its parent.
#include <functional>
#include <string>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/Ui.h"

namespace br {

class GameObject;
class Scene;
class Transform;

// --- placement ---------------------------------------------------------------------------------

struct UiPlace {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 offsetMin{};
    Vector2 offsetMax{};

    // The whole parent, less `margin` on each side.
    static UiPlace Fill(float margin = 0);
    // A box of `size` centred on the point `anchor` of the parent (fractions: {0.5, 0.5} is the
    // centre, {1, 1} the upper-right corner), moved by `offset` pixels (y up).
    static UiPlace Box(Vector2 anchor, Vector2 size, Vector2 offset = {});
    // The full width of the parent less `margin` on each side, `height` high, centred at the
    // height `anchorY` (fraction) moved by `offsetY` pixels.
    static UiPlace Row(float anchorY, float height, float offsetY = 0, float margin = 0);
};

// Puts `obj` at `place`, adding its rectangle transform if it has none. The corners are placed
// around the transform's pivot as it stands, so a pivot set beforehand is kept.
RectTransform* Place(GameObject& obj, const UiPlace& place);

// --- look ----------------------------------------------------------------------------------------

namespace palette {
inline constexpr Color kBackdrop{0.05f, 0.07f, 0.10f, 0.72f};  // dims what is behind a screen
inline constexpr Color kPanel{0.10f, 0.13f, 0.18f, 0.94f};
inline constexpr Color kButton{0.20f, 0.42f, 0.70f, 1};
inline constexpr Color kAccept{0.22f, 0.58f, 0.32f, 1};
inline constexpr Color kRefuse{0.62f, 0.30f, 0.22f, 1};
inline constexpr Color kQuiet{0.32f, 0.35f, 0.40f, 1};
inline constexpr Color kTitle{1.00f, 0.86f, 0.35f, 1};
inline constexpr Color kText{0.92f, 0.94f, 0.96f, 1};
}  // namespace palette

// --- UI pieces -------------------------------------------------------------------------------

// A root object with a Canvas (higher sort orders draw on top) covering the screen.
GameObject* MakeCanvas(Scene& scene, const std::string& name = "Canvas", int sortingOrder = 0);
// A panel: an object with a rectangle and an image of `color` (which takes the pointer, so a
// panel over other controls shields them). Shown and hidden by its active flag.
GameObject* MakePanel(Transform& parent, const std::string& name, const UiPlace& place,
                      Color color = palette::kPanel);
// A screen that covers the whole parent with a dim backdrop (swallowing the pointer) and shows a
// framed box of `boxSize` in the middle; its children go straight under the returned object, and
// the frame is its first child "Frame".
GameObject* MakeScreen(Transform& parent, const std::string& name, Vector2 boxSize);
Text* MakeText(Transform& parent, const std::string& name, const std::string& text, const UiPlace& place,
               float fontSize = 28, Color color = palette::kText, Text::Align align = Text::Align::Center);
// A button with a face of `color` and the label text as child "Label" filling it; `onClick` is
// its listener.
Button* MakeButton(Transform& parent, const std::string& name, const std::string& label, const UiPlace& place,
                   std::function<void()> onClick, Color color = palette::kButton, float fontSize = 28,
                   Color labelColor = palette::kText);
// A bar: a background image `name` with the child "Fill", whose fill amount shows the value.
// Returns the fill image.
Image* MakeBar(Transform& parent, const std::string& name, const UiPlace& place, Color back, Color fill,
               float fillAmount = 0);

// --- bindings --------------------------------------------------------------------------------

// A listener that calls `op` on the component while it exists (a weak handle, never dangling).
template <class T>
std::function<void()> Call(T* component, void (T::*op)()) {
    Ref<T> ref(component);
    return [ref, op] {
        if (T* c = ref.get()) (c->*op)();
    };
}
template <class T, class Arg>
std::function<void()> Call(T* component, void (T::*op)(Arg), Arg arg) {
    Ref<T> ref(component);
    return [ref, op, arg] {
        if (T* c = ref.get()) (c->*op)(arg);
    };
}

}  // namespace br
