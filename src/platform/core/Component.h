#pragma once
// Behaviour attached to a game object. The engine calls the steps below at fixed moments of the
// frame (see Engine.h for the order). A component only pays for the steps it overrides.
//
// What a step may do: change any object, add components, create and destroy objects. Objects
// created in a step get their creation step at once; destructions take effect at the end of the
// physics step (inside physics steps and trigger callbacks) or at the end of the frame.
// Destroy-now (Engine::DestroyNow) may be called from any step, also on the caller's own object:
// the object leaves its scene and every handle to it reads as missing at once, while its memory
// is kept until the end of the frame so that the running step can return safely. Release what a
// component holds in OnDestroyed, not in its C++ destructor, which runs later.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace br {

class GameObject;
class Transform;
class Collider;    // physics package
struct Collision;  // physics package
class Component;
using CloneFn = std::unique_ptr<Component> (*)(const Component&);
using StepFn = void (*)(Component&);

// Which steps and physics callbacks a component type overrides; filled in by
// GameObject::AddComponent.
enum StepBits : std::uint32_t {
    kStepFrame = 1u << 0,
    kStepPhysics = 1u << 1,
    kStepLate = 1u << 2,
    kStepTriggerEnter = 1u << 3,
    kStepTriggerStay = 1u << 4,
    kStepTriggerExit = 1u << 5,
    kStepContact = 1u << 6,
};

// What the engine needs of a component's type, one per type (filled in by GameObject::AddComponent):
// the steps it overrides (StepBits), how to copy one, and its frame, physics and late steps as
// direct calls. The step lists call these, so a step reaches a component without reading its
// type's virtual table, a line of memory per type that the rest of a frame pushes out of the cache.
struct ComponentKind {
    std::uint32_t steps = 0;
    CloneFn clone = nullptr;
    StepFn step[3] = {};  // frame, physics, late (the engine's list order); null where not overridden
};

class Component : public Object {
public:
    Component() = default;
    // A copy (for template objects) starts unattached, not created and not started.
    Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const { return *transform_; }
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const { return enabled_ && ownerActive_ && *ownerActive_; }
    bool started() const { return started_; }
    // Whether its type overrides any of these steps or callbacks (StepBits).
    bool Handles(std::uint32_t steps) const { return (steps_ & steps) != 0; }

    // --- Steps ------------------------------------------------------------------------------
    // Creation: when the object's scene is set up (all creation steps before any first-frame
    // step), or at once for a component added later. It runs whether or not the object is active.
    virtual void OnCreate() {}
    // First frame: once, before the component's first physics or frame step, at the first frame
    // in which it is active and enabled.
    virtual void OnStart() {}
    virtual void OnFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnLateFrame() {}
    // Physics callbacks, run after each 0.02 s simulation step.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnContact(const Collision& /*contact*/) {}
    // The component becomes active and enabled / stops being so.
    virtual void OnEnabled() {}
    virtual void OnDisabled() {}
    virtual void OnDestroyed() {}

    // --- Waits and delayed calls (game time) --------------------------------------------------
    // Starts a routine owned by this component: it runs now up to its first wait, and ends
    // quietly when the component is destroyed or its object becomes inactive (disabling the
    // component does not stop it). A routine that stops itself, or deactivates or destroys its own
    // object, runs on to its next wait and ends there. Refused (0) on an inactive object.
    std::uint64_t StartRoutine(Routine routine);
    void StopRoutine(std::uint64_t id);
    void StopAllRoutines();

    // Named operations, the targets of delayed calls and of scene bindings.
    void ExposeOperation(const std::string& opName, std::function<void()> op);
    bool HasOperation(const std::string& opName) const;
    // Calls a named operation at once; an unknown name is logged and ignored.
    bool CallOperation(const std::string& opName);

    // Calls the named operation after `delay` seconds of game time. Delayed calls keep running
    // while the component is disabled or its object inactive; they end with the component.
    void Invoke(const std::string& opName, float delay);
    // Calls it after `delay`, then every `rate` seconds of game time, catching up when a frame is
    // longer than the rate; a rate of 0 or less is refused.
    void InvokeRepeating(const std::string& opName, float delay, float rate);
    void CancelInvoke(const std::string& opName);
    void CancelInvoke();
    bool IsInvoking(const std::string& opName) const;
    bool IsInvoking() const;

private:
    friend class GameObject;
    friend class Engine;
    friend class Scene;
    friend class SceneManager;

    GameObject* owner_ = nullptr;
    // The owner's transform and active-in-hierarchy flag, kept by Attach: the accessors above are
    // asked for everywhere, every frame, and stay inline without the owner's full type.
    Transform* transform_ = nullptr;
    const bool* ownerActive_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool wasLive_ = false;  // last reported active-and-enabled state (for OnEnabled/OnDisabled)
    bool destroying_ = false;
    std::uint32_t steps_ = 0;
    int slot_[3] = {-1, -1, -1};  // positions in the engine's step lists
    // Shared, so that an operation that rebinds or adds operations while it runs keeps itself alive.
    std::vector<std::pair<std::string, std::shared_ptr<std::function<void()>>>> operations_;
    // Its type's steps and copy (set by AddComponent); a copy that cannot be made has a null clone.
    const ComponentKind* kind_ = nullptr;
};

}  // namespace br
