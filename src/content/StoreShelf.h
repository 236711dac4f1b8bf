#pragma once
// The store as the scenes carry it: the object "Store" (its own canvas above the scene's UI, so it
// survives scene loads with its panel) with the game's items, and the buttons that open it. Every
// scene that offers the store carries one; the first of the run stays and the later copies remove
// themselves. Items are priced in coins only.
//
// Click paths: Store/StorePanel/Item0 ... (in kStoreItems order), Store/StorePanel/Close.
#include <string>

#include "platform/ui/UiBuilders.h"

namespace br {
class GDK_GameController;
class GDK_StoreManager;
class LevelManager;
class Scene;
class Transform;
}  // namespace br

namespace br::content {

struct ShelfItem {
    const char* name;
    const char* description;
    const char* identifier;
    int price;
};

inline constexpr ShelfItem kStoreItems[] = {
    {"Extra Time", "30 more seconds for the level you are playing, or the next one you start.", "extra_time",
     40},
    {"Red Paint", "A coat of red for the vehicle you drive.", "paint_red", 60},
    {"Blue Paint", "A coat of blue for the vehicle you drive.", "paint_blue", 60},
    {"Gold Paint", "A coat of gold for the vehicle you drive.", "paint_gold", 150},
};

namespace store {
inline constexpr const char* kPanel = "Store/StorePanel";
inline constexpr const char* kClose = "Store/StorePanel/Close";
inline constexpr const char* kCoins = "Store/StorePanel/Coins";
}  // namespace store
// "Store/StorePanel/Item<index>"
std::string StoreItemPath(int index);

// The store object of a scene.
GDK_StoreManager* AddStore(Scene& scene);

// A "Store" button under `parent` that opens the run's store (with `stopTime`, the game freezes
// while it is open).
Button* AddStoreButton(Transform& parent, const std::string& name, const UiPlace& place, bool stopTime);

// The gameplay scene's store: the store object, a "Store" button that stops time on the mission's
// pause panel ("Canvas/LevelPausePanel/Store") or in the challenge pause screen's free place
// ("Canvas/PauseScreen/StoreSlot/Store"), and the level timer tied to the store's extra time.
// Exactly one of `mission` and `challenge` is set.
void AddGameplayStore(Scene& scene, LevelManager* mission, GDK_GameController* challenge);

}  // namespace br::content
