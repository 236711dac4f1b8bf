#include "platform/core/SceneCatalogue.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace br {

int SceneManager::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < build_.size(); ++i)
        if (build_[i].name == name) return static_cast<int>(i);
    return -1;
}

bool SceneManager::CheckIndex(int buildIndex, const char* what) const {
    if (buildIndex >= 0 && buildIndex < sceneCountInBuild()) return true;
    Log::Error(std::string(what) + ": build index " + std::to_string(buildIndex) +
               " is not in the build (it holds " + std::to_string(sceneCountInBuild()) + " scenes)");
    return false;
}

bool SceneManager::LoadScene(int buildIndex) {
    if (!CheckIndex(buildIndex, "LoadScene")) return false;
    pending_ = buildIndex;
    return true;
}

bool SceneManager::LoadScene(const std::string& name) {
    int index = IndexOf(name);
    if (index < 0) {
        Log::Error("LoadScene: no scene named '" + name + "' in the build");
        return false;
    }
    return LoadScene(index);
}

bool SceneManager::LoadSceneNow(int buildIndex) {
    if (!CheckIndex(buildIndex, "LoadScene")) return false;
    if (engine_.stepping() || activating_ || engine_.destroyDepth() > 0) {
        // Replacing the scene under a running step would free the caller.
        Log::Warning("LoadSceneNow: asked for inside a frame; scene " + std::to_string(buildIndex) +
                     " loads at the end of the frame instead");
        pending_ = buildIndex;
        return true;
    }
    Activate(buildIndex);
    // As at the end of a frame: objects that the creation steps destroyed never start.
    engine_.FlushPendingDestructions();
    return true;
}

bool SceneManager::LoadSceneNow(const std::string& name) {
    int index = IndexOf(name);
    if (index < 0) {
        Log::Error("LoadScene: no scene named '" + name + "' in the build");
        return false;
    }
    return LoadSceneNow(index);
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(int buildIndex) {
    if (!CheckIndex(buildIndex, "LoadSceneAsync")) return nullptr;
    auto op = std::make_shared<AsyncLoad>();
    op->index_ = buildIndex;
    async_.push_back(op);
    return op;
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(const std::string& name) {
    int index = IndexOf(name);
    if (index < 0) {
        Log::Error("LoadSceneAsync: no scene named '" + name + "' in the build");
        return nullptr;
    }
    return LoadSceneAsync(index);
}

int SceneManager::activeIndex() const {
    return engine_.activeScene().buildIndex();
}
std::string SceneManager::activeName() const {
    return engine_.activeScene().name();
}

void SceneManager::EndOfFrame(float unscaledDt) {
    // Background loads: the first one ready and allowed activates; the rest keep waiting.
    std::shared_ptr<AsyncLoad> activate;
    for (auto& op : async_) {
        if (op->done_) continue;
        op->elapsed_ += unscaledDt;
        float frac = asyncLoadSeconds > 0 ? op->elapsed_ / asyncLoadSeconds : 1.0f;
        op->progress_ = std::min(0.9f, 0.9f * frac);
        if (!activate && op->progress_ >= 0.9f && op->allowSceneActivation && op->readyFrames_ > 0) {
            activate = op;
            continue;
        }
        if (op->progress_ >= 0.9f) op->readyFrames_++;
    }
    if (activate) {
        std::erase(async_, activate);
        Activate(activate->index_);
        // Finished only now that the new scene is active.
        activate->progress_ = 1.0f;
        activate->done_ = true;
        // A direct load asked for in this frame is not lost: it follows at the next frame's end.
        return;
    }
    if (pending_ >= 0) {
        int index = pending_;
        pending_ = -1;
        Activate(index);
    }
}

void SceneManager::Activate(int buildIndex) {
    activating_ = true;
    // The old scene stays the active one while its objects are destroyed, so their destruction
    // steps still find a scene.
    Scene& old = engine_.activeScene();
    for (auto& s : engine_.systems()) s->OnSceneUnloading(old);
    old.DestroyAll();
    const SceneDefinition& def = build_[static_cast<size_t>(buildIndex)];
    engine_.SetActiveScene(std::make_unique<Scene>(engine_, def.name, buildIndex));
    Scene& scene = engine_.activeScene();
    scene.building_ = true;
    if (def.build) def.build(scene);
    scene.building_ = false;
    // Every creation step before any first-frame step. A snapshot of the components: creation
    // steps may move objects to the persistent scene or destroy them, and objects they create
    // are created at once.
    std::vector<Ref<Component>> components;
    for (auto& o : scene.objects_)
        for (auto& c : o->components()) components.emplace_back(c.get());
    // Objects the builder moved to the persistent scene are still waiting for their creation.
    for (auto& o : engine_.persistentScene().objects_)
        for (auto& c : o->components())
            if (!c->created_) components.emplace_back(c.get());
    engine_.RunCreations(components);
    engine_.NoteLivenessChanged();
    ++loads_;
    activating_ = false;
    for (auto& s : engine_.systems()) s->OnSceneLoaded(scene);
}

}  // namespace br
