#pragma once
// The runtime's heart: owns the scenes, the clock, the step lists, the scheduler of waits and
// delayed calls, and the systems (physics, audio, ...). Exactly one Engine exists at a time; game
// code reaches it through Engine::Get() and the static facades (Time, Input, ...).
//
// One frame (Step):
//   1. first-frame steps of components that are active, enabled and not yet started;
//   2. physics: game time advances by frame time x time scale; for each whole fixed step of
//      accumulated game time (at most maxCatchUp per frame): every physics step, the systems'
//      simulation of that step (physics callbacks included), then the destructions asked for
//      during that step; none at time scale 0;
//   3. first-frame steps of components that became live in 2, then every frame step;
//   4. routines and delayed calls that came due, then every late step;
//   5. end of frame: pending destructions, a pending scene load or the activation of a finished
//      background load, the systems' end of frame; then the memory of objects destroyed during
//      the frame is freed.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace br {

class SceneManager;
class Scheduler;
class Input;

// A library-backed part of the runtime that takes part in the frame.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // One fixed step of `dt` seconds of simulation, after the components' physics steps.
    virtual void Simulate(float /*dt*/) {}
    // A scene's objects have been created and their creation steps have run.
    virtual void OnSceneLoaded(Scene& /*scene*/) {}
    // A scene is about to be destroyed (its objects still exist).
    virtual void OnSceneUnloading(Scene& /*scene*/) {}
    // End of frame, after destructions and loads; `unscaledDt` is the frame's time.
    virtual void OnFrameEnd(float /*unscaledDt*/) {}
};

namespace detail {
// Whether a system type has a step of its own rather than EngineSystem's empty one (one that cannot
// be named from here counts as its own). A type may say so itself with a static EndsFrames().
template <class T>
constexpr bool SimulatesSteps() {
    if constexpr (requires { &T::Simulate; })
        return !std::is_same_v<decltype(&T::Simulate), void (EngineSystem::*)(float)>;
    else
        return true;
}
template <class T>
constexpr bool EndsFrames() {
    if constexpr (requires { T::EndsFrames(); })
        return T::EndsFrames();
    else if constexpr (requires { &T::OnFrameEnd; })
        return !std::is_same_v<decltype(&T::OnFrameEnd), void (EngineSystem::*)(float)>;
    else
        return true;
}
// A system's step called on an object known to be a T (systems are made as exactly their type),
// without reading its virtual table; one T does not let the engine name goes through the table.
template <class T>
void CallSimulate(EngineSystem& s, float dt) {
    if constexpr (requires(T & t) { t.T::Simulate(dt); })
        static_cast<T&>(s).T::Simulate(dt);
    else
        s.Simulate(dt);
}
template <class T>
void CallFrameEnd(EngineSystem& s, float unscaledDt) {
    if constexpr (requires(T & t) { t.T::OnFrameEnd(unscaledDt); })
        static_cast<T&>(s).T::OnFrameEnd(unscaledDt);
    else
        s.OnFrameEnd(unscaledDt);
}
}  // namespace detail

class Engine {
public:
    Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    // The engine of this process; asserts (and aborts with a message) when there is none.
    static Engine& Get() {
        if (!current_) [[unlikely]]
            NoEngine();
        return *current_;
    }
    static Engine* Current() { return current_; }

    // Runs one frame of `frameSeconds` (see the order above). A negative or non-finite frame time
    // counts as 0; a call from inside a frame is refused with an error.
    void Step(float frameSeconds);
    // True while Step runs.
    bool stepping() const { return stepping_; }

    TimeState& time() { return time_; }
    SceneManager& scenes() { return *scenes_; }
    Scheduler& scheduler() { return *scheduler_; }
    Input& input() { return *input_; }

    // The active scene (an empty scene until the first load).
    Scene& activeScene();
    // The scene that holds objects surviving loads.
    Scene& persistentScene() { return *persistent_; }

    // Destroys the object (with children and components) at the end of the current physics step
    // (when asked for inside one, trigger callbacks included) or else at the end of the frame.
    // A second request changes nothing.
    void Destroy(GameObject* obj);
    // Removes one component at the same moment as Destroy would.
    void Destroy(Component* c);
    // Destroys at once: disable and destruction steps run, the object leaves its scene, handles
    // read as missing. Safe from any step, the caller's own object included (see Component.h).
    void DestroyComponentNow(Component* c);
    void DestroyNow(GameObject* obj);
    // Moves a root object (with its children) to the persistent scene; a child is refused.
    // Allowed in a scene's builder and in creation steps.
    void DontDestroyOnLoad(GameObject* obj);

