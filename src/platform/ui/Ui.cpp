/*
 * Converts UI rectangles between corner offsets and position with size, and decides whether a
 * click gets through to a control. ClickPath finds an object by path and hands the click to its
 * Button or, failing that, its Toggle. Both run the same reachability test before they change
 * state or call back.
 */
#include "platform/ui/Ui.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace br {

Vector2 RectTransform::offsetMin() const {
    return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}
Vector2 RectTransform::offsetMax() const {
    return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x),
            anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}
// Holds the upper-right corner still and derives size and position again. With pivot 0.5, size 100
// and position 0 the x corners are -50 and 50; moving the lower one to -30 gives size 80 and
// position 10.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 max = offsetMax();
    sizeDelta = {max.x - v.x, max.y - v.y};
    anchoredPosition = {v.x + sizeDelta.x * pivot.x, v.y + sizeDelta.y * pivot.y};
}
void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 min = offsetMin();
    sizeDelta = {v.x - min.x, v.y - min.y};
    anchoredPosition = {min.x + sizeDelta.x * pivot.x, min.y + sizeDelta.y * pivot.y};
}
// With the anchors on the parent's corners, the size is a difference from the parent's: margin 10
// leaves sizeDelta at -20 on both axes.
void RectTransform::Stretch(float margin) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    SetOffsetMin({margin, margin});
    SetOffsetMax({-margin, -margin});
}

namespace {
// A pointer reaches a control only while it is active and enabled and no enabled canvas group
// above it (its own object included) is non-interactable or lets rays through.
bool ReachableControl(const Component& control, bool interactable) {
    if (!interactable || !control.alive() || !control.isActiveAndEnabled()) return false;
    for (const Transform* t = &control.transform(); t; t = t->parent()) {
        for (auto* g : t->gameObject().GetComponents<CanvasGroup>())
            if (g->isActiveAndEnabled() && (!g->interactable || !g->blocksRaycasts)) return false;
    }
    return true;
}
}  // namespace

bool Button::IsClickable() const {
    return ReachableControl(*this, interactable);
}

bool Button::Click() {
    if (!IsClickable()) return false;
    // Copy: a listener may change the listeners (rebinding a button on click).
    auto listeners = listeners_;
    for (auto& l : listeners)
        if (l) l();
    return true;
}

bool Toggle::Click() {
    if (!ReachableControl(*this, interactable)) return false;
    isOn = !isOn;
    // The state is flipped first, so a callback that reads isOn sees the new value.
    if (onValueChanged) onValueChanged(isOn);
    return true;
}

namespace Ui {

bool ClickPath(const std::string& path) {
    GameObject* obj = Engine::Get().FindByPath(path);
    if (!obj) {
        Log::Warning("Click: no object at '" + path + "'");
        return false;
    }
    // A Button wins over a Toggle on the same object. A click the control refuses returns false
    // without a warning.
    if (auto* b = obj->GetComponent<Button>()) return b->Click();
    if (auto* t = obj->GetComponent<Toggle>()) return t->Click();
    Log::Warning("Click: '" + path + "' has no button");
    return false;
}

Text* FirstText(GameObject& obj) {
    return obj.GetComponentInChildren<Text>(false);
}

std::vector<Button*> ButtonsUnder(GameObject& obj) {
    return obj.GetComponentsInChildren<Button>(true);
}

}  // namespace Ui
}  // namespace br
