#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scheduler.h"

namespace br {

GameObject::GameObject(Scene& scene, std::string objectName)
    : name(std::move(objectName)), scene_(&scene), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetTag(std::string t) {
    tag_ = std::move(t);
    scene_->engine().NoteObjectsMoved();
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("GameObject::SetLayer: layer " + std::to_string(layer) + " of '" + name +
                   "' is outside 0-31; kept " + std::to_string(layer_));
        return;
    }
    layer_ = layer;
}

std::string GameObject::path() const {
    std::string p = name;
    for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject().name + "/" + p;
    return p;
}

Component* GameObject::Attach(std::unique_ptr<Component> c, const ComponentKind& kind) {
    Component* raw = c.get();
    raw->owner_ = this;
    raw->transform_ = &transform_;
    raw->ownerActive_ = &activeInHierarchy_;
    raw->steps_ = kind.steps;
    raw->kind_ = &kind;
    steps_ |= kind.steps;
    components_.push_back(std::move(c));
    if (!alive() || destroying_) {
        // Kept (the caller holds the pointer until the frame ends) but never part of the frame.
        Log::Error("AddComponent: '" + name +
                   "' has been destroyed; the new component takes no part in the frame");
        raw->EndLife();
        return raw;
    }
    Engine& engine = scene_->engine();
    engine.RegisterComponent(*raw);
    if (!scene_->building()) engine.RunCreation(*raw);
    return raw;
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    // The stamp moves with its own flag too, also where its activity stays (under an inactive
    // parent): what is kept of an object's flag is kept on the stamp (see KeptActive).
    if (alive()) scene_->engine().NoteLivenessMoved();
    Transform* p = transform_.parent();
    RefreshActive(p ? p->gameObject().activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
    bool now = activeSelf_ && parentActive;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    Engine& engine = scene_->engine();
    engine.NoteLivenessMoved();
    // Children first learn their new state, then every component reports. Indexes, not
    // iterators: the components' callbacks may add or remove children and components.
    for (size_t i = 0; i < transform_.children_.size(); ++i) {
        GameObject& child = transform_.children_[i]->gameObject();
        if (!child.destroying_) child.RefreshActive(activeInHierarchy_);
    }
    for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        // Routines belong to an active object: deactivation ends them, also on disabled components.
        if (!now) engine.scheduler().StopAll(c);
        if (now && !c.started_) engine.NoteMayStart();
        engine.ReportLiveness(c);
    }
}

void GameObject::OnParentChanged() {
    Transform* p = transform_.parent();
    RefreshActive(p ? p->gameObject().activeInHierarchy_ : true);
}

}  // namespace br
