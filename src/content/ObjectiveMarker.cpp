#include "content/ObjectiveMarker.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "content/HudText.h"
#include "content/MissionShapes.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/ui/UiBuilders.h"

namespace br::content {
namespace {

constexpr Color kBeacon{1.00f, 0.82f, 0.20f, 0.30f};
constexpr Color kPointer{1.00f, 0.86f, 0.35f, 1};
constexpr float kBeaconHeight = 80.0f;

bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

}  // namespace

const char* ArrowGlyph(Vector2 d) {
    // Sectors of 45 degrees, counter-clockwise from the right.
    static const char* const kArrows[8] = {"→", "↗", "↑", "↖", "←", "↙", "↓", "↘"};
    if (d.x == 0 && d.y == 0) return kArrows[6];
    const float angle = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
    const int sector = static_cast<int>(std::lround(angle / 45.0f));
    return kArrows[((sector % 8) + 8) % 8];
}

void ObjectiveMarker::Hide() {
    shown_ = false;
    onScreen_ = false;
    beaconShown_.Set(beacon, false);
    pointerShown_.Set(pointer, false);
}

void ObjectiveMarker::OnLateFrame() {
    Transform* t = target.get();
    if (!t || !t->gameObject().activeInHierarchy()) return Hide();
    const Vector3 goal = t->position();
    if (GameObject* b = beacon.get()) {
        // Moved only when the target did: a root's write of the place it has would only stamp it
        // as moved (under a parent the write goes through the parent's inverse, so it is made).
        Transform& bt = b->transform();
        const Vector3 at = bt.position();
        if (bt.parent() || !SameBits(at.x, goal.x) || !SameBits(at.z, goal.z))
            bt.SetPosition({goal.x, at.y, goal.z});
        beaconShown_.Set(beacon, true);
    }
    Camera* cam = Camera::main();
    GameObject* p = pointer.get();
    if (!cam || !p) {
        shown_ = false;
        pointerShown_.Set(pointer, false);
        return;
    }
    const Vector3 eye = cam->transform().position();
    metres_ = Vector3::Distance(eye, goal);
    Vector3 v = cam->WorldToViewportPoint(goal + Vector3::up() * aboveTarget);
    // Aspect: the margin and the pinning work in units of the screen's height.
    const float sw = static_cast<float>(std::max(1, Screen::width()));
    const float sh = static_cast<float>(std::max(1, Screen::height()));
    const float aspect = sw / sh;
    const float mx = edgeMargin / aspect, my = edgeMargin;
    onScreen_ = v.z > 0 && v.x >= mx && v.x <= 1 - mx && v.y >= my && v.y <= 1 - my;
    Vector2 a{v.x, v.y};
    if (!onScreen_) {
        // From the screen's centre towards the target (mirrored when it is behind), out to the edge.
        Vector2 d{(v.x - 0.5f) * aspect, v.y - 0.5f};
        // Behind the camera: the projection is mirrored; the pointer goes to the lower half (turn
        // round), on the side where the target is.
        if (v.z <= 0) d = Vector2{-d.x, -std::max(std::fabs(d.y), 0.05f)};
        if (std::fabs(d.x) < 1e-6f && std::fabs(d.y) < 1e-6f) d = {0, -1};
        const float hx = aspect * 0.5f - edgeMargin, hy = 0.5f - edgeMargin;
        const float s = std::min(std::fabs(d.x) > 1e-6f ? hx / std::fabs(d.x) : 1e9f,
                                 std::fabs(d.y) > 1e-6f ? hy / std::fabs(d.y) : 1e9f);
        a = {0.5f + d.x * s / aspect, 0.5f + d.y * s};
        if (Text* g = arrow.get()) SetText(*g, ArrowGlyph(d));
    } else if (Text* g = arrow.get()) {
        SetText(*g, "↓");
    }
    anchor_ = a;
    // The pointer's first rectangle stays its first until it goes: looked up again only then.
    if (!pointerRect_ || &pointerRect_->gameObject() != p) pointerRect_ = p->GetComponent<RectTransform>();
    if (RectTransform* rect = pointerRect_.get()) {
        rect->anchorMin = a;
        rect->anchorMax = a;
        rect->anchoredPosition = {};
    }
    if (Text* d = distance.get()) {
        SetText(*d, reading_.Of(metres_));
    }
    shown_ = true;
    pointerShown_.Set(pointer, true);
}

ObjectiveMarker* MakeObjectiveMarker(Scene& scene, Transform& hud, const std::string& name) {
    GameObject* holder = scene.CreateObject(name, &hud);
    Place(*holder, UiPlace::Fill());
    auto* marker = holder->AddComponent<ObjectiveMarker>();

    GameObject* beacon = mission::MakeNode(scene, name + "Beacon", nullptr, {0, 0, 0});
    mission::AddMarker(*beacon, 0.5f, kBeaconHeight, kBeacon);
    beacon->SetActive(false);
    marker->beacon = beacon;

    GameObject* pointer = scene.CreateObject("Pointer", &holder->transform());
    Place(*pointer, UiPlace::Box({0.5f, 0.5f}, {110, 84}));
    MakePanel(pointer->transform(), "Plate", UiPlace::Box({0.5f, 0.5f}, {96, 34}, {0, -22}),
              {0.04f, 0.05f, 0.07f, 0.78f})
        ->GetComponent<Image>()
        ->raycastTarget = false;
    marker->arrow = MakeText(pointer->transform(), "Arrow", "↓",
                             UiPlace::Box({0.5f, 0.5f}, {60, 44}, {0, 18}), 40, kPointer);
    marker->distance = MakeText(pointer->transform(), "Distance", "",
                                UiPlace::Box({0.5f, 0.5f}, {96, 34}, {0, -22}), 24, palette::kText);
    pointer->SetActive(false);
    marker->pointer = pointer;
    return marker;
}

}  // namespace br::content
