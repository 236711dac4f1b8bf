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

bool SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuild()) {
        Log::Error("LoadScene: build index " + std::to_string(buildIndex) + " is not in the build (it holds " +
                   std::to_string(sceneCountInBuild()) + " scenes)");
        return false;
    }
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
    if (buildIndex < 0 || buildIndex >= sceneCountInBuild()) {
        Log::Error("LoadScene: build index " + std::to_string(buildIndex) + " is not in the build");
        return false;
    }
    Activate(buildIndex);
    return true;
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuild()) {
        Log::Error("LoadSceneAsync: build index " + std::to_string(buildIndex) + " is not in the build");
        return nullptr;
    }
    auto op = std::make_shared<AsyncLoad>();
    op->index_ = buildIndex;
    async_.push_back(op);
    return op;
}

int SceneManager::activeIndex() const { return const_cast<Engine&>(engine_).activeScene().buildIndex(); }
std::string SceneManager::activeName() const { return const_cast<Engine&>(engine_).activeScene().name(); }

void SceneManager::EndOfFrame(float unscaledDt) {
    // Background loads: the first one ready and allowed activates; the rest keep waiting.
    int activate = -1;
    for (auto& op : async_) {
        if (op->done_) continue;
        op->elapsed_ += unscaledDt;
        float frac = asyncLoadSeconds > 0 ? op->elapsed_ / asyncLoadSeconds : 1.0f;
        op->progress_ = std::min(0.9f, 0.9f * frac);
        if (activate < 0 && op->progress_ >= 0.9f && op->allowSceneActivation && op->readyFrames_ > 0) {
            activate = op->index_;
            op->progress_ = 1.0f;
            op->done_ = true;
        }
        if (op->progress_ >= 0.9f) op->readyFrames_++;
    }
    std::erase_if(async_, [](auto& op) { return op->done_; });
    if (activate >= 0) {
        pending_ = -1;
        Activate(activate);
        return;
    }
    if (pending_ >= 0) {
        int index = pending_;
        pending_ = -1;
        Activate(index);
    }
}

void SceneManager::Activate(int buildIndex) {
    // The old scene stays the active one while its objects are destroyed, so their destruction
    // steps still find a scene.
    Scene& old = engine_.activeScene();
    for (auto& s : engine_.systems()) s->OnSceneUnloading(old);
    while (!old.objects_.empty()) engine_.DestroyTree(old.objects_.back()->transform().root()->gameObject());
    const SceneDefinition& def = build_[static_cast<size_t>(buildIndex)];
    engine_.SetActiveScene(std::make_unique<Scene>(engine_, def.name, buildIndex));
    Scene& scene = engine_.activeScene();
    scene.building_ = true;
    if (def.build) def.build(scene);
    scene.building_ = false;
    // Every creation step before any first-frame step; objects made by creation steps are
    // created at once and are not visited twice.
    for (size_t i = 0; i < scene.objects_.size(); ++i) {
        GameObject* o = scene.objects_[i].get();
        for (size_t k = 0; k < o->components().size(); ++k) engine_.RunCreation(*o->components()[k]);
    }
    engine_.NoteLivenessChanged();
    ++loads_;
    for (auto& s : engine_.systems()) s->OnSceneLoaded(scene);
}

}  // namespace br
