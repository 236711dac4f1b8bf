#pragma once
// A loaded scene: owns its game objects (flat, in creation order); the hierarchy lives in the
// transforms. Scenes are built by code (see SceneCatalogue.h) and replaced whole on a load.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"

namespace br {

class Engine;

class Scene {
public:
    Scene(Engine& engine, std::string sceneName, int buildIndex);
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

    const std::string& name() const { return name_; }
    // Position in the build list; -1 for the engine's own scene of objects that survive loads.
    int buildIndex() const { return buildIndex_; }
    Engine& engine() const { return *engine_; }

    // Creates an empty active object, under `parent` when given (which must be in this scene).
    GameObject* CreateObject(std::string objectName, Transform* parent = nullptr);
    // Copies a template object (any scene, active or not) with its children and components, as a
    // child of `parent` or at the root. Component fields are copied as they are, so references
    // still point where the template's did. Components that cannot be copied are logged and left out.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);

    std::vector<GameObject*> rootObjects() const;
    // An object by a path of names from the roots ("Canvas/Menu/Play"), active or not.
    GameObject* FindByPath(std::string_view path) const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    // True while the scene's builder runs: creation steps wait until it is done.
    bool building() const { return building_; }

private:
    friend class Engine;
    friend class SceneManager;
    friend class GameObject;

    GameObject* CopyTree(const GameObject& original, Transform* parent);
    // Destroys every object of the scene (unloads).
    void DestroyAll();
    void Adopt(std::unique_ptr<GameObject> obj);
    std::unique_ptr<GameObject> Release(GameObject* obj);

    Engine* engine_;
    std::string name_;
    int buildIndex_;
    bool building_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

}  // namespace br
