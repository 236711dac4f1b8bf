#include "platform/core/Engine.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/SceneCatalogue.h"
#include "platform/core/Scheduler.h"
#include "platform/input/Input.h"

namespace br {
namespace {
constexpr int kFrameList = 0, kPhysicsList = 1, kLateList = 2;
constexpr std::uint32_t kListBits[3] = {kStepFrame, kStepPhysics, kStepLate};
}  // namespace

Engine::Engine() {
    if (current_) {
        std::fprintf(stderr, "Engine: a second engine was created while one exists; destroy the first one\n");
        std::abort();
    }
    current_ = this;
    scheduler_ = std::make_unique<Scheduler>();
    input_ = std::make_unique<Input>();
    scenes_ = std::make_unique<SceneManager>(*this);
    persistent_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
    active_ = std::make_unique<Scene>(*this, "", -1);
}

std::uint64_t Engine::NextGeneration() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

Engine::~Engine() {
    if (active_) {
        for (auto& s : systems_) s->OnSceneUnloading(*active_);
        active_.reset();
    }
    for (auto& s : systems_) s->OnSceneUnloading(*persistent_);
    persistent_.reset();
    FreeGraveyard();
    systemIndex_.clear();
    simulating_.clear();
    endingFrames_.clear();
    // Systems that ask for others while they go find none, not even one remembered from a lookup
    // made while the scenes unloaded: it may be gone already.
    generation_ = NextGeneration();
    systems_.clear();
    scheduler_.reset();
    current_ = nullptr;
}

void Engine::NoEngine() {
    std::fprintf(stderr, "Engine::Get: no engine exists; create a br::Engine (or the test world) first\n");
    std::abort();
}

Scene& Engine::activeScene() {
    return *active_;
}

void Engine::SetActiveScene(std::unique_ptr<Scene> scene) {
    active_ = std::move(scene);
    NoteObjectsMoved();
}

GameObject* CreateObject(std::string objectName, Transform* parent) {
    // A destroyed parent's scene may be gone: Scene::CreateObject logs it and creates at the root.
    Scene& s = parent && parent->alive() ? *parent->gameObject().scene() : Engine::Get().activeScene();
    return s.CreateObject(std::move(objectName), parent);
}

// --- registration ------------------------------------------------------------------------------

void Engine::RegisterComponent(Component& c) {
    for (int l = 0; l < 3; ++l) {
        if (c.steps_ & kListBits[l]) {
            c.slot_[l] = static_cast<int>(lists_[l].size());
            lists_[l].push_back({&c, c.wasLive_ && c.started_ ? c.kind_->step[l] : nullptr});
        }
    }
    pendingStart_.push_back(&c);
    NoteLivenessChanged();
}

void Engine::UnregisterComponent(Component& c) {
    for (int l = 0; l < 3; ++l) {
        if (c.slot_[l] >= 0) {
            lists_[l][static_cast<size_t>(c.slot_[l])] = {nullptr, nullptr};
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

void Engine::SyncSteps(const Component& c) {
    const bool runs = c.wasLive_ && c.started_;
    for (int l = 0; l < 3; ++l)
        if (c.slot_[l] >= 0)
            lists_[l][static_cast<size_t>(c.slot_[l])].step = runs ? c.kind_->step[l] : nullptr;
}

void Engine::RunCreation(Component& c) {
    if (c.created_ || c.destroying_ || !c.alive()) return;
    c.created_ = true;
    c.OnCreate();
    // The creation step may have destroyed its own object (a singleton's later copy).
    if (c.alive()) ReportLiveness(c);
}

void Engine::RunCreations(const std::vector<Ref<Component>>& components) {
    for (const Ref<Component>& r : components)
        if (Component* c = r.get()) RunCreation(*c);
}

void Engine::ReportLiveness(Component& c) {
    if (!c.created_ || c.destroying_ || !c.alive()) return;
    bool live = c.isActiveAndEnabled();
    if (live == c.wasLive_) return;
    c.wasLive_ = live;
    SyncSteps(c);
    NoteLivenessMoved();
    if (live && !c.started_) NoteMayStart();
    if (live)
        c.OnEnabled();
    else
        c.OnDisabled();
}

// --- destruction ------------------------------------------------------------------------------

void Engine::Destroy(GameObject* obj) {
    if (!obj || !obj->alive() || obj->destroyRequested_ || obj->destroying_) return;
    obj->destroyRequested_ = true;
    (time_.inPhysicsStep ? pendingStepDestroy_ : pendingDestroy_).emplace_back(obj);
}

void Engine::Destroy(Component* c) {
    if (!c || !c->alive() || c->destroying_) return;
    (time_.inPhysicsStep ? pendingStepComponentDestroy_ : pendingComponentDestroy_).emplace_back(c);
}

void Engine::DestroyComponentNow(Component* c) {
    if (!c || !c->owner_ || c->destroying_ || !c->alive()) return;
    c->destroying_ = true;
    GameObject& owner = c->gameObject();
    if (c->wasLive_) {
        c->wasLive_ = false;
        SyncSteps(*c);
        c->OnDisabled();
    }
    if (c->created_) c->OnDestroyed();
    UnregisterComponent(*c);
    c->EndLife();
    NoteLivenessMoved();
    // The component may be the one whose step is running: keep its memory until the frame ends.
    auto& list = owner.components_;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == c) {
            componentGraveyard_.push_back(std::move(*it));
            list.erase(it);
            break;
        }
    }
}

void Engine::DestroyNow(GameObject* obj) {
    if (obj && obj->alive()) DestroyTree(*obj);
}

void Engine::DestroyTree(GameObject& obj) {
    if (obj.destroying_ || !obj.alive()) return;
    obj.destroying_ = true;
    ++destroyDepth_;
    // Children first, so every object is gone before its parent's components hear about it.
    // A child already being destroyed further up the call stack finishes on its own.
    for (;;) {
        GameObject* next = nullptr;
        auto& kids = obj.transform_.children_;
        for (size_t i = kids.size(); i-- > 0;) {
            if (!kids[i]->gameObject().destroying_) {
                next = &kids[i]->gameObject();
                break;
            }
        }
        if (!next) break;
        DestroyTree(*next);
    }
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        Component& c = *obj.components_[i];
        if (c.destroying_) continue;
        c.destroying_ = true;
        if (c.wasLive_) {
            c.wasLive_ = false;
            SyncSteps(c);
            c.OnDisabled();
        }
        if (c.created_) c.OnDestroyed();
    }
    for (auto& c : obj.components_) {
        if (!c->alive()) continue;
        UnregisterComponent(*c);
        c->EndLife();
    }
    obj.activeInHierarchy_ = false;
    obj.transform_.EndLife();
    obj.EndLife();
    NoteLivenessMoved();
    obj.transform_.DetachFromParent();
    // The object may be the one whose step is running: keep its memory until the frame ends.
    if (std::unique_ptr<GameObject> owned = obj.scene_->Release(&obj)) graveyard_.push_back(std::move(owned));
    --destroyDepth_;
}

void Engine::DrainDestructions(std::vector<Ref<GameObject>>& objects,
                               std::vector<Ref<Component>>& components) {
    // Destruction steps may ask for more destructions: go on until none are left. The batch
    // vectors keep their capacity, so a running scene does not allocate here.
    while (!components.empty() || !objects.empty()) {
        componentBatch_.swap(components);
        for (auto& r : componentBatch_) DestroyComponentNow(r.get());
        componentBatch_.clear();
        objectBatch_.swap(objects);
        for (auto& r : objectBatch_)
            if (GameObject* g = r.get()) DestroyTree(*g);
        objectBatch_.clear();
    }
}

void Engine::FlushPendingDestructions() {
    FlushDestructions(pendingStepDestroy_, pendingStepComponentDestroy_);
    FlushDestructions(pendingDestroy_, pendingComponentDestroy_);
}

void Engine::FreeGraveyardNow() {
    // Component destructors may not reach the engine's objects; still, free in two passes so that
    // a destructor that destroys further objects cannot grow the list under us.
    while (!graveyard_.empty() || !componentGraveyard_.empty()) {
        std::vector<std::unique_ptr<GameObject>> objects;
        std::vector<std::unique_ptr<Component>> components;
        objects.swap(graveyard_);
        components.swap(componentGraveyard_);
    }
}

void Engine::DontDestroyOnLoad(GameObject* obj) {
    if (!obj || !obj->alive() || obj->destroying_ || obj->scene_ == persistent_.get()) return;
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
    TagFind& last = lastTagFind_;
    if (last.liveness == livenessStamp_ && last.objects == objectsStamp_ && last.tag == tag)
        return last.found;
    std::vector<GameObject*> out;
    for (Scene* s : {active_.get(), persistent_.get()})
        for (auto& o : s->objects())
            if (o->activeInHierarchy() && o->CompareTag(tag)) out.push_back(o.get());
    last.tag = tag;
    last.liveness = livenessStamp_;
    last.objects = objectsStamp_;
    last.found = out;
    return out;
}

GameObject* Engine::FindWithTag(const std::string& tag) {
    for (Scene* s : {active_.get(), persistent_.get()})
        for (auto& o : s->objects())
            if (o->activeInHierarchy() && o->CompareTag(tag)) return o.get();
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
        SyncSteps(*c);
        pendingStart_[i] = nullptr;
        c->OnStart();
    }
    if (!anyLeft)
        pendingStart_.clear();
    else
        std::erase(pendingStart_, nullptr);
}

