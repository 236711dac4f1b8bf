/*
 * Keeps this object over a followed one in world x and z, and turns world points into map
 * coordinates. SetTarget and OnLateFrame both go through Follow; MapPoint builds on centre and
 * heading, and OnMap on MapPoint.
 */
#include "platform/packages/minimap/Minimap.h"

#include <cmath>

#include "platform/core/GameObject.h"

namespace br {

void Minimap::SetTarget(GameObject* target) {
    target_ = target;
    Follow();
}

void Minimap::OnLateFrame() {
    Follow();
}

void Minimap::Follow() {
    GameObject* t = target_.get();
    if (!t) return;
    const Vector3 goal = t->transform().position();
    Vector3 here = transform().position();
    if (here.x == goal.x && here.z == goal.z) return;
    here.x = goal.x;
    here.z = goal.z;
    transform().SetPosition(here);
}

Vector3 Minimap::centre() const {
    return transform().position();
}

float Minimap::heading() const {
    GameObject* t = target_.get();
    if (!rotateWithTarget || !t) return 0;
    const Vector3 f = t->transform().forward();
    // A forward that points straight up or down has no yaw, so the map falls back to north up.
    if (std::abs(f.x) < 1e-6f && std::abs(f.z) < 1e-6f) return 0;
    return std::atan2(f.x, f.z) * 57.29577951308232f;
}

Vector2 Minimap::MapPoint(Vector3 world) const {
    const Vector3 c = centre();
    float dx = world.x - c.x, dz = world.z - c.z;
    const float h = heading() * 0.017453292519943295f;
    if (h != 0) {
        // Turn the world offset by -heading so that the target's forward points to the map's top.
        const float cs = std::cos(h), sn = std::sin(h);
        // With a heading of 90 and a radius of 60, a point 60 units along +x gives rx 0 and rz 60,
        // so it lands at (0, 1), the top edge.
        const float rx = dx * cs - dz * sn;
        const float rz = dx * sn + dz * cs;
        dx = rx;
        dz = rz;
    }
    // Keeps a zero or negative radius from dividing by zero or mirroring the map.
    const float r = viewRadius > 1e-6f ? viewRadius : 1e-6f;
    return {dx / r, dz / r};
}

bool Minimap::OnMap(Vector3 world) const {
    const Vector2 p = MapPoint(world);
    return p.x * p.x + p.y * p.y <= 1.0f;
}

}  // namespace br