    // Active objects with this tag, in the active scene then the persistent one.
    std::vector<GameObject*> FindObjectsWithTag(const std::string& tag);
    GameObject* FindWithTag(const std::string& tag);
    // An object by path of names ("Canvas/Menu/Play") in the active, then the persistent scene.
    GameObject* FindByPath(const std::string& path);
    template <class T>
    T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false);

    // A system of type T, made on first use.
    template <class T>
    T& System();
    template <class T>
    T* FindSystem();

    // Quitting: the program's loop ends after the current frame.
    void RequestQuit(int exitCode = 0);
    bool quitRequested() const { return quitRequested_; }
    int exitCode() const { return exitCode_; }

    // --- used by GameObject, Scene and SceneManager ----------------------------------------------
    void RegisterComponent(Component& c);
    void UnregisterComponent(Component& c);
    // Anything may have become live (a load, a copy of objects): also looks for first-frame steps.
    void NoteLivenessChanged() {
        startsDirty_ = true;
        ++livenessStamp_;
    }
    // Liveness moved; a component that may start because of it is noted with NoteMayStart.
    void NoteLivenessMoved() { ++livenessStamp_; }
    // A component not yet started may have become startable: the next first-frame pass looks.
    void NoteMayStart() { startsDirty_ = true; }
    // Changes whenever an object or component may have become live or stopped being live, or was
    // destroyed: what is worked out from liveness can be kept until it moves. Never 0. A reader
    // that asks many times a frame may keep the reference (it lives as long as the engine).
    const std::uint64_t& livenessStamp() const { return livenessStamp_; }
    // An object was made, left or joined a scene, or got another tag: with liveness, what the
    // finds by tag depend on.
    void NoteObjectsMoved() { ++objectsStamp_; }
    void ReportLiveness(Component& c);
    void RunCreation(Component& c);
    void DestroyTree(GameObject& obj);
    // Keeps a destroyed object's memory until the end of the frame.
    void Bury(std::unique_ptr<GameObject> obj) { graveyard_.push_back(std::move(obj)); }
    // Depth of destructions in progress (a load is not carried out inside one).
    int destroyDepth() const { return destroyDepth_; }
    void ForEachSystem(void (*fn)(EngineSystem&, Scene&), Scene& s);
    std::vector<std::unique_ptr<EngineSystem>>& systems() { return systems_; }
    void SetActiveScene(std::unique_ptr<Scene> scene);

    // Carries out every pending end-of-step and end-of-frame destruction now (the end of a load
    // made outside the frame, so that objects destroyed by creation steps never start).
    void FlushPendingDestructions();
    // Creation steps of these components in order, skipping any destroyed meanwhile.
    void RunCreations(const std::vector<Ref<Component>>& components);
    // Objects and components destroyed so far whose memory is not yet freed (tests).
    size_t graveyardSize() const { return graveyard_.size() + componentGraveyard_.size(); }