void Engine::RunList(int list) {
    auto& l = lists_[list];
    // Components added during the loop wait for the next frame. An entry's step is set while the
    // component is active and enabled and its first-frame step has run (kept by SyncSteps), so the
    // loop visits neither the owner nor a component it does not call. Components live all over the heap. A
    // long list (one that no longer fits the caches) is bound by memory latency, so it fetches a few
    // components ahead (the first two cache lines hold the flags and, mostly, the fields a step touches); a
    // short one would only pay for the prefetches. A prefetch of a stale or null pointer is harmless.
    constexpr size_t kAhead = 16, kLongList = 4096;
    const size_t n = l.size();
    if (n < kLongList) {
        for (size_t i = 0; i < n; ++i)
            if (const StepEntry& e = l[i]; e.step) e.step(*e.component);
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < l.size()) {
            const char* ahead = reinterpret_cast<const char*>(l[i + kAhead].component);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
            __builtin_prefetch(ahead + 127);
        }
        if (const StepEntry& e = l[i]; e.step) e.step(*e.component);
    }
}

void Engine::CompactLists() {
    if (!listsDirty_) return;
    listsDirty_ = false;
    for (int l = 0; l < 3; ++l) {
        auto& v = lists_[l];
        size_t w = 0;
        for (size_t r = 0; r < v.size(); ++r) {
            if (!v[r].component) continue;
            v[r].component->slot_[l] = static_cast<int>(w);
            v[w++] = v[r];
        }
        v.resize(w);
    }
}

