/*
 * Turns the canvases of the two loaded scenes into flat lists of draw items and hit targets, then
 * answers pointer questions from those lists. BuildUiFrame gathers the root canvases, and
 * Walk::Visit goes down each one depth first, passing rectangle, scale mapping, fade and group
 * flags from parent to child. Both lists are filled in drawing order, so HitTest reads the targets
 * backwards to find the topmost. PressShortcut and UiPointer work on a finished frame through
 * HitTest, and UiPointer::look() returns what BuildUiFrame takes to tint buttons.
 */
#include "platform/render/UiLayout.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/packages/fader/ScreenFader.h"
#include "platform/packages/touch/OnScreenControls.h"

namespace br {
namespace {

// Maps a node's local UI coordinates (y up) to window pixels: p -> p * s + t, then y flipped.
struct Mapping {
    float sx = 1, sy = 1, tx = 0, ty = 0;
    // The pivot stays where it was. From the identity, Then(100, 50, 2, 2) gives sx = 2 and tx =
    // 100 - 200 = -100, so x = 100 still maps to 100 while x = 110 moves to 120.
    Mapping Then(float px, float py, float kx, float ky) const {
        // Scale by (kx, ky) about the pivot (px, py) in local coordinates, then this mapping.
        Mapping r;
        r.sx = sx * kx;
        r.sy = sy * ky;
        // Uses the old sx, because the pivot shift is in local units and this mapping has yet to
        // scale it.
        r.tx = tx + sx * (px - px * kx);
        r.ty = ty + sy * (py - py * ky);
        return r;
    }
};

// In UI units before any Mapping, so an object's scale never shows in these numbers.
struct LocalRect {
    float x0, y0, x1, y1;  // y up
};

// State shared by one whole build: the frame being filled, the pointer look, window pixels per UI
// unit and the window height in pixels. What varies from object to object travels in Visit's
// parameters instead.
struct Walk {
    UiFrame& frame;
    UiPointerLook look;
    float scale;
    float height;

    UiRect ToWindow(const LocalRect& r, const Mapping& m) const {
        const float ax = (r.x0 * m.sx + m.tx) * scale, bx = (r.x1 * m.sx + m.tx) * scale;
        const float ay = (r.y0 * m.sy + m.ty) * scale, by = (r.y1 * m.sy + m.ty) * scale;
        // The flip swaps top and bottom: at scale 1.5 in a window 1080 high, local y 0 to 100
        // becomes window y 930 to 1080. Min and max keep the corners ordered when a negative scale
        // mirrors the object; otherwise the rectangle would count as empty.
        return {std::min(ax, bx), height - std::max(ay, by), std::max(ax, bx), height - std::min(ay, by)};
    }

    static bool Live(const Component* c) { return c && c->enabled(); }

    // The nearest object at or above `obj` (within the canvas) with a pointer handler.
    static GameObject* HandlerOf(const GameObject& obj, const GameObject& root) {
        for (const Transform* t = &obj.transform(); t; t = t->parent()) {
            GameObject& g = t->gameObject();
            if (Live(g.GetComponent<Button>()) || Live(g.GetComponent<Toggle>()) ||
                Live(g.GetComponent<OnScreenStick>()))
                return &g;
            // The root itself is still checked before the climb stops, so a handler on the canvas
            // object counts.
            if (&g == &root) break;
        }
        return nullptr;
    }

