/*
 * Turns trigger contacts into destroyed checkpoints, a reached mission area and visible sell
 * controls. Checkpoints and mission areas look up the registered Getter on each contact.
 */
#include "missions/MissionTriggers.h"

#include "missions/Getter.h"
#include "missions/Inventory.h"
#include "missions/LevelManager.h"
#include "platform/core/Engine.h"
#include "platform/packages/touch/TouchInput.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Ui.h"

namespace br {

void checkpoint::OnTriggerEnter(Collider& other) {
    // A collider tagged Truck completes the checkpoint only through the inTruck test below.
    if (!other.CompareTag("Truck")) Engine::Get().Destroy(&gameObject());
    // A second request for the same object changes nothing.
    if (Getter* g = Getter::instance(); g && g->inTruck) Engine::Get().Destroy(&gameObject());
}

void ReachMissionArea::OnTriggerEnter(Collider& /*other*/) {
    Getter* g = Getter::instance();
    if (!g || !g->levelManager) return;
    LevelManager& m = *g->levelManager;
    // The sign is tested first because the cast would turn -1 into a huge index.
    if (m.CurrentLevel < 0 || static_cast<size_t>(m.CurrentLevel) >= m.Levels.size()) return;
    m.Levels[static_cast<size_t>(m.CurrentLevel)].ReachedMissionArea = true;
}

void Shop::OnStart() {
    if (price) price->text = "1500";
    if (totalitems && Inventory) totalitems->text = std::to_string(Inventory->items.size());
}

void Shop::OnTriggerStay(Collider& /*other*/) {
    if (SellBtn) SellBtn->SetActive(true);
    // Contact repeats while something stays inside, so the key is polled throughout the visit.
    if (TouchInput::Get().GetKey("L") && SellPanel) SellPanel->SetActive(true);
}

}  // namespace br
