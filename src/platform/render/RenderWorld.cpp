/*
 * Keeps lists of the drawable components and answers which cameras, sun and sky count at the
 * moment. The lists hold plain pointers and own nothing, so a component has to be removed before
 * it is destroyed. Screen passes on the current world's screen state and has fixed answers for
 * when there is no engine.
 */
#include "platform/render/RenderWorld.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Lighting.h"
#include "platform/render/MeshRenderer.h"

namespace br {

RenderWorld* RenderWorld::Current() {
    Engine* e = Engine::Current();
    return e ? &e->System<RenderWorld>() : nullptr;
}

void RenderWorld::Remove(MeshRenderer* m) {
    // Erasing keeps the order of the rest, and a pointer that is not listed changes nothing. The
    // sun, sky and camera choices rely on that order.
    std::erase(meshes_, m);
}
void RenderWorld::Remove(Camera* c) {
    std::erase(cameras_, c);
}
void RenderWorld::Remove(Light* l) {
    std::erase(lights_, l);
}
void RenderWorld::Remove(Sky* s) {
    std::erase(skies_, s);
}

std::vector<Camera*> RenderWorld::CamerasToDraw() const {
    std::vector<Camera*> live;
    for (Camera* c : cameras_)
        if (c->isActiveAndEnabled()) live.push_back(c);
    // The stable sort keeps creation order among cameras of equal depth.
    std::stable_sort(live.begin(), live.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    // Everything drawn before the last camera that covers the whole view would be painted over.
    size_t first = 0;
    // With sorted cameras A (full screen, clearing), B (corner) and C (full screen, DepthOnly),
    // first stays 0 and all three are drawn, since C keeps the picture beneath it. Without a
    // covering camera first is also 0 and nothing is cut.
    for (size_t i = 0; i < live.size(); ++i)
        if (live[i]->fullScreen() && live[i]->clearFlags != CameraClear::DepthOnly) first = i;
    live.erase(live.begin(), live.begin() + static_cast<std::ptrdiff_t>(first));
    return live;
}

Light* RenderWorld::sun() const {
    for (Light* l : lights_)
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

Sky* RenderWorld::sky() const {
    for (Sky* s : skies_)
        if (s->isActiveAndEnabled()) return s;
    return nullptr;
}

int Screen::width() {
    RenderWorld* w = RenderWorld::Current();
    // The same size as the member's default, so callers see one answer with or without an engine.
    return w ? w->screenWidth : 1280;
}

int Screen::height() {
    RenderWorld* w = RenderWorld::Current();
    return w ? w->screenHeight : 720;
}

bool Screen::focused() {
    RenderWorld* w = RenderWorld::Current();
    return w ? w->focused : true;
}

}  // namespace br
