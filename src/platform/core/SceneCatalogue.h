#pragma once
// The build list and scene loading. The build holds scenes in a fixed order, each with a name and
// a builder that creates its objects. A load replaces the active scene at the end of the frame
// (objects marked to survive loads stay); a background load reports progress and can be held
// back from activating.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace br {

class Engine;
class Scene;

struct SceneDefinition {
    std::string name;
    std::function<void(Scene&)> build;
};

// Progress of a background load. Progress runs from 0 to 0.9 while loading (advanced at each
// frame's end by unscaled time); it stays at 0.9 while activation is held back, and is 1 (and
// isDone true) once the new scene is active. A load that has reached 0.9 and is allowed to
// activate replaces the active scene at the end of a frame, but never at the end of the frame in
// which it first reached 0.9, so that a caller always sees the loaded-and-waiting state once.
class AsyncLoad {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    int buildIndex() const { return index_; }

private:
    friend class SceneManager;
    int index_ = -1;
    float progress_ = 0;
    float elapsed_ = 0;
    int readyFrames_ = 0;  // frames spent at 0.9, so a caller sees the hold at least once
    bool done_ = false;
};

class SceneManager {
public:
    explicit SceneManager(Engine& engine) : engine_(engine) {}

    void SetBuildList(std::vector<SceneDefinition> scenes) { build_ = std::move(scenes); }
    const std::vector<SceneDefinition>& buildList() const { return build_; }
    int sceneCountInBuild() const { return static_cast<int>(build_.size()); }
    // Build index of a scene name, or -1.
    int IndexOf(const std::string& name) const;

    // Asks for a load at the end of this frame (the last request of a frame wins). Unknown names
    // and indexes are logged and refused.
    bool LoadScene(int buildIndex);
    bool LoadScene(const std::string& name);
    // Loads at once (program start, tests). Asked for inside a frame, a load or a destruction,
    // it is logged and carried out at the end of the frame instead, like LoadScene.
    bool LoadSceneNow(int buildIndex);
    bool LoadSceneNow(const std::string& name);
    // Starts a background load; null (with a log line) for an unknown index or name.
    std::shared_ptr<AsyncLoad> LoadSceneAsync(int buildIndex);
    std::shared_ptr<AsyncLoad> LoadSceneAsync(const std::string& name);
    // A direct load is waiting for the end of the frame.
    bool loadPending() const { return pending_ >= 0; }
    // Background loads not yet finished.
    size_t backgroundLoadCount() const { return async_.size(); }

    // Time the background loads take to reach 0.9, in unscaled seconds.
    float asyncLoadSeconds = 0.25f;

    int activeIndex() const;
    std::string activeName() const;
    // Number of scene loads completed so far.
    int loadCount() const { return loads_; }

    // End of frame: advances background loads, then carries out the activation of a finished
    // background load or else a pending load (a load asked for meanwhile waits for the next frame).
    void EndOfFrame(float unscaledDt);
    // True while a scene is being replaced (its builder and creation steps run).
    bool activating() const { return activating_; }

private:
    void Activate(int buildIndex);
    bool CheckIndex(int buildIndex, const char* what) const;

    Engine& engine_;
    std::vector<SceneDefinition> build_;
    int pending_ = -1;
    std::vector<std::shared_ptr<AsyncLoad>> async_;
    int loads_ = 0;
    bool activating_ = false;
};

}  // namespace br
