/*
 * Sells the items of a list for coins. Each item's button queues its index; if the balance is
 * enough, a dialog asks for confirmation, and its answer leads to PurchaseVirtualItem, which takes
 * the payment and reports the result. Between the click and the answer the choice is held in
 * tempID, tempIdentifer and tempCurrency, so these must be set before the dialog opens. The class
 * also opens and closes the store panel and keeps the coin label up to date.
 */
#include "services/GDK_StoreManager.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Time.h"
#include "platform/packages/dialogs/NativeDialogs.h"
#include "platform/ui/Ui.h"
#include "services/StoreEffects.h"
#include "session/CoinPurchase.h"
#include "session/GDK_SoundController.h"
#include "session/GameManager.h"

namespace br {
namespace {
using Registered = RegisteredComponent<GDK_StoreManager>;

const char* CurrencyName(CurrencyTypes c) {
    return c == CurrencyTypes::Coins ? "Coins" : "Other";
}

void ShowFailed(const std::string& message) {
    NativeDialogs::Get().ShowAlert("Purchase Failed", message, "Ok");
}

void ShowNotEnough(CurrencyTypes currency) {
    ShowFailed(std::string(" You don't have enough ") + CurrencyName(currency) + ".");
}

// Gives null both when the child is missing and when it lacks the component, so a button may leave
// out its name, price or icon.
template <class T>
T* ChildOf(Button& button, const char* name) {
    Transform* child = button.transform().Find(name);
    return child ? child->gameObject().GetComponent<T>() : nullptr;
}
}  // namespace

GDK_StoreManager* GDK_StoreManager::Instance() {
    return Registered::Get();
}

void GDK_StoreManager::OnCreate() {
    // A duplicate is destroyed on the spot, so the return must follow at once, before any other
    // member is used.
    if (!Registered::Claim(this)) {
        Engine::Get().DestroyNow(&gameObject());
        return;
    }
    Engine::Get().DontDestroyOnLoad(&gameObject());
    ExposeOperation("UpdateCoins", [this] { UpdateCoins(); });
    InitializeStore();
    // The delayed call refers to the operation by the name exposed above, so that line has to come
    // first.
    Invoke("UpdateCoins", 2.0f);
}

// Fills in the item buttons and binds them. Listeners are added, not replaced, so a second run
// would make one click queue the item twice.
void GDK_StoreManager::InitializeStore() {
    if (GameObject* panel = StorePanel.get()) panel->SetActive(false);
    Ref<GDK_StoreManager> self(this);
    for (size_t i = 0; i < VirtualItems.size(); ++i) {
        const VirtualItem& item = VirtualItems[i];
        Button* button = item.ItemButton.get();
        if (!button) {
            Log::Error("GDK_StoreManager: item " + std::to_string(i) + " (" + item.Name + ") has no button");
            continue;
        }
        if (Text* name = ChildOf<Text>(*button, "Name")) name->text = item.Name;
        if (Text* price = ChildOf<Text>(*button, "Price")) price->text = std::to_string(item.Price);
        if (Image* icon = ChildOf<Image>(*button, "Icon")) icon->sprite = item.Icon;
        // The listener keeps the item's index, not the item, so VirtualItems must hold its order
        // once the buttons are bound.
        const std::int32_t id = static_cast<std::int32_t>(i);
        button->AddListener([self, id] {
            if (GDK_StoreManager* s = self.get()) s->QueuePurchaseVirtualItem(id);
        });
    }
}

// Checks the balance before asking. With 300 coins, an item priced 500 brings up the alert and
// leaves the pending choice as it was; with 500 coins the prompt opens.
void GDK_StoreManager::QueuePurchaseVirtualItem(std::int32_t id) {
    if (id < 0 || static_cast<size_t>(id) >= VirtualItems.size()) {
        Log::Error("GDK_StoreManager: no item " + std::to_string(id));
        return;
    }
    const VirtualItem& item = VirtualItems[static_cast<size_t>(id)];
    if (CurrencyCheck(item.Price, item.Currency)) {
        tempID = id;
        ShowItemPurchasePrompt(item.Name, std::to_string(item.Price), item.Identifier, item.Currency);
    } else {
        ShowNotEnough(item.Currency);
    }
}

// An exact balance is enough. Any currency other than coins fails, even at price 0.
bool GDK_StoreManager::CurrencyCheck(std::int32_t amount, CurrencyTypes currency) {
    return currency == CurrencyTypes::Coins && SpendableCoins() >= amount;
}

void GDK_StoreManager::ShowItemPurchasePrompt(const std::string& itemName, const std::string& itemPrice,
                                              const std::string& identifier, CurrencyTypes currency) {
    tempIdentifer = identifier;
    tempCurrency = currency;
    Ref<GDK_StoreManager> self(this);
    NativeDialogs::Get().ShowAlert(
        "Confirm your purchase",
        "Do you want to buy " + itemName + " for " + itemPrice + " " + CurrencyName(currency) + "?",
        {"Purchase", "Cancel"},
        [self](const std::string& pressed) {
            if (GDK_StoreManager* s = self.get()) s->ConfirmItemPurchase(pressed);
        },
        &gameObject());
}

// The texts must match the button labels given in ShowItemPurchasePrompt. Clearing tempIdentifer
// is what cancels the purchase, since PurchaseVirtualItem stops without it; tempID 0 is itself a
// valid item.
void GDK_StoreManager::ConfirmItemPurchase(const std::string& buttonPressed) {
    if (buttonPressed == "Purchase") {
        PurchaseVirtualItem();
    } else if (buttonPressed == "Cancel") {
        tempID = 0;
        tempIdentifer.reset();
    }
}

void GDK_StoreManager::PurchaseVirtualItem() {
    if (!tempIdentifer) return;
    if (tempID < 0 || static_cast<size_t>(tempID) >= VirtualItems.size()) {
        Log::Error("GDK_StoreManager: no item " + std::to_string(tempID) + " to buy");
        return;
    }
    const VirtualItem& item = VirtualItems[static_cast<size_t>(tempID)];
    // Only coins pay for anything: an item of another currency is never given away.
    if (tempCurrency != CurrencyTypes::Coins) {
        ShowNotEnough(tempCurrency);
        return;
    }
    // A local copy, so the payment and AfterPurchase work with the same identifier even if the
    // pending one changes in between.
    const std::string identifier = *tempIdentifer;
    // The balance is tested again at payment because coins may have been spent while the dialog
    // was open: 500 when queued can be 200 now. Only Paid gets past the switch, so the item is
    // handed over after the coins are taken.
    switch (PayCoins(item.Price, {}, LastingEffectOf(identifier))) {
        case PayResult::NotEnoughCoins:
            // The balance changed since the item was queued.
            ShowNotEnough(CurrencyTypes::Coins);
            UpdateCoins();
            return;
        case PayResult::NotSaved:
            ShowFailed(" Your purchase could not be saved, so nothing was charged.");
            UpdateCoins();
            return;
        case PayResult::Paid:
            break;
    }
    AfterPurchase(identifier);
    // The check comes first because the controller's Instance() is dereferenced without a test of
    // its own.
    if (GameManager::Instance().IsSFXControllerAvailable())
        GDK_SoundController::Instance()->PlaySingleSFX(SoundType::VirtualItemPurchased);
    NativeDialogs::Get().ShowAlert("Item Purchased", item.Name + " Added to Your Inventory !", "Ok");
    UpdateCoins();
}

// Reads the balance afresh on each call, so it must be called again after anything that changes
// the coins. With no label set it does nothing.
void GDK_StoreManager::UpdateCoins() {
    if (Text* coins = Coins.get()) coins->text = std::to_string(SpendableCoins());
}

void GDK_StoreManager::OpenStore(bool StopTime) {
    UpdateCoins();
    if (GameObject* panel = StorePanel.get()) panel->SetActive(true);
    ButtonPressed();
    // A scale of 0 stops game time while the store is open, if the caller asks for it.
    if (StopTime) Time::SetTimeScale(0);
}

void GDK_StoreManager::CloseStore() {
    UpdateCoins();
    if (GameObject* panel = StorePanel.get()) panel->SetActive(false);
    // Sets normal speed whether or not OpenStore stopped time; a different scale from before the
    // store opened is not restored.
    Time::SetTimeScale(1);
    ButtonPressed();
}

void GDK_StoreManager::ButtonPressed() {
    if (GameManager::Instance().IsSFXControllerAvailable())
        GDK_SoundController::Instance()->PlaySingleSFX(SoundType::ButtonPressed);
}

}  // namespace br
