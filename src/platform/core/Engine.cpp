#include "platform/core/Engine.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/SceneCatalogue.h"
#include "platform/core/Scheduler.h"
#include "platform/input/Input.h"

namespace br {
namespace {
Engine* gCurrent = nullptr;
constexpr int kFrameList = 0, kPhysicsList = 1, kLateList = 2;
constexpr std::uint32_t kListBits[3] = {kStepFrame, kStepPhysics, kStepLate};
}  // namespace

Engine::Engine() {
    if (gCurrent) {
        std::fprintf(stderr, "Engine: a second engine was created while one exists; destroy the first one\n");
        std::abort();
    }
    gCurrent = this;
    scheduler_ = std::make_unique<Scheduler>();
    input_ = std::make_unique<Input>();
    scenes_ = std::make_unique<SceneManager>(*this);
    persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
    active_ = std::make_unique<Scene>(*this, "", -1);
}

Engine::~Engine() {
    if (active_) {
        for (auto& s : systems_) s->OnSceneUnloading(*active_);
        active_.reset();
    }
    for (auto& s : systems_) s->OnSceneUnloading(*persistent_);
    persistent_.reset();
    systemIndex_.clear();
    systems_.clear();
    scheduler_.reset();
    gCurrent = nullptr;
}

Engine& Engine::Get() {
    if (!gCurrent) {
        std::fprintf(stderr, "Engine::Get: no engine exists; create a br::Engine (or the test world) first\n");
        std::abort();
    }
    return *gCurrent;
}

Engine* Engine::Current() { return gCurrent; }

Scene& Engine::activeScene() { return *active_; }

void Engine::SetActiveScene(std::unique_ptr<Scene> scene) { active_ = std::move(scene); }

GameObject* CreateObject(std::string objectName, Transform* parent) {
    Scene& s = parent ? *parent->gameObject().scene() : Engine::Get().activeScene();
    return s.CreateObject(std::move(objectName), parent);
}

// --- registration ------------------------------------------------------------------------------

void Engine::RegisterComponent(Component& c) {
    for (int l = 0; l < 3; ++l) {
        if (c.steps_ & kListBits[l]) {
            c.slot_[l] = static_cast<int>(lists_[l].size());
            lists_[l].push_back(&c);
        }
    }
    pendingStart_.push_back(&c);
    startsDirty_ = true;
}

void Engine::UnregisterComponent(Component& c) {
    for (int l = 0; l < 3; ++l) {
        if (c.slot_[l] >= 0) {
            lists_[l][static_cast<size_t>(c.slot_[l])] = nullptr;
            c.slot_[l] = -1;
            listsDirty_ = true;
        }
    }
    if (!c.started_) {
        for (auto& p : pendingStart_)
            if (p == &c) p = nullptr;
    }
    scheduler_->Forget(c);
}

void Engine::RunCreation(Component& c) {
    if (c.created_) return;
    c.created_ = true;
    c.OnCreate();
    ReportLiveness(c);
}

void Engine::ReportLiveness(Component& c) {
    if (!c.created_) return;
    bool live = c.isActiveAndEnabled();
    if (live == c.wasLive_) return;
    c.wasLive_ = live;
    startsDirty_ = true;
    if (live) {
        c.OnEnabled();
    } else {
        c.OnDisabled();
        // Routines belong to an active object; deactivation ends them (disabling does not).
        if (!c.owner_->activeInHierarchy()) scheduler_->StopAll(c);
    }
}

// --- destruction ------------------------------------------------------------------------------

void Engine::Destroy(GameObject* obj) {
    if (!obj || obj->destroyRequested_) return;
    obj->destroyRequested_ = true;
    pendingDestroy_.emplace_back(obj);
}

void Engine::Destroy(Component* c) {
    if (!c) return;
    pendingComponentDestroy_.emplace_back(c);
}

void Engine::DestroyComponentNow(Component* c) {
    if (!c || !c->owner_) return;
    GameObject& owner = c->gameObject();
    c->SetEnabled(false);
    if (c->created_) c->OnDestroyed();
    UnregisterComponent(*c);
    c->EndLife();
    auto& list = owner.components_;
    std::erase_if(list, [&](auto& p) { return p.get() == c; });
}

void Engine::DestroyNow(GameObject* obj) {
    if (obj) DestroyTree(*obj);
}

void Engine::DestroyTree(GameObject& obj) {
    // Children first, so every object is gone before its parent's components hear about it.
    while (!obj.transform_.children_.empty()) DestroyTree(obj.transform_.children_.back()->gameObject());
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        Component& c = *obj.components_[i];
        if (c.wasLive_) {
            c.wasLive_ = false;
            c.OnDisabled();
        }
        if (c.created_) c.OnDestroyed();
    }
    for (auto& c : obj.components_) {
        UnregisterComponent(*c);
        c->EndLife();
    }
    obj.transform_.EndLife();
    obj.EndLife();
    obj.transform_.DetachFromParent();
    std::unique_ptr<GameObject> owned = obj.scene_->Release(&obj);
    // `owned` goes out of scope here and frees the object.
}

