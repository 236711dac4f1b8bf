/*
 * Shows one roster entry at a time and lets the player step, buy or leave with it. The zero-based
 * currentPlayer is the shared state: stepping changes it, shown() turns it into an entry or null,
 * and GetPlayerInfo redraws the whole screen from it. Lock state is not cached but worked out from
 * the save record on each redraw, so a purchase only has to change the record and redraw.
 * InitializePlayers must run before the first redraw, because it sizes the unlock flags. Both ways
 * out share one latch.
 */
#include "menus/GDK_PlayerSelection.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/packages/dialogs/NativeDialogs.h"
#include "platform/ui/Ui.h"
#include "session/Belongings.h"
#include "session/CoinPurchase.h"
#include "session/GDK_Settings.h"
#include "session/GDK_SoundController.h"
#include "session/GameManager.h"
#include "session/SaveData.h"
#include "session/SaveLoadManager.h"
#include "session/SceneTransitions.h"

namespace br {

void GDK_PlayerSelection::OnCreate() {
    GameManager::Instance().InitializeGame();
    CurrentScene = Scenes::PlayerSelection;
}

void GDK_PlayerSelection::OnStart() {
    InitializeScene();
    // Must precede GetPlayerInfo: on a new save the first entry has no flag until this step, and a
    // coin-priced one would be drawn as locked.
    InitializePlayers();
    GetPlayerInfo();
    if (GameManager::Instance().IsSFXControllerAvailable())
        GDK_SoundController::Instance()->PlayMusicLoop(SoundType::MenuMusic);
}

void GDK_PlayerSelection::InitializeScene() {
    UpdateCoinsAmount();
    FadeDuration = GDK_Settings::GetFadeDuration();
    LockPlayers = GDK_Settings::GetPlayerLockStatus();
}

void GDK_PlayerSelection::InitializePlayers() {
    GDK_Settings::SetMaxPlayers(static_cast<int>(Players.size()));
    std::vector<bool>& flags = SaveData::Instance().isPlayerUnlocked;
    // With three entries and no flags the result is true, false, false, which leaves the player
    // one vehicle to start with even if it has a price.
    if (flags.empty()) {
        for (size_t i = 0; i < Players.size(); ++i) flags.push_back(i == 0);
    } else if (flags.size() < Players.size()) {
        // Grows only: two flags and four entries gain two false ones, and existing purchases keep
        // their positions. A list longer than the roster is left as it is. Flags belong to
        // positions, so reordering the roster would move purchases to other vehicles.
        flags.resize(Players.size(), false);
    }
    SaveLoadManager::SaveGameAndGoOn();
}

// The pointer goes into Players, so it holds only while that vector is not resized.
GDK_PlayerSelection::PlayerAttributes* GDK_PlayerSelection::shown() {
    if (currentPlayer < 0 || static_cast<size_t>(currentPlayer) >= Players.size()) return nullptr;
    return &Players[static_cast<size_t>(currentPlayer)];
}

bool GDK_PlayerSelection::IsPlayerUnlocked() {
    const PlayerAttributes* p = shown();
    // A position outside the roster counts as locked.
    return p && IsUnlocked(*p, currentPlayer);
}

bool GDK_PlayerSelection::IsUnlocked(const PlayerAttributes& entry, std::int32_t position) {
    switch (entry.PurchaseType) {
        case ItemPurchaseTypes::VirtualItem: {
            const std::vector<bool>& flags = SaveData::Instance().isPlayerUnlocked;
            // A position without a flag reads as locked instead of reaching past the end of the
            // list.
            return position >= 0 && static_cast<size_t>(position) < flags.size() &&
                   flags[static_cast<size_t>(position)];
        }
        case ItemPurchaseTypes::LevelBased:
            // The required level itself is enough: LevelRequired 5 opens at LevelUnlocked 5, not
            // 6.
            return SaveData::Instance().LevelUnlocked >= entry.LevelRequired;
        default:
            return true;
    }
}

void GDK_PlayerSelection::GetPlayerInfo() {
    // Visits every entry, so the model shown before is switched off in the same pass. A position
    // outside the roster leaves all models off.
    for (size_t i = 0; i < Players.size(); ++i) {
        const bool on = static_cast<std::int32_t>(i) == currentPlayer;
        if (GameObject* model = Players[i].PlayerObject.get()) model->SetActive(on);
        if (on)
            if (Text* name = SelectionUI.PlayerName.get()) name->text = Players[i].PlayerName;
    }
    const PlayerAttributes* p = shown();
    if (!p) {
        Log::Error("GDK_PlayerSelection: no player at roster position " + std::to_string(currentPlayer));
        // Still refreshed on this path, so the player can step back into range: at -1 only next is
        // enabled, and one past the end only previous.
        SetSelectionButtonsState();
        return;
    }
    std::vector<Ref<Image>>& bars = SelectionUI.AtrributeFillBars;
    // Bars and attributes pair up by index, so they are filled only when the counts agree;
    // otherwise the bars keep their previous fill and the mismatch is logged.
    if (bars.size() == p->Attributes.size()) {
        // An attribute of 75 fills 0.75 of its bar; 130 is clamped to a full one.
        for (size_t k = 0; k < bars.size(); ++k)
            if (Image* bar = bars[k].get())
                bar->fillAmount = std::clamp(static_cast<float>(p->Attributes[k]) / 100.0f, 0.0f, 1.0f);
    } else {
        Log::Error("Quanitity of UI attribute fillbars and Player # " + std::to_string(currentPlayer + 1) +
                   " atrributes do not match !");
    }
    GameObject* info = SelectionUI.PlayerInfoObject.get();
    Button* purchase = SelectionUI.PurchaseButton.get();
    Button* play = SelectionUI.PlayLevel.get();
    // With locking off the save record is not consulted at all.
    if (!LockPlayers || IsPlayerUnlocked()) {
        if (info) info->SetActive(false);
        if (purchase) purchase->gameObject().SetActive(false);
        if (play) play->interactable = true;
    } else {
        if (info) info->SetActive(true);
        if (Text* text = SelectionUI.PlayerInfoText.get()) text->text = p->PlayerInfo;
        if (play) play->interactable = false;
        // Only the coin and level kinds can get here, because IsUnlocked returns true for all
        // others.
        if (p->VirtualItemBasedUnlock()) {
            if (purchase) purchase->gameObject().SetActive(true);
            if (Text* amount = SelectionUI.PurchaseAmount.get())
                amount->text = std::to_string(p->VirtualItemPrice);
        } else if (p->LevelBasedUnlock()) {
            // A level requirement cannot be paid for, so the button left visible by a coin-priced
            // entry has to be hidden; PlayerInfo is the text on show.
            if (purchase) purchase->gameObject().SetActive(false);
        }
    }
    SetSelectionButtonsState();
}

void GDK_PlayerSelection::SetSelectionButtonsState() {
    if (Button* previous = SelectionUI.PreviousPlayer.get()) previous->interactable = currentPlayer > 0;
    // The size is made signed before subtracting: an empty roster gives -1 and disables the
    // button, where an unsigned size would wrap to a huge number.
    if (Button* next = SelectionUI.NextPlayer.get())
        next->interactable = currentPlayer < static_cast<std::int32_t>(Players.size()) - 1;
}

void GDK_PlayerSelection::PurchasePlayer() {
    const PlayerAttributes* p = shown();
    // An entry already unlocked is never charged again.
    if (p && p->VirtualItemBasedUnlock() && !IsPlayerUnlocked()) {
        const std::int32_t price = p->VirtualItemPrice;
        const size_t index = static_cast<size_t>(currentPlayer);
        // The callback marks the flag in the record that PayCoins hands it, which keeps the unlock
        // tied to the payment. It first grows a short list: index 3 with two flags makes four.
        const PayResult paid = PayCoins(price, [index](SaveData& record) {
            if (record.isPlayerUnlocked.size() <= index) record.isPlayerUnlocked.resize(index + 1, false);
            record.isPlayerUnlocked[index] = true;
        });
        switch (paid) {
            case PayResult::NotEnoughCoins:
                NativeDialogs::Get().ShowAlert(
                    "Purchase Failed", " You need " + std::to_string(price) + " coins to buy this item.",
                    "Ok");
                break;
            case PayResult::NotSaved:
                NativeDialogs::Get().ShowAlert(
                    "Purchase Failed", " Your purchase could not be saved, so nothing was charged.", "Ok");
                break;
            case PayResult::Paid:
                if (GameManager::Instance().IsSFXControllerAvailable())
                    GDK_SoundController::Instance()->PlaySingleSFX(SoundType::VirtualItemPurchased);
                NativeDialogs::Get().ShowAlert("Player Unlocked", " You have unlocked " + p->PlayerName + ".",
                                               "Ok");
                break;
        }
        // A paid purchase is saved already; the other outcomes keep the file as the record is.
        if (paid != PayResult::Paid) SaveLoadManager::SaveGameAndGoOn();
    } else {
        SaveLoadManager::SaveGameAndGoOn();
    }
    // Runs after every outcome, so the balance and the lock state on screen match the record
    // again.
    UpdateCoinsAmount();
    GetPlayerInfo();
}

void GDK_PlayerSelection::UpdateCoinsAmount() {
    if (Text* coins = SelectionUI.CoinsAmount.get()) coins->text = std::to_string(SpendableCoins());
}

void GDK_PlayerSelection::SelectPrevious() {
    ButtonPressed();
    // No range test here: SetSelectionButtonsState disables the button at the first entry, and
    // GetPlayerInfo logs a position outside the roster.
    --currentPlayer;
    GetPlayerInfo();
}

void GDK_PlayerSelection::SelectNext() {
    ButtonPressed();
    ++currentPlayer;
    GetPlayerInfo();
}

void GDK_PlayerSelection::ButtonPressed() {
    if (GameManager::Instance().IsSFXControllerAvailable())
        GDK_SoundController::Instance()->PlaySingleSFX(SoundType::ButtonPressed);
}

void GDK_PlayerSelection::NextButton() {
    if (StartLoadNextScene) return;
    ButtonPressed();
    StartLoadNextScene = true;
    GameManager& session = GameManager::Instance();
    // The session counts from 1, so roster position 0 is stored as 1.
    session.CurrentPlayer = currentPlayer + 1;
    session.SessionStartScene = CurrentScene;
    // The choice holds for this run either way; a failed write is logged.
    const std::int32_t chosen = session.CurrentPlayer;
    (void)Belongings::Instance().Change([chosen](Belongings::Record& r) { r.chosenVehicle = chosen; });
    // Comes last, after the session and the saved choice have been written for the next scene to
    // use.
    FadeAndLoadVia(EnableLoadingScreen, NextScene, FadeDuration);
}

void GDK_PlayerSelection::BackButton() {
    if (StartLoadNextScene) return;
    ButtonPressed();
    StartLoadNextScene = true;
    LoadPreviousScene();
}

void GDK_PlayerSelection::LoadPreviousScene() {
    // The main menu opens this scene without setting CurrentGameMode, so the mode tested here was
    // set earlier in the session.
    if (GameManager::Instance().CurrentGameMode == GameMode::LevelMode)
        FadeAndLoad(PreviousScene, FadeDuration);
    else
        FadeAndLoad(Scenes::MainMenu, FadeDuration);
}

}  // namespace br
