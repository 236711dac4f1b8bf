#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace br {

Scene::Scene(Engine& engine, std::string sceneName, int buildIndex)
    : engine_(&engine), name_(std::move(sceneName)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    // Roots first; DestroyTree takes the children along.
    while (!objects_.empty()) engine_->DestroyTree(objects_.back()->transform().root()->gameObject());
}

GameObject* Scene::CreateObject(std::string objectName, Transform* parent) {
    if (parent && parent->gameObject().scene() != this) {
        Log::Error("Scene::CreateObject: parent '" + parent->gameObject().name + "' of '" + objectName +
                   "' is in another scene; created at the root");
        parent = nullptr;
    }
    auto obj = std::make_unique<GameObject>(*this, std::move(objectName));
    GameObject* raw = obj.get();
    objects_.push_back(std::move(obj));
    if (parent) raw->transform().SetParent(parent, false);
    return raw;
}

GameObject* Scene::CopyTree(const GameObject& original, Transform* parent) {
    GameObject* copy = CreateObject(original.name, parent);
    copy->tag = original.tag;
    copy->SetLayer(original.layer());
    copy->activeSelf_ = original.activeSelf();
    Transform* p = copy->transform().parent();
    copy->activeInHierarchy_ = copy->activeSelf_ && (!p || p->gameObject().activeInHierarchy());
    const Transform& src = original.transform();
    copy->transform().SetLocalPosition(src.localPosition());
    copy->transform().SetLocalRotation(src.localRotation());
    copy->transform().SetLocalScale(src.localScale());
    for (auto& c : original.components()) {
        std::unique_ptr<Component> dup = c->clone_ ? c->clone_(*c) : nullptr;
        if (!dup) {
            Log::Error("Instantiate: a component of '" + original.name + "' cannot be copied and was left out");
            continue;
        }
        dup->operations_.clear();  // operations capture the original; the copy exposes its own
        copy->Attach(std::move(dup), c->steps_, c->clone_);
    }
    for (Transform* child : src.children()) CopyTree(child->gameObject(), &copy->transform());
    return copy;
}

GameObject* Scene::Instantiate(const GameObject& original, Transform* parent) {
    if (parent && parent->gameObject().scene() != this) {
        Log::Error("Instantiate: parent '" + parent->gameObject().name + "' is in another scene; copied at the root");
        parent = nullptr;
    }
    // Every component of the copy is created before any of them runs its creation step.
    bool wasBuilding = building_;
    size_t first = objects_.size();
    building_ = true;
    GameObject* copy = CopyTree(original, parent);
    building_ = wasBuilding;
    if (!building_) {
        for (size_t i = first; i < objects_.size(); ++i) {
            GameObject* o = objects_[i].get();
            for (size_t k = 0; k < o->components().size(); ++k) engine_->RunCreation(*o->components()[k]);
        }
    }
    engine_->NoteLivenessChanged();
    return copy;
}

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->transform().parent()) roots.push_back(o.get());
    return roots;
}

GameObject* Scene::FindByPath(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (auto& o : objects_) {
        if (o->transform().parent() || o->name != head) continue;
        if (slash == std::string_view::npos) return o.get();
        if (Transform* t = o->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

std::unique_ptr<GameObject> Scene::Release(GameObject* obj) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](auto& p) { return p.get() == obj; });
    if (it == objects_.end()) return nullptr;
    std::unique_ptr<GameObject> out = std::move(*it);
    objects_.erase(it);
    return out;
}

}  // namespace br
