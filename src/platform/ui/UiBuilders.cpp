/*
 * Builds UI objects from a placement, a look and an optional callback. The UiPlace functions turn
 * a margin, box or row into anchors and corner offsets, and Place writes these into an object's
 * rectangle. The larger pieces are composed from the smaller: screens, buttons and bars start as
 * panels, and a button adds a text.
 */
#include "platform/ui/UiBuilders.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace br {

UiPlace UiPlace::Fill(float margin) {
    return {{0, 0}, {1, 1}, {margin, margin}, {-margin, -margin}};
}

// Equal anchors make the offsets distances from one point: size 200 by 100 moved by {0, 20} runs
// from {-100, -30} to {100, 70}.
UiPlace UiPlace::Box(Vector2 anchor, Vector2 size, Vector2 offset) {
    const Vector2 half = size * 0.5f;
    return {anchor, anchor, offset - half, offset + half};
}

// Only x is stretched. Height 60, offsetY -40 and margin 20 give the corners {20, -70} and {-20,
// -10}.
UiPlace UiPlace::Row(float anchorY, float height, float offsetY, float margin) {
    return {
        {0, anchorY}, {1, anchorY}, {margin, offsetY - height * 0.5f}, {-margin, offsetY + height * 0.5f}};
}

RectTransform* Place(GameObject& obj, const UiPlace& place) {
    auto* rt = obj.GetComponent<RectTransform>();
    if (!rt) rt = obj.AddComponent<RectTransform>();
    rt->anchorMin = place.anchorMin;
    rt->anchorMax = place.anchorMax;
    // Each setter keeps the opposite corner, so after both calls the two corners are exact,
    // whatever size and position the rectangle had before.
    rt->SetOffsetMin(place.offsetMin);
    rt->SetOffsetMax(place.offsetMax);
    return rt;
}

GameObject* MakeCanvas(Scene& scene, const std::string& name, int sortingOrder) {
    GameObject* canvas = scene.CreateObject(name);
    canvas->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    canvas->AddComponent<RectTransform>()->Stretch();
    return canvas;
}

GameObject* MakePanel(Transform& parent, const std::string& name, const UiPlace& place, Color color) {
    GameObject* panel = parent.gameObject().scene()->CreateObject(name, &parent);
    Place(*panel, place);
    panel->AddComponent<Image>()->color = color;
    return panel;
}

GameObject* MakeScreen(Transform& parent, const std::string& name, Vector2 boxSize) {
    GameObject* screen = MakePanel(parent, name, UiPlace::Fill(), palette::kBackdrop);
    MakePanel(screen->transform(), "Frame", UiPlace::Box({0.5f, 0.5f}, boxSize), palette::kPanel);
    return screen;
}

Text* MakeText(Transform& parent, const std::string& name, const std::string& text, const UiPlace& place,
               float fontSize, Color color, Text::Align align) {
    GameObject* obj = parent.gameObject().scene()->CreateObject(name, &parent);
    Place(*obj, place);
    auto* t = obj->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = align;
    return t;
}

Button* MakeButton(Transform& parent, const std::string& name, const std::string& label, const UiPlace& place,
                   std::function<void()> onClick, Color color, float fontSize, Color labelColor) {
    GameObject* obj = MakePanel(parent, name, place, color);
    auto* button = obj->AddComponent<Button>();
    // An empty callback is not added, so such a button has no listener until one is bound later.
    if (onClick) button->AddListener(std::move(onClick));
    MakeText(obj->transform(), "Label", label, UiPlace::Fill(), fontSize, labelColor);
    return button;
}

Image* MakeBar(Transform& parent, const std::string& name, const UiPlace& place, Color back, Color fill,
               float fillAmount) {
    GameObject* bar = MakePanel(parent, name, place, back);
    // The fill sits 3 pixels inside the background, which shows as a border. It is no raycast
    // target; the background behind it still is.
    GameObject* inner = MakePanel(bar->transform(), "Fill", UiPlace::Fill(3), fill);
    auto* image = inner->GetComponent<Image>();
    image->fillAmount = fillAmount;
    image->raycastTarget = false;
    return image;
}

}  // namespace br
