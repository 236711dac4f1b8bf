#pragma once
// Icons over the minimap: the window draws the map in the screen's top-left corner (a square
// 0.28 of the screen's height, 0.025 of it from the edges); an overlay of the same place carries
// one badge per object of interest, moved every late step to where the map shows that object.
// Objects beyond the map's edge are hidden, or pinned to the edge when `keepOnEdge` (the goal).
// The object the map follows is hidden: the window draws its own heading marker there.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/KeptActive.h"
#include "platform/ui/Ui.h"

namespace br {
class Minimap;
class Scene;
}  // namespace br

namespace br::content {

class MapIcon : public Component {
public:
    Ref<Minimap> map;
    Ref<Transform> target;  // nothing shows while it is missing or inactive
    Ref<GameObject> badge;  // the child that shows, placed by its anchors
    bool keepOnEdge = false;

    void OnLateFrame() override;

    bool shown() const { return shown_; }
    Vector2 anchor() const { return anchor_; }  // fractions of the map's square

private:
    Ref<RectTransform> badgeRect_;
    KeptActive badgeShown_;
    bool shown_ = false;
    Vector2 anchor_{};
};

// The overlay "MapIcons" under `canvas`, over the map's place.
GameObject* MakeMapOverlay(Transform& canvas);
// A badge of `color` with a one-letter `label`, following `target` on `map`.
MapIcon* AddMapIcon(Transform& overlay, const std::string& name, Minimap* map, Transform* target,
                    const std::string& label, Color color, bool keepOnEdge = false);

}  // namespace br::content
