#pragma once
// The kit player selection, which the game uses as its garage: one vehicle of the roster on show
// at a time with its name, attribute bars and, while it is locked, how to get it. Previous and
// next step through the roster, the purchase button buys a coin-priced one, and forward hands the
// choice to the session (GameManager::CurrentPlayer, roster position + 1) and moves on behind a
// fade; back returns to PreviousScene in level mode and to the main menu otherwise.
//
// Creation: the session's InitializeGame. First frame: the balance, the fade duration and the
// lock setting, the unlock flags grown to one per roster entry (the first one free when there were
// none) and saved, the screen for roster position 0, the menu track.
//
// Unlocks: LevelBased once the unlocked kit levels reach LevelRequired; VirtualItem once bought
// (the save record's flag); any other kind always. With locking off in the settings every entry
// is available. Buying checks the balance when paying and saves the coins and the flag in one
// write; a purchase that could not be saved charges nothing and says so, and an entry already
// unlocked is never charged again. The choice also lasts to the next launch (session/Belongings.h).
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "session/SessionTypes.h"

namespace br {

class Button;
class Image;
class Text;

class GDK_PlayerSelection : public Component {
public:
    struct Selection_UI {
        Ref<Text> PlayerName;
        Ref<Text> PlayerInfoText;
        Ref<GameObject> PlayerInfoObject;
        Ref<Text> CoinsAmount;
        Ref<Button> PurchaseButton;
        Ref<Text> PurchaseAmount;
        std::vector<Ref<Image>> AtrributeFillBars;
        Ref<Button> PlayLevel;
        Ref<Button> NextPlayer;
        Ref<Button> PreviousPlayer;
    };

    struct PlayerAttributes {
        std::string PlayerName;
        Ref<GameObject> PlayerObject;
        std::string PlayerInfo;
        // Each 0 to 100; bar k shows Attributes[k] / 100.
        std::vector<std::int32_t> Attributes;
        ItemPurchaseTypes PurchaseType = ItemPurchaseTypes::None;
        std::int32_t VirtualItemPrice = 0;
        std::int32_t LevelRequired = 0;

        const std::string& GetPlayerName() const { return PlayerName; }
        bool LevelBasedUnlock() const { return PurchaseType == ItemPurchaseTypes::LevelBased; }
        bool VirtualItemBasedUnlock() const { return PurchaseType == ItemPurchaseTypes::VirtualItem; }
    };

    Scenes PreviousScene = Scenes::MainMenu;
    Scenes NextScene = Scenes::GamePlay;
    bool EnableLoadingScreen = false;
    Selection_UI SelectionUI;
    std::vector<PlayerAttributes> Players;
    bool LockPlayers = false;
    float FadeDuration = 0.5f;
    std::int32_t currentPlayer = 0;
    bool StartLoadNextScene = false;
    Scenes CurrentScene = Scenes::PlayerSelection;

    void OnCreate() override;
    void OnStart() override;

    void InitializeScene();
    void InitializePlayers();
    void GetPlayerInfo();
    bool IsPlayerUnlocked();
    // Whether `entry` at roster position `position` is unlocked by the save record (locking aside).
    static bool IsUnlocked(const PlayerAttributes& entry, std::int32_t position);
    void SetSelectionButtonsState();
    void PurchasePlayer();
    void UpdateCoinsAmount();
    void SelectPrevious();
    void SelectNext();
    void ButtonPressed();
    void NextButton();
    void BackButton();
    void LoadPreviousScene();

private:
    // The entry on show; null when currentPlayer is outside the roster.
    PlayerAttributes* shown();
};

}  // namespace br
