#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace br {

Scene::Scene(Engine& engine, std::string sceneName, int buildIndex)
    : engine_(&engine), name_(std::move(sceneName)), buildIndex_(buildIndex) {}

Scene::~Scene() {
    DestroyAll();
}

void Scene::DestroyAll() {
    // Roots, newest first; DestroyTree takes the children along.
    for (;;) {
        GameObject* next = nullptr;
        for (size_t i = objects_.size(); i-- > 0;) {
            GameObject& root = objects_[i]->transform().root()->gameObject();
            if (!root.destroying_) {
                next = &root;
                break;
            }
        }
        if (!next) break;
        engine_->DestroyTree(*next);
    }
    // Left: objects whose destruction is still running further up the call stack. Their memory
    // goes to the engine, which frees it at the end of the frame.
    for (auto& o : objects_) engine_->Bury(std::move(o));
    objects_.clear();
}

GameObject* Scene::CreateObject(std::string objectName, Transform* parent) {
    if (parent && (!parent->alive() || parent->gameObject().destroying_)) {
        Log::Error("Scene::CreateObject: the parent of '" + objectName +
                   "' has been destroyed; created at the root");
        parent = nullptr;
    }
    if (parent && parent->gameObject().scene() != this) {
        Log::Error("Scene::CreateObject: parent '" + parent->gameObject().name + "' of '" + objectName +
                   "' is in another scene; created at the root");
        parent = nullptr;
    }
    auto obj = std::make_unique<GameObject>(*this, std::move(objectName));
    GameObject* raw = obj.get();
    objects_.push_back(std::move(obj));
    engine_->NoteObjectsMoved();
    if (parent) raw->transform().SetParent(parent, false);
    return raw;
}

GameObject* Scene::CopyTree(const GameObject& original, Transform* parent) {
    // Taken first: the copy may become a child of the original itself.
    const std::vector<Transform*> children = original.transform().children();
    GameObject* copy = CreateObject(original.name, parent);
    copy->SetTag(original.tag());
    copy->SetLayer(original.layer());
    copy->activeSelf_ = original.activeSelf();
    Transform* p = copy->transform().parent();
    copy->activeInHierarchy_ = copy->activeSelf_ && (!p || p->gameObject().activeInHierarchy());
    const Transform& src = original.transform();
    copy->transform().SetLocalPosition(src.localPosition());
    copy->transform().SetLocalRotation(src.localRotation());
    copy->transform().SetLocalScale(src.localScale());
    for (auto& c : original.components()) {
        std::unique_ptr<Component> dup = c->kind_->clone ? c->kind_->clone(*c) : nullptr;
        if (!dup) {
            Log::Error("Instantiate: a component of '" + original.name +
                       "' cannot be copied and was left out");
            continue;
        }
        dup->operations_.clear();  // operations capture the original; the copy exposes its own
        copy->Attach(std::move(dup), *c->kind_);
    }
    for (Transform* child : children) CopyTree(child->gameObject(), &copy->transform());
    return copy;
}

GameObject* Scene::Instantiate(const GameObject& original, Transform* parent) {
    if (!original.alive()) {
        Log::Error("Instantiate: the template object has been destroyed; nothing was copied");
        return nullptr;
    }
    if (parent && parent->gameObject().scene() != this) {
        Log::Error("Instantiate: parent '" + parent->gameObject().name +
                   "' is in another scene; copied at the root");
        parent = nullptr;
    }
    // Every component of the copy is created before any of them runs its creation step.
    bool wasBuilding = building_;
    size_t first = objects_.size();
    building_ = true;
    GameObject* copy = CopyTree(original, parent);
    building_ = wasBuilding;
    if (!building_) {
        // A snapshot: creation steps may move objects to the persistent scene or destroy them.
        std::vector<Ref<Component>> created;
        for (size_t i = first; i < objects_.size(); ++i)
            for (auto& c : objects_[i]->components()) created.emplace_back(c.get());
        engine_->RunCreations(created);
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

void Scene::Adopt(std::unique_ptr<GameObject> obj) {
    objects_.push_back(std::move(obj));
    engine_->NoteObjectsMoved();
}

std::unique_ptr<GameObject> Scene::Release(GameObject* obj) {
    // From the back: unloads and most destructions take the newest objects first.
    for (size_t i = objects_.size(); i-- > 0;) {
        if (objects_[i].get() != obj) continue;
        std::unique_ptr<GameObject> out = std::move(objects_[i]);
        objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(i));
        engine_->NoteObjectsMoved();
        return out;
    }
    return nullptr;
}

}  // namespace br
