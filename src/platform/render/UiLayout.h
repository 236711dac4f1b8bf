#pragma once
// The UI model laid out on the window, and the pointer's way into it. GL-free: the front end
// draws the frame that BuildUiFrame returns and hands the pointer to a UiPointer.
//
// UI units are pixels of a screen 720 pixels high: the window scales the whole UI (texts
// included) by its height / 720, and anchors stretch it across the width. Offsets and positions
// are measured with y up from the lower-left corner, as in the rectangle transforms.
//
// A canvas root's rectangle transform places it on the screen (Stretch() for all of it); a root
// without one covers the screen.
//
// What draws: the canvases of the active scene and of the persistent one, by sort order (higher on
// top; the active scene first at equal orders), each object's image, then its text, then its
// children in sibling order. Inactive objects and disabled components draw nothing; a canvas
// group's alpha fades everything under it.
//
// What takes the pointer: images that are raycast targets, and buttons, toggles and on-screen
// sticks (with or without an image), unless a canvas group above them does not block raycasts or
// has faded them out. The topmost one under the pointer wins and the pointer goes to the nearest
// button, toggle or stick on its object or above it; a target without one (a dialog's backdrop)
// just swallows the pointer, as does the screen fader's cover (drawn over everything) while it
// shows. A click is a press and a release over the same button (on-screen keys
// of the touch-input package sit on buttons and tap on the click). A stick follows the pointer
// from the press until the release.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/render/RichText.h"
#include "platform/ui/Ui.h"

namespace br {

class OnScreenStick;

inline constexpr float kUiReferenceHeight = 720.0f;

// A rectangle in window pixels, y down from the top-left corner.
struct UiRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    bool empty() const { return !(x1 > x0 && y1 > y0); }
    bool Contains(float x, float y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

enum class UiDrawKind {
    Image,       // a filled rectangle, textured when `texture` is set, cut to `fillAmount` from the left
    Text,        // `runs`, `fontPixels` high, aligned in `rect`, wrapped at its width
    ButtonFace,  // a button without an image of its own: the default face
    ToggleBox,   // a toggle's box at the left of its rectangle, ticked when `checked`
};

struct UiDrawItem {
    UiDrawKind kind = UiDrawKind::Image;
    UiRect rect;
    Color color;  // tint, with the canvas groups' alpha applied
    std::shared_ptr<const Texture> texture;
    float fillAmount = 1;
    std::vector<TextRun> runs;
    float fontPixels = 0;
    Text::Align align = Text::Align::Center;
    bool checked = false;
    const GameObject* object = nullptr;
};

struct UiHitTarget {
    UiRect rect;
    Ref<GameObject> object;   // the element under the pointer (missing for the fader's cover)
    Ref<GameObject> handler;  // the object whose button, toggle or stick gets it; missing: swallowed
    bool cover = false;       // the fader's cover
};

struct UiFrame {
    float width = 0, height = 0;
    float scale = 1;                   // window pixels per UI unit
    std::vector<UiDrawItem> items;     // in drawing order
    std::vector<UiHitTarget> targets;  // in drawing order: the last one is on top
    // The topmost target under a point; null when the point is over the world.
    const UiHitTarget* HitTest(float x, float y) const;
    // Whether the middle of the window shows UI that takes the pointer (a panel, a dialog, the
    // fader's cover) rather than the world or an on-screen stick: the window frees a locked
    // pointer then, so the player can click.
    bool CoversCentre() const;
};

// The pointer's effect on how buttons look: hovered and pressed buttons are tinted.
struct UiPointerLook {
    const GameObject* hovered = nullptr;
    const GameObject* pressed = nullptr;
};

// Lays out the UI of the engine's loaded scenes on a window `width` x `height` pixels.
UiFrame BuildUiFrame(Engine& engine, float width, float height, UiPointerLook look = {});

// Marks a button that the window presses for the player when Escape is pressed and, if asked,
// when the window loses its focus: a mission's pause button, a dialog's cancel button. It is
// pressed only while a click could reach it: clickable, and not covered at its centre by
// anything else (a dialog over it). Nothing happens headless unless a test asks.
class ShortcutButton : public Component {
public:
    bool onEscape = true;
    bool onFocusLost = false;
};

enum class ShortcutEvent { Escape, FocusLost };

// Presses the topmost shortcut button of the frame for the event; returns whether one was pressed.
bool PressShortcut(const UiFrame& frame, ShortcutEvent event);

// Routes one pointer (mouse, or the first finger) into the UI frame by frame.
class UiPointer {
public:
    // The pointer is at `pos` (window pixels; none when it is outside the window or locked) with
    // its main button held or not. Clicks reach Button::Click / Toggle::Click; sticks are dragged.
    void Update(const UiFrame& frame, std::optional<Vector2> pos, bool down);
    // Lets go of whatever is held (focus lost, window closed).
    void Release();
    UiPointerLook look() const;
    // Whether the pointer is over a UI element that takes it (the world should not see it).
    bool overUi() const { return overUi_; }
    int clicksDelivered() const { return clicks_; }

private:
    Ref<GameObject> hovered_, pressed_;
    Ref<OnScreenStick> dragging_;
    UiRect dragRect_;
    bool wasDown_ = false;
    bool overUi_ = false;
    int clicks_ = 0;
};

}  // namespace br
