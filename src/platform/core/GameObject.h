#pragma once
// A scene object: name, tag, layer (0-31), own active flag, a transform and components.
// It is active in the scene when it and all its parents are active.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace br {

class Scene;

class GameObject : public Object {
public:
    GameObject(Scene& scene, std::string objectName);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    std::string name;
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t);

    int layer() const { return layer_; }
    void SetLayer(int layer);
    bool CompareTag(const std::string& t) const { return tag_ == t; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);
    // Destruction was asked for and is pending until the end of the step or frame.
    bool destroyRequested() const { return destroyRequested_; }

    // Path of names from the scene root, separated by '/'.
    std::string path() const;

    template <class T, class... Args>
    T* AddComponent(Args&&... args);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object, then its children depth first in sibling order. Inactive objects are skipped
    // unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitDepthFirst(includeInactive, [&](const GameObject& g) {
            found = g.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitDepthFirst(includeInactive, [&](const GameObject& g) {
            for (T* t : g.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Whether any component it has had overrides any of these steps or callbacks (StepBits): lets
    // the physics callbacks pass over objects with no listener without reading their components.
    bool AnyHandles(std::uint32_t steps) const { return (steps_ & steps) != 0; }

private:
    friend class Transform;
    friend class Scene;
    friend class Engine;
    friend class Component;

    Component* Attach(std::unique_ptr<Component> c, const ComponentKind& kind);
    void RefreshActive(bool parentActive);
    void OnParentChanged();
    // Visits objects depth first; the visitor returns false to stop.
    template <class F>
    bool VisitDepthFirst(bool includeInactive, F&& visit) const {
        if (!includeInactive && !activeInHierarchy_) return true;
        if (!visit(*this)) return false;
        for (Transform* c : transform_.children())
            if (!c->gameObject().VisitDepthFirst(includeInactive, visit)) return false;
        return true;
    }

    std::string tag_ = "Untagged";
    Scene* scene_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    int layer_ = 0;
    std::uint32_t steps_ = 0;  // of every component attached so far
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    bool destroying_ = false;
};

namespace detail {
// A step counts as overridden when the member named there is no longer Component's own.
template <class T>
constexpr std::uint32_t StepsOf() {
    std::uint32_t s = 0;
    if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>) s |= kStepFrame;
    if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>) s |= kStepPhysics;
    if constexpr (!std::is_same_v<decltype(&T::OnLateFrame), void (Component::*)()>) s |= kStepLate;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>)
        s |= kStepTriggerEnter;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Collider&)>)
        s |= kStepTriggerStay;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)>)
        s |= kStepTriggerExit;
    if constexpr (!std::is_same_v<decltype(&T::OnContact), void (Component::*)(const Collision&)>)
        s |= kStepContact;
    return s;
}
template <class T>
std::unique_ptr<Component> CloneOf(const Component& c) {
    if constexpr (std::is_copy_constructible_v<T>) {
        return std::make_unique<T>(static_cast<const T&>(c));
    } else {
        return nullptr;
    }
}
// A step called on an object known to be a T, without going through the virtual table (every
// component is made as exactly its type, by AddComponent or by a copy of one). A step T does not
// let the engine call by name is called through the table.
template <class T, void (Component::*Step)()>
void CallStep(Component& c) {
    if constexpr (Step == &Component::OnFrame && requires(T & t) { t.T::OnFrame(); })
        static_cast<T&>(c).T::OnFrame();
    else if constexpr (Step == &Component::OnPhysicsStep && requires(T & t) { t.T::OnPhysicsStep(); })
        static_cast<T&>(c).T::OnPhysicsStep();
    else if constexpr (Step == &Component::OnLateFrame && requires(T & t) { t.T::OnLateFrame(); })
        static_cast<T&>(c).T::OnLateFrame();
    else
        (c.*Step)();
}
template <class T>
inline constexpr ComponentKind kKindOf{
    StepsOf<T>(),
    &CloneOf<T>,
    {StepsOf<T>() & kStepFrame ? &CallStep<T, &Component::OnFrame> : nullptr,
     StepsOf<T>() & kStepPhysics ? &CallStep<T, &Component::OnPhysicsStep> : nullptr,
     StepsOf<T>() & kStepLate ? &CallStep<T, &Component::OnLateFrame> : nullptr}};
}  // namespace detail

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent: T must derive from br::Component");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c), detail::kKindOf<T>);
    return raw;
}

}  // namespace br
