#pragma once
// The in-game store: coins buy the items of VirtualItems, each on a button of the store's panel.
// One store for the whole run: the first one created becomes Instance() and survives scene loads;
// a later copy destroys its object at once in its creation step, so every scene may carry one.
//
// Buying is a confirmation dialog ("Purchase" / "Cancel") and a one-button result. The balance is
// checked when an item is queued and again when it is paid for; coins and what they buy reach
// the disk together or not at all (session/CoinPurchase.h), and a purchase that could not be
// saved charges nothing and says so. What an item does is in StoreEffects.h. A balance below 0
// shows and counts as 0. Only coins are accepted: an item priced in anything else always meets
// "Purchase Failed".
//
// OpenStore(StopTime) shows the panel (with StopTime, the game freezes at time scale 0);
// CloseStore hides it and sets time scale 1. Main thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "services/VirtualItem.h"

namespace br {

class Text;

class GDK_StoreManager : public Component {
public:
    std::vector<VirtualItem> VirtualItems;
    Ref<GameObject> StorePanel;
    Ref<Text> Coins;
    std::int32_t tempID = 0;
    // The identifier waiting for confirmation; nothing pending when empty.
    std::optional<std::string> tempIdentifer;
    CurrencyTypes tempCurrency = CurrencyTypes::Coins;

    // The live store; null before the first one and after its object is gone.
    static GDK_StoreManager* Instance();

    void OnCreate() override;

    void InitializeStore();
    void QueuePurchaseVirtualItem(std::int32_t id);
    bool CurrencyCheck(std::int32_t amount, CurrencyTypes currency);
    void ShowItemPurchasePrompt(const std::string& itemName, const std::string& itemPrice,
                                const std::string& identifier, CurrencyTypes currency);
    void ConfirmItemPurchase(const std::string& buttonPressed);
    void PurchaseVirtualItem();
    void UpdateCoins();
    void OpenStore(bool StopTime);
    void CloseStore();
    void ButtonPressed();
};

}  // namespace br