void Engine::Step(float frameSeconds) {
    if (stepping_) {
        Log::Error(
            "Engine::Step: called from inside a frame; ignored (step frames from the program's loop only)");
        return;
    }
    if (!(frameSeconds >= 0) || !std::isfinite(frameSeconds)) frameSeconds = 0;
    stepping_ = true;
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
            RunList(kPhysicsList);
            for (size_t i = 0; i < simulating_.size(); ++i) {
                const SystemStep s = simulating_[i];  // a system made in the step may move the list
                s.call(*s.system, t.fixedDeltaTime);
            }
            t.inPhysicsStep = false;
            t.deltaTime = scaled;
            t.physicsStepCount++;
            FlushDestructions(pendingStepDestroy_, pendingStepComponentDestroy_);
        }
        if (t.physicsAccumulator < 0) t.physicsAccumulator = 0;
    }

    // 3. Frame steps.
    RunStarts();
    RunList(kFrameList);

    // 4. Waits and delayed calls, then late steps.
    scheduler_->RunDue(t);
    RunList(kLateList);

    // 5. End of frame.
    FlushDestructions(pendingDestroy_, pendingComponentDestroy_);
    scenes_->EndOfFrame(frameSeconds);
    for (size_t i = 0; i < endingFrames_.size(); ++i) {
        const SystemStep s = endingFrames_[i];
        s.call(*s.system, frameSeconds);
    }
    // Destructions asked for by the load's creation steps or the systems.
    FlushPendingDestructions();
    CompactLists();
    stepping_ = false;
    FreeGraveyard();
}

void Engine::ForEachSystem(void (*fn)(EngineSystem&, Scene&), Scene& s) {
    for (size_t i = 0; i < systems_.size(); ++i) fn(*systems_[i], s);
}

}  // namespace br