void Engine::FlushDestructions() {
    while (!pendingComponentDestroy_.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(pendingComponentDestroy_);
        for (auto& r : batch) DestroyComponentNow(r.get());
    }
    while (!pendingDestroy_.empty()) {
        std::vector<Ref<GameObject>> batch;
        batch.swap(pendingDestroy_);
        for (auto& r : batch)
            if (GameObject* g = r.get()) DestroyTree(*g);
    }
}

void Engine::DontDestroyOnLoad(GameObject* obj) {
    if (!obj || obj->scene_ == persistent_.get()) return;
    if (obj->transform().parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects; '" + obj->name + "' has a parent");
        return;
    }
    std::vector<GameObject*> tree;
    obj->VisitDepthFirst(true, [&](const GameObject& g) {
        tree.push_back(const_cast<GameObject*>(&g));
        return true;
    });
    Scene* from = obj->scene_;
    for (GameObject* g : tree) {
        persistent_->Adopt(from->Release(g));
        g->scene_ = persistent_.get();
    }
}

// --- finds ------------------------------------------------------------------------------------

std::vector<GameObject*> Engine::FindObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    for (Scene* s : {active_.get(), persistent_.get()})
        for (auto& o : s->objects())
            if (o->activeInHierarchy() && o->tag == tag) out.push_back(o.get());
    return out;
}

GameObject* Engine::FindWithTag(const std::string& tag) {
    for (Scene* s : {active_.get(), persistent_.get()})
        for (auto& o : s->objects())
            if (o->activeInHierarchy() && o->tag == tag) return o.get();
    return nullptr;
}

GameObject* Engine::FindByPath(const std::string& path) {
    if (GameObject* g = active_->FindByPath(path)) return g;
    return persistent_->FindByPath(path);
}

void Engine::RequestQuit(int exitCode) {
    quitRequested_ = true;
    exitCode_ = exitCode;
}

// --- the frame --------------------------------------------------------------------------------

void Engine::RunStarts() {
    if (!startsDirty_) return;
    startsDirty_ = false;
    bool anyLeft = false;
    // Components added while we go are appended and handled in the same pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (!c) continue;
        if (!c->created_ || !c->isActiveAndEnabled()) {
            anyLeft = true;
            continue;
        }
        c->started_ = true;
        pendingStart_[i] = nullptr;
        c->OnStart();
    }
    if (!anyLeft) pendingStart_.clear();
    else std::erase(pendingStart_, nullptr);
}

void Engine::RunList(int list, void (Component::*step)()) {
    auto& l = lists_[list];
    // Components added during the loop wait for the next frame.
    const size_t n = l.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = l[i];
        if (c && c->started_ && c->enabled_ && c->owner_->activeInHierarchy_) (c->*step)();
    }
}

void Engine::CompactLists() {
    if (!listsDirty_) return;
    listsDirty_ = false;
    for (int l = 0; l < 3; ++l) {
        auto& v = lists_[l];
        size_t w = 0;
        for (size_t r = 0; r < v.size(); ++r) {
            if (!v[r]) continue;
            v[r]->slot_[l] = static_cast<int>(w);
            v[w++] = v[r];
        }
        v.resize(w);
    }
}

void Engine::Step(float frameSeconds) {
    if (!(frameSeconds >= 0)) frameSeconds = 0;
    TimeState& t = time_;
    t.frameCount++;
    t.unscaledDeltaTime = frameSeconds;
    t.unscaledTime += frameSeconds;
    const float scaled = frameSeconds * t.timeScale;
    t.deltaTime = scaled;
    t.time += scaled;

    input_->BeginFrame(t);

    // 1. First-frame steps.
    RunStarts();

    // 2. Fixed physics steps on game time, capped so that a slow frame cannot spiral.
    if (t.timeScale > 0) {
        t.physicsAccumulator += scaled;
        if (t.physicsAccumulator > t.maxCatchUp) t.physicsAccumulator = t.maxCatchUp;
        const double step = t.fixedDeltaTime;
        while (t.physicsAccumulator + 1e-7 >= step) {
            t.physicsAccumulator -= step;
            t.inPhysicsStep = true;
            t.deltaTime = t.fixedDeltaTime;
            RunList(kPhysicsList, &Component::OnPhysicsStep);
            for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Simulate(t.fixedDeltaTime);
            t.inPhysicsStep = false;
            t.deltaTime = scaled;
            t.physicsStepCount++;
            FlushDestructions();
        }
        if (t.physicsAccumulator < 0) t.physicsAccumulator = 0;
    }

    // 3. Frame steps.
    RunStarts();
    RunList(kFrameList, &Component::OnFrame);

    // 4. Waits and delayed calls, then late steps.
    scheduler_->RunDue(t);
    RunList(kLateList, &Component::OnLateFrame);

    // 5. End of frame.
    FlushDestructions();
    scenes_->EndOfFrame(frameSeconds);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnFrameEnd(frameSeconds);
    CompactLists();
}

void Engine::ForEachSystem(void (*fn)(EngineSystem&, Scene&), Scene& s) {
    for (size_t i = 0; i < systems_.size(); ++i) fn(*systems_[i], s);
}

}  // namespace br
