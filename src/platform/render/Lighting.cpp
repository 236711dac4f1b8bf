/*
 * Lights and skies add themselves to the current render world when created and remove themselves
 * when destroyed; with no current world, both steps do nothing.
 */
#include "platform/render/Lighting.h"

#include "platform/render/RenderWorld.h"

namespace br {

void Light::OnCreate() {
    if (RenderWorld* w = RenderWorld::Current()) w->Add(this);
}
void Light::OnDestroyed() {
    if (RenderWorld* w = RenderWorld::Current()) w->Remove(this);
}
void Sky::OnCreate() {
    if (RenderWorld* w = RenderWorld::Current()) w->Add(this);
}
void Sky::OnDestroyed() {
    if (RenderWorld* w = RenderWorld::Current()) w->Remove(this);
}

}  // namespace br
