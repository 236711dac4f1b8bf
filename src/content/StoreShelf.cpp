/*
 * Builds the store panel and the buttons that open it. AddStore makes the canvas, the manager and
 * the panel, then walks kStoreItems once, creating a button for each entry and handing the manager
 * a VirtualItem that points at that button. AddGameplayStore combines this with the level's time
 * link and chooses the pause screen that gets an opening button.
 */
#include "content/StoreShelf.h"

#include "content/ChallengeUi.h"
#include "content/LevelTimeLink.h"
#include "content/MissionLayout.h"
#include "levelkit/GDK_GameController.h"
#include "missions/LevelManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "services/GDK_StoreManager.h"

namespace br::content {
namespace {
// Above the scenes' own canvases, below the dialogs.
constexpr int kStoreSortingOrder = 500;
constexpr Vector2 kItemSize{300, 150};
}  // namespace

std::string StoreItemPath(int index) {
    return std::string(store::kPanel) + "/Item" + std::to_string(index);
}

GDK_StoreManager* AddStore(Scene& scene) {
    GameObject* root = MakeCanvas(scene, "Store", kStoreSortingOrder);
    auto* store = root->AddComponent<GDK_StoreManager>();
    GameObject* panel = MakeScreen(root->transform(), "StorePanel", {760, 520});
    store->StorePanel = panel;
    Transform& p = panel->transform();
    MakeText(p, "Title", "Store", UiPlace::Box({0.5f, 0.5f}, {700, 60}, {0, 210}), 44, palette::kTitle);
    MakeText(p, "CoinsLabel", "Coins", UiPlace::Box({0.5f, 0.5f}, {160, 40}, {-70, 160}), 28, palette::kText,
             Text::Align::Right);
    // The label's box ends at x = 10 and this one starts at 20, so the amount grows to the right
    // from a fixed gap.
    store->Coins = MakeText(p, "Coins", "", UiPlace::Box({0.5f, 0.5f}, {160, 40}, {100, 160}), 32,
                            palette::kTitle, Text::Align::Left);
    int i = 0;
    for (const ShelfItem& shelved : kStoreItems) {
        // Two columns, even indexes on the left and odd ones on the right: x is ±(300 * 0.5 + 12)
        // = ±162, which leaves 24 units between the buttons.
        const float x = (i % 2 == 0 ? -1.0f : 1.0f) * (kItemSize.x * 0.5f + 12);
        // Integer division puts each pair on one row: items 0 and 1 at y = 55, items 2 and 3 at 55
        // - 166 = -111. A fifth item would land at -277 and overlap the Close button.
        const float y = 55 - static_cast<float>(i / 2) * (kItemSize.y + 16);
        Button* button = MakeButton(p, "Item" + std::to_string(i), "",
                                    UiPlace::Box({0.5f, 0.5f}, kItemSize, {x, y}), nullptr, palette::kButton);
        Transform& b = button->transform();
        MakeText(b, "Name", "", UiPlace::Box({0.5f, 0.5f}, {280, 40}, {0, 45}), 28, palette::kTitle);
        MakeText(b, "Description", shelved.description, UiPlace::Box({0.5f, 0.5f}, {280, 60}, {0, -2}), 16);
        MakeText(b, "Price", "", UiPlace::Box({0.5f, 0.5f}, {200, 34}, {20, -52}), 26);
        GameObject* icon = MakePanel(b, "Icon", UiPlace::Box({0.5f, 0.5f}, {30, 30}, {-70, -52}),
                                     Color{0.95f, 0.78f, 0.2f, 1});
        // The coin is decoration; with raycasts off, the pointer hits the button behind it.
        if (auto* image = icon->GetComponent<Image>()) image->raycastTarget = false;
        VirtualItem item;
        item.Name = shelved.name;
        item.Description = shelved.description;
        item.Identifier = shelved.identifier;
        item.Currency = CurrencyTypes::Coins;
        item.Price = shelved.price;
        item.Icon.name = "Coin";
        item.ItemButton = button;
        store->VirtualItems.push_back(std::move(item));
        ++i;
    }
    MakeButton(p, "Close", "Close", UiPlace::Box({0.5f, 0.5f}, {220, 56}, {0, -215}),
               Call(store, &GDK_StoreManager::CloseStore), palette::kQuiet);
    return store;
}

Button* AddStoreButton(Transform& parent, const std::string& name, const UiPlace& place, bool stopTime) {
    // The run's store, whichever scene's object it is (this scene's copy may have removed itself).
    return MakeButton(
        parent, name, "Store", place,
        [stopTime] {
            // Looked up at the click, not when the button is built; with no store alive the click
            // does nothing.
            if (GDK_StoreManager* store = GDK_StoreManager::Instance()) store->OpenStore(stopTime);
        },
        palette::kButton);
}

// Call this once the pause screen exists, because the button's parent is found by path. If it is
// not found, only the button is left out, with a warning; the store and the time link are still
// made.
void AddGameplayStore(Scene& scene, LevelManager* mission, GDK_GameController* challenge) {
    AddStore(scene);
    auto* link = scene.CreateObject("LevelTimeLink")->AddComponent<LevelTimeLink>();
    link->mission = mission;
    link->challenge = challenge;
    if (mission) {
        if (GameObject* pause = scene.FindByPath(mission::path::kPausePanel))
            AddStoreButton(pause->transform(), "Store", UiPlace::Box({0.5f, 0.5f}, {200, 60}, {250, 30}),
                           true);
        else
            Log::Warning("Gameplay scene: no pause panel for the store's button");
    } else if (GameObject* slot = scene.FindByPath(challenge::path::kPauseStoreSlot)) {
        AddStoreButton(slot->transform(), "Store", UiPlace::Fill(), true);
    } else {
        Log::Warning("Gameplay scene: no place for the store's button on the pause screen");
    }
}

}  // namespace br::content