    // Everything inherited is passed by value, so a change made for one child cannot leak to its
    // siblings. The object adds its own items and target before its children, which puts the
    // children on top.
    void Visit(GameObject& obj, const GameObject& root, LocalRect parent, Mapping map, float alpha,
               bool interactable, bool raycasts) {
        if (!obj.activeInHierarchy()) return;
        LocalRect rect = parent;
        {
            // A canvas root is placed on the screen by its own rectangle too (a banner strip);
            // without one it covers the screen.
            if (const auto* rt = obj.GetComponent<RectTransform>()) {
                const float pw = parent.x1 - parent.x0, ph = parent.y1 - parent.y0;
                const Vector2 omin = rt->offsetMin(), omax = rt->offsetMax();
                // Anchors are fractions of the parent and offsets are added in units. In a parent
                // 1280 wide, anchors 0 and 1 with offsets 10 and -10 give x from 10 to 1270.
                rect = {parent.x0 + pw * rt->anchorMin.x + omin.x, parent.y0 + ph * rt->anchorMin.y + omin.y,
                        parent.x0 + pw * rt->anchorMax.x + omax.x, parent.y0 + ph * rt->anchorMax.y + omax.y};
                const Vector3 s = obj.transform().localScale();
                if (s.x != 1 || s.y != 1) {
                    const float px = rect.x0 + (rect.x1 - rect.x0) * rt->pivot.x;
                    const float py = rect.y0 + (rect.y1 - rect.y0) * rt->pivot.y;
                    // The scale goes into the mapping and not into rect, so children are laid out
                    // in unscaled units and inherit the scale on the way to the window.
                    map = map.Then(px, py, s.x, s.y);
                }
            }
        }
        if (const auto* g = obj.GetComponent<CanvasGroup>(); Live(g)) {
            // Nested groups multiply: 0.5 inside 0.5 leaves 0.25. The two flags below can be
            // turned off by a group but not turned back on by one further down.
            alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
            interactable = interactable && g->interactable;
            raycasts = raycasts && g->blocksRaycasts;
        }
        const UiRect win = ToWindow(rect, map);

        const auto* button = obj.GetComponent<Button>();
        const auto* toggle = obj.GetComponent<Toggle>();
        const auto* stick = obj.GetComponent<OnScreenStick>();
        const bool isButton = Live(button);
        // Buttons tint their own image: pressed, hovered, or greyed when they cannot be clicked.
        Color tint = Color::white();
        if (isButton) {
            if (!button->interactable || !interactable)
                tint = {0.78f, 0.78f, 0.78f, 0.5f};
            else if (look.pressed == &obj)
                tint = {0.78f, 0.78f, 0.78f, 1};
            else if (look.hovered == &obj)
                tint = {0.96f, 0.96f, 0.96f, 1};
        }
        auto tinted = [&](Color c) {
            return Color{c.r * tint.r, c.g * tint.g, c.b * tint.b,
                         std::clamp(c.a * tint.a * alpha, 0.0f, 1.0f)};
        };

        bool target = false;
        float targetAlpha = 0;
        if (const auto* img = obj.GetComponent<Image>(); Live(img)) {
            UiDrawItem item;
            item.kind = UiDrawKind::Image;
            item.rect = win;
            item.color = tinted(img->color);
            item.texture = img->sprite.texture;
            item.fillAmount = std::clamp(img->fillAmount, 0.0f, 1.0f);
            item.object = &obj;
            // A fully transparent image is not drawn, yet the object can still become a hit target
            // below.
            if (!win.empty() && item.color.a > 0) frame.items.push_back(std::move(item));
            if (img->raycastTarget) {
                target = true;
                targetAlpha = img->color.a * alpha;
            }
        } else if (isButton) {
            UiDrawItem item;
            item.kind = UiDrawKind::ButtonFace;
            item.rect = win;
            item.color = tinted({0.85f, 0.85f, 0.88f, 1});
            item.object = &obj;
            if (!win.empty()) frame.items.push_back(std::move(item));
        }
        if (Live(toggle)) {
            UiDrawItem item;
            item.kind = UiDrawKind::ToggleBox;
            item.rect = win;
            item.color = {
                1, 1, 1,
                std::clamp(alpha * (toggle->interactable && interactable ? 1.0f : 0.5f), 0.0f, 1.0f)};
            item.checked = toggle->isOn;
            item.object = &obj;
            if (!win.empty()) frame.items.push_back(std::move(item));
        }
        if (const auto* text = obj.GetComponent<Text>(); Live(text) && !text->text.empty()) {
            UiDrawItem item;
            item.kind = UiDrawKind::Text;
            item.rect = win;
            Color base = text->color;
            base.a = std::clamp(base.a * alpha, 0.0f, 1.0f);
            item.runs = ParseRichText(text->text, base);
            // Only the vertical scale affects the letters: size 24 at window scale 1.5 under sy =
            // 2 gives 72 pixels. A zero or mirrored scale falls back to 1 pixel.
            item.fontPixels = std::max(1.0f, text->fontSize * scale * std::max(map.sy, 0.0f));
            item.align = text->alignment;
            item.object = &obj;
            if (base.a > 0) frame.items.push_back(std::move(item));
        }
        // A handler on the object takes the pointer even without an image (invisible hit areas);
        // a blocker that has faded out entirely lets it through.
        const bool handles = isButton || Live(toggle) || Live(stick);
        if (handles) target = true;
        // interactable is not tested, so a greyed button still takes the pointer and does not let
        // it through to what lies behind.
        if (target && raycasts && !win.empty() && (handles || targetAlpha > 0.005f) && alpha > 0.005f) {
            GameObject* handler = HandlerOf(obj, root);
            frame.targets.push_back({win, Ref<GameObject>(&obj), Ref<GameObject>(handler)});
        }

        for (Transform* child : obj.transform().children())
            Visit(child->gameObject(), root, rect, map, alpha, interactable, raycasts);
    }
};

// A disabled canvas above counts as well, so switching off an outer canvas does not turn the
// nested ones into roots.
bool HasCanvasAbove(const GameObject& obj) {
    for (const Transform* t = obj.transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return true;
    return false;
}

}  // namespace

const UiHitTarget* UiFrame::HitTest(float x, float y) const {
    // Targets whose object has been destroyed since the frame was built are passed over; the cover
    // has no object and is let in by its flag. The result points into the frame's own vector and
    // lasts no longer than that.
    for (auto it = targets.rbegin(); it != targets.rend(); ++it)
        if (it->rect.Contains(x, y) && (it->object || it->cover)) return &*it;
    return nullptr;
}

bool UiFrame::CoversCentre() const {
    const UiHitTarget* hit = HitTest(width * 0.5f, height * 0.5f);
    if (!hit) return false;
    const GameObject* handler = hit->handler.get();
    return !(handler && handler->GetComponent<OnScreenStick>());
}

bool PressShortcut(const UiFrame& frame, ShortcutEvent event) {
    for (auto it = frame.targets.rbegin(); it != frame.targets.rend(); ++it) {
        GameObject* handler = it->handler.get();
        // A label or icon inside the button has the same handler but a different rectangle, and
        // the centre tested below must be the button's.
        if (!handler || it->object.get() != handler) continue;  // the button's own rectangle
        const auto* shortcut = handler->GetComponent<ShortcutButton>();
        if (!shortcut || !shortcut->isActiveAndEnabled()) continue;
        if (!(event == ShortcutEvent::Escape ? shortcut->onEscape : shortcut->onFocusLost)) continue;
        auto* button = handler->GetComponent<Button>();
        if (!button || !button->IsClickable()) continue;
        const UiHitTarget* top =
            frame.HitTest((it->rect.x0 + it->rect.x1) * 0.5f, (it->rect.y0 + it->rect.y1) * 0.5f);
        // Handlers are compared, not targets, so the button's own label lying over its centre does
        // not count as a cover.
        if (!top || top->handler.get() != handler) continue;  // covered
        return button->Click();
    }
    return false;
}

UiFrame BuildUiFrame(Engine& engine, float width, float height, UiPointerLook look) {
    UiFrame frame;
    frame.width = width;
    frame.height = height;
    // A window without height gets scale 1, which keeps the division by the scale below valid.
    frame.scale = height > 0 ? height / kUiReferenceHeight : 1.0f;

    struct Root {
        GameObject* object;
        int order;
    };
    std::vector<Root> roots;
    for (Scene* scene : {&engine.activeScene(), &engine.persistentScene()})
        for (const auto& o : scene->objects()) {
            if (!o->activeInHierarchy()) continue;
            const auto* canvas = o->GetComponent<Canvas>();
            if (canvas && canvas->enabled() && !HasCanvasAbove(*o))
                roots.push_back({o.get(), canvas->sortingOrder});
        }
    // The sort must be stable: equal orders keep the gathering order, active scene first.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Root& a, const Root& b) { return a.order < b.order; });

    Walk walk{frame, look, frame.scale, height};
    // The height is fixed and the width follows the window: 1920 x 1080 has scale 1.5 and gives
    // 1280 x 720 units.
    const LocalRect screen{0, 0, width / frame.scale, kUiReferenceHeight};
    for (const Root& r : roots) walk.Visit(*r.object, *r.object, screen, Mapping{}, 1.0f, true, true);

    // The fader's cover goes over everything and holds the pointer back while it shows.
    const float cover = std::clamp(ScreenFader::Get().coverAlpha(), 0.0f, 1.0f);
    if (cover > 0) {
        UiDrawItem item;
        item.kind = UiDrawKind::Image;
        item.rect = {0, 0, width, height};
        item.color = {0, 0, 0, cover};
        if (cover > 0.01f) frame.targets.push_back({item.rect, Ref<GameObject>(), Ref<GameObject>(), true});
        frame.items.push_back(std::move(item));
    }
    return frame;
}

// Presses and releases are found by comparing down with the previous call, so each change of the
// button has to reach this method.
void UiPointer::Update(const UiFrame& frame, std::optional<Vector2> pos, bool down) {
    const UiHitTarget* hit = pos ? frame.HitTest(pos->x, pos->y) : nullptr;
    GameObject* handler = hit ? hit->handler.get() : nullptr;
    overUi_ = hit != nullptr;
    hovered_ = Ref<GameObject>(handler);

    const bool pressedNow = down && !wasDown_;
    const bool releasedNow = !down && wasDown_;
    wasDown_ = down;

    if (pressedNow) {
        // Stored even when null: a press that starts over the world and slides onto a button does
        // not click it.
        pressed_ = Ref<GameObject>(handler);
        if (handler) {
            if (auto* stick = handler->GetComponent<OnScreenStick>(); stick && stick->isActiveAndEnabled()) {
                dragging_ = Ref<OnScreenStick>(stick);
                dragRect_ = hit->rect;
                // The hit may be a child image of the stick, so the stick's own rectangle is
                // looked up. The hit's rectangle stays in use if the stick has none in the frame.
                for (const UiHitTarget& t : frame.targets)
                    if (t.object.get() == handler) dragRect_ = t.rect;
            }
        }
    }
    if (OnScreenStick* stick = dragging_.get()) {
        // A stick that left the screen (hidden, disabled) has let go already.
        if (!down || !stick->isActiveAndEnabled()) {
            stick->Release();
            dragging_.reset();
        } else if (pos) {
            const float w = std::max(dragRect_.width(), 1.0f), h = std::max(dragRect_.height(), 1.0f);
            // Maps the rectangle to -1..1: with x from 100 to 300, a pointer at 250 gives 150 /
            // 200 * 2 - 1 = 0.5. Beyond the edge the value stays at the limit.
            const float x = std::clamp((pos->x - dragRect_.x0) / w * 2 - 1, -1.0f, 1.0f);
            const float y = std::clamp(1 - (pos->y - dragRect_.y0) / h * 2, -1.0f, 1.0f);
            stick->SetValue({x, y});
        }
    }
    if (releasedNow) {
        GameObject* was = pressed_.get();
        pressed_.reset();
        if (was && was == handler) {
            if (auto* b = was->GetComponent<Button>(); b && b->enabled()) {
                // An enabled button takes precedence over a toggle on the same object, and the
                // count rises only when Click reports success.
                if (b->Click()) ++clicks_;
            } else if (auto* t = was->GetComponent<Toggle>(); t && t->enabled()) {
                if (t->Click()) ++clicks_;
            }
        }
    }
}

// Drops the press without clicking. Since wasDown_ is cleared, a button still held at the next
// Update counts as a new press.
void UiPointer::Release() {
    if (OnScreenStick* stick = dragging_.get()) stick->Release();
    dragging_.reset();
    pressed_.reset();
    wasDown_ = false;
}

UiPointerLook UiPointer::look() const {
    return {hovered_.get(), pressed_.get()};
}

}  // namespace br
