#pragma once
// The trigger volumes that turn what the player does in the world into mission progress:
// checkpoints, mission areas and the shop.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace br {

class Inventory;
class Text;

// Completed by destroying itself when the player walks or drives into it (an empty truck does
// not count).
class checkpoint : public Component {
public:
    void OnTriggerEnter(Collider& other) override;
};

// Entering it marks the current level's mission area as reached.
class ReachMissionArea : public Component {
public:
    void OnTriggerEnter(Collider& other) override;
};

// While the player is inside, the sell button shows and key L opens the sell panel.
class Shop : public Component {
public:
    Ref<br::Inventory> Inventory;
    Ref<Text> price;
    Ref<Text> totalitems;
    Ref<GameObject> SellPanel;
    Ref<GameObject> SellBtn;

    void OnStart() override;
    void OnTriggerStay(Collider& other) override;
};

}  // namespace br