private:
    [[noreturn]] static void NoEngine();
    template <class T>
    struct SystemCache {
        std::uint64_t generation = 0;
        T* system = nullptr;
    };
    template <class T>
    static inline thread_local SystemCache<T> systemCache;
    template <class T>
    [[gnu::noinline]] T& MakeSystem();
    template <class T>
    [[gnu::noinline]] T* LookUpSystem();
    // Keeps the components' entries in the step lists in line with wasLive_ and started_.
    void SyncSteps(const Component& c);
    void RunStarts();
    void RunList(int list);
    // Most frames destroy nothing: the checks stay inline, the work out of line.
    void FlushDestructions(std::vector<Ref<GameObject>>& objects, std::vector<Ref<Component>>& components) {
        if (!components.empty() || !objects.empty()) DrainDestructions(objects, components);
    }
    void DrainDestructions(std::vector<Ref<GameObject>>& objects, std::vector<Ref<Component>>& components);
    void CompactLists();
    void FreeGraveyard() {
        if (!graveyard_.empty() || !componentGraveyard_.empty()) FreeGraveyardNow();
    }
    void FreeGraveyardNow();

    TimeState time_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<Input> input_;
    std::vector<std::pair<std::type_index, EngineSystem*>> systemIndex_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    // The systems with a fixed step or an end of frame of their own, in the order they were made:
    // the frame calls only these.
    // Each with its step as a direct call.
    struct SystemStep {
        EngineSystem* system;
        void (*call)(EngineSystem&, float);
    };
    std::vector<SystemStep> simulating_;
    std::vector<SystemStep> endingFrames_;
    // Identifies this engine's set of systems to FindSystem's per-type memory; never 0.
    std::uint64_t generation_ = NextGeneration();
    static std::uint64_t NextGeneration();

    static inline Engine* current_ = nullptr;

    // Step lists (frame, physics, late): only components that override the step. Each entry
    // holds the step to call, null while the component takes no steps (not live or not started),
    // so the loop touches a component only to call it, and reads no virtual table to do so.
    struct StepEntry {
        Component* component;
        StepFn step;
    };
    std::vector<StepEntry> lists_[3];
    bool listsDirty_ = false;
    std::vector<Component*> pendingStart_;
    bool startsDirty_ = false;
    std::uint64_t livenessStamp_ = 1;
    std::uint64_t objectsStamp_ = 1;
    // The last find of all objects by tag, kept while nothing it depends on moved: every animal of
    // a farm asks for the same waypoints as it starts.
    struct TagFind {
        std::string tag;
        std::uint64_t liveness = 0, objects = 0;
        std::vector<GameObject*> found;
    } lastTagFind_;
    std::vector<Ref<GameObject>> pendingDestroy_;
    std::vector<Ref<Component>> pendingComponentDestroy_;
    // Asked for inside a physics step: carried out at that step's end.
    std::vector<Ref<GameObject>> pendingStepDestroy_;
    std::vector<Ref<Component>> pendingStepComponentDestroy_;
    std::vector<Ref<GameObject>> objectBatch_;
    std::vector<Ref<Component>> componentBatch_;
    // Destroyed objects and components, freed at the end of the frame (see DestroyNow).
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    bool stepping_ = false;
    int destroyDepth_ = 0;
    bool quitRequested_ = false;
    int exitCode_ = 0;
};

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) {
    for (Scene* s : {active_.get(), persistent_.get()}) {
        if (!s) continue;
        for (auto& o : s->objects()) {
            if (!includeInactive && !o->activeInHierarchy()) continue;
            if (T* c = o->GetComponent<T>()) return c;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (Scene* s : {active_.get(), persistent_.get()}) {
        if (!s) continue;
        for (auto& o : s->objects()) {
            if (!includeInactive && !o->activeInHierarchy()) continue;
            for (T* c : o->GetComponents<T>()) out.push_back(c);
        }
    }
    return out;
}

template <class T>
T& Engine::System() {
    if (T* s = FindSystem<T>()) [[likely]]
        return *s;
    return MakeSystem<T>();
}

template <class T>
T& Engine::MakeSystem() {
    auto owned = std::make_unique<T>();
    T* raw = owned.get();
    systems_.push_back(std::move(owned));
    systemIndex_.emplace_back(std::type_index(typeid(T)), raw);
    if constexpr (detail::SimulatesSteps<T>()) simulating_.push_back({raw, &detail::CallSimulate<T>});
    if constexpr (detail::EndsFrames<T>()) endingFrames_.push_back({raw, &detail::CallFrameEnd<T>});
    return *raw;
}

template <class T>
T* Engine::FindSystem() {
    // Systems are asked for many times a frame: each type's is looked up once per engine and then
    // remembered (systems live as long as their engine; a new engine has a new generation). The
    // look-up is out of line, so that the remembered case stays a compare and a load.
    SystemCache<T>& cached = systemCache<T>;
    if (cached.generation == generation_) [[likely]]
        return cached.system;
    return LookUpSystem<T>();
}

template <class T>
T* Engine::LookUpSystem() {
    SystemCache<T>& cached = systemCache<T>;
    for (auto& [type, sys] : systemIndex_)
        if (type == std::type_index(typeid(T))) {
            cached = {generation_, static_cast<T*>(sys)};
            return cached.system;
        }
    return nullptr;
}

// Shorthands for game code.
inline void Destroy(GameObject* obj) {
    Engine::Get().Destroy(obj);
}
inline void DontDestroyOnLoad(GameObject* obj) {
    Engine::Get().DontDestroyOnLoad(obj);
}
// Creates an object in the active scene, or in the scene of `parent` when given.
GameObject* CreateObject(std::string objectName, Transform* parent = nullptr);

}  // namespace br
