#pragma once
// What the front end draws, gathered as it is created: every mesh, camera, sun and sky of the
// loaded scenes, and the state of the screen (its size and whether the window has focus).
// Headless runs keep the lists too (a push when a component is created, an erase when it goes),
// and nothing here runs per frame.
#include <vector>

#include "platform/core/Engine.h"

namespace br {

class MeshRenderer;
class Camera;
class Light;
class Sky;

class RenderWorld : public EngineSystem {
public:
    // The render world of the current engine, made on first use; null when there is no engine.
    static RenderWorld* Current();

    const std::vector<MeshRenderer*>& meshes() const { return meshes_; }
    // Every camera that was created and not destroyed, active or not, in creation order.
    const std::vector<Camera*>& cameras() const { return cameras_; }

    // Cameras that draw this frame, in drawing order: the last full-screen camera that clears
    // the view (by depth, then creation) and every later one on top of it (overlays such as a
    // minimap in a corner). Only cameras on active objects that are enabled count.
    std::vector<Camera*> CamerasToDraw() const;
    // The first active, enabled sun and sky; null when the scene has none (defaults are drawn).
    Light* sun() const;
    Sky* sky() const;

    // --- the screen (the front end writes it; headless it stays 1280 x 720 with focus) ------------
    int screenWidth = 1280;
    int screenHeight = 720;
    bool focused = true;

    // --- registration (the components call these) -------------------------------------------------
    void Add(MeshRenderer* m) { meshes_.push_back(m); }
    void Add(Camera* c) { cameras_.push_back(c); }
    void Add(Light* l) { lights_.push_back(l); }
    void Add(Sky* s) { skies_.push_back(s); }
    void Remove(MeshRenderer* m);
    void Remove(Camera* c);
    void Remove(Light* l);
    void Remove(Sky* s);

private:
    std::vector<MeshRenderer*> meshes_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<Sky*> skies_;
};

// The player's screen as game code sees it.
class Screen {
public:
    static int width();
    static int height();
    // False while the window has lost the input focus (the player switched away); always true
    // headless. Game code that pauses on focus loss polls this once a frame.
    static bool focused();
};

}  // namespace br
