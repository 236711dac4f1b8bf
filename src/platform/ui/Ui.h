#pragma once
// The retained UI model. Components describe what is on screen; the window front end draws them,
// and headless runs click buttons by object path. A panel is an object shown or hidden by its
// active flag.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace br {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// Pixels of a picture, straight RGBA8.
struct Texture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    std::string name;
};

struct Sprite {
    std::string name;
    std::shared_ptr<const Texture> texture;  // may be null: drawn as a flat colour
};

// Placement of a UI element inside its parent rectangle: anchors (0..1) and offsets in pixels.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100, 100};
    // Offsets of the lower-left and upper-right corners from their anchors.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Stretch to fill the parent with the given margins.
    void Stretch(float margin = 0);
};

class Text : public Component {
public:
    std::string text;
    Color color = Color::white();
    float fontSize = 24;
    enum class Align { Left, Center, Right } alignment = Align::Center;
};

class Image : public Component {
public:
    Sprite sprite;
    Color color = Color::white();
    float fillAmount = 1;  // 0..1, for bars
    bool raycastTarget = true;
};

// Groups the alpha and the interactable state of everything under its object. With
// `blocksRaycasts` off, pointers pass through the group's controls (they take no clicks).
class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Root of a UI tree; higher sort orders are drawn on top.
class Canvas : public Component {
public:
    int sortingOrder = 0;
};

class Button : public Component {
public:
    using Listener = std::function<void()>;
    bool interactable = true;

    void AddListener(Listener l) { listeners_.push_back(std::move(l)); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    // True when a click would reach the listeners now: interactable, active and enabled, and no
    // enabled canvas group on its object or above it that is not interactable or does not block
    // rays.
    bool IsClickable() const;
    // A player's click: reaches the listeners only while clickable. Returns whether it did.
    bool Click();

private:
    std::vector<Listener> listeners_;
};

// Simple on/off toggle (settings screens).
class Toggle : public Component {
public:
    bool isOn = false;
    bool interactable = true;
    std::function<void(bool)> onValueChanged;
    bool Click();
};

namespace Ui {
// Clicks the button on the object at `path` (see Engine::FindByPath); logs when there is none.
bool ClickPath(const std::string& path);
// The first text on an active object: the object itself, then its children depth first.
Text* FirstText(GameObject& obj);
// Buttons under an object, depth first in sibling order (inactive ones included).
std::vector<Button*> ButtonsUnder(GameObject& obj);
}  // namespace Ui

}  // namespace br
