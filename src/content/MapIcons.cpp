#include "content/MapIcons.h"

#include <algorithm>
#include <cmath>

#include "platform/packages/minimap/Minimap.h"
#include "platform/render/UiLayout.h"
#include "platform/ui/UiBuilders.h"

namespace br::content {
namespace {

// The map's square and margin as the window draws them, in UI units.
constexpr float kMapSize = 0.28f * kUiReferenceHeight;
constexpr float kMapMargin = 0.025f * kUiReferenceHeight;
constexpr Vector2 kBadge{24, 24};

}  // namespace

void MapIcon::OnLateFrame() {
    Minimap* m = map.get();
    Transform* t = target.get();
    shown_ = false;
    // A map that is not drawn (its object put away under the tutorial) shows no badges either.
    if (!m || !m->isActiveAndEnabled() || !t || !t->gameObject().activeInHierarchy() ||
        m->target() == &t->gameObject()) {
        badgeShown_.Set(badge, false);
        return;
    }
    Vector2 p = m->MapPoint(t->position());
    const float far = std::max(std::fabs(p.x), std::fabs(p.y));
    // The map is a square; a badge's half width stays inside it.
    constexpr float kInside = 1.0f - kBadge.x / kMapSize;
    if (far > kInside) {
        if (!keepOnEdge) {
            badgeShown_.Set(badge, false);
            return;
        }
        p = Vector2{p.x * kInside / far, p.y * kInside / far};
    }
    anchor_ = {0.5f + p.x * 0.5f, 0.5f + p.y * 0.5f};
    if (GameObject* b = badge.get()) {
        // The badge's first rectangle stays its first until it goes: looked up again only then.
        if (!badgeRect_ || &badgeRect_->gameObject() != b) badgeRect_ = b->GetComponent<RectTransform>();
        if (RectTransform* rect = badgeRect_.get()) {
            rect->anchorMin = anchor_;
            rect->anchorMax = anchor_;
            rect->anchoredPosition = {};
        }
    }
    shown_ = true;
    badgeShown_.Set(badge, true);
}

GameObject* MakeMapOverlay(Transform& canvas) {
    GameObject* overlay =
        MakePanel(canvas, "MapIcons",
                  UiPlace::Box({0, 1}, {kMapSize, kMapSize},
                               {kMapMargin + kMapSize * 0.5f, -kMapMargin - kMapSize * 0.5f}),
                  Color::clear());
    overlay->GetComponent<Image>()->raycastTarget = false;
    return overlay;
}

MapIcon* AddMapIcon(Transform& overlay, const std::string& name, Minimap* map, Transform* target,
                    const std::string& label, Color color, bool keepOnEdge) {
    GameObject* holder = MakePanel(overlay, name, UiPlace::Fill(), Color::clear());
    holder->GetComponent<Image>()->raycastTarget = false;
    auto* icon = holder->AddComponent<MapIcon>();
    icon->map = map;
    icon->target = target;
    icon->keepOnEdge = keepOnEdge;
    GameObject* badge = MakePanel(holder->transform(), "Badge", UiPlace::Box({0.5f, 0.5f}, kBadge), color);
    badge->GetComponent<Image>()->raycastTarget = false;
    MakeText(badge->transform(), "Label", label, UiPlace::Fill(), 18, Color::black());
    badge->SetActive(false);
    icon->badge = badge;
    return icon;
}

}  // namespace br::content
