// The store: its panel and item buttons, the confirmation and result dialogs with their texts, the
// balance checked again when paying, purchases that cannot be saved, what the items do, opening and
// closing with time, and the one store of a run.
#include "services/GDK_StoreManager.h"

#include <gtest/gtest.h>

#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/ui/UiBuilders.h"
#include "services/StoreEffects.h"
#include "session/Belongings.h"
#include "session/GDK_SoundController.h"
#include "session/GameManager.h"
#include "session/LevelInPlay.h"
#include "session/SaveData.h"
#include "session/SaveLoadManager.h"
#include "support/HeadlessWorld.h"
#include "support/RecordingDialogs.h"
#include "support/SaveFileOnDisk.h"
#include "support/TestHelpers.h"

namespace br::test {
namespace {

// The currency falls back to Coins, so a three-value initialiser such as {"Other", "x", 1} makes
// an item paid in coins.
struct StockedItem {
    std::string name, identifier;
    std::int32_t price;
    CurrencyTypes currency = CurrencyTypes::Coins;
};

// Tests refer to these items by position (0 bullets, 1 paint, 2 extra time) and write some prices
// out as numbers, so reordering or repricing them breaks expected balances such as 300 - 80 = 220.
const std::vector<StockedItem> kItems = {
    {"Bullets", "onehundred_bullets", 120},
    {"Red Paint", "paint_red", 200},
    {"Extra Time", "extra_time", 80},
};

// A store object as a scene sets one up: "Store" with its panel, coin text and item buttons.
GDK_StoreManager* AddStore(Scene& scene, const std::vector<StockedItem>& items,
                           const std::string& name = "Store") {
    GameObject* root = MakeCanvas(scene, name);
    // The component is added before its fields are set, so the store can only hide its panel and
    // fill its buttons once this builder has assigned them.
    auto* store = root->AddComponent<GDK_StoreManager>();
    GameObject* panel = MakePanel(root->transform(), "StorePanel", UiPlace::Fill());
    store->StorePanel = panel;
    store->Coins = MakeText(panel->transform(), "Coins", "", UiPlace::Fill());
    for (size_t i = 0; i < items.size(); ++i) {
        // The number in the name is the item's index: ClickItem builds its path from it, and the
        // creation test looks up the children by the names Name, Price and Icon.
        Button* b = MakeButton(panel->transform(), "Item" + std::to_string(i), "", UiPlace::Fill(), nullptr);
        MakeText(b->transform(), "Name", "", UiPlace::Fill());
        MakeText(b->transform(), "Price", "", UiPlace::Fill());
        scene.CreateObject("Icon", &b->transform())->AddComponent<Image>();
        VirtualItem item;
        item.Name = items[i].name;
        item.Identifier = items[i].identifier;
        item.Price = items[i].price;
        item.Currency = items[i].currency;
        item.Icon.name = items[i].identifier + "-icon";
        item.ItemButton = b;
        // Items are pushed in button order, so the index in VirtualItems, the number in the
        // button's name and the tempID set by a click all agree.
        store->VirtualItems.push_back(item);
    }
    return store;
}

class StoreManagerTest : public ::testing::Test {
protected:
    HeadlessWorld world;
    RecordingDialogs* dialogs = nullptr;
    Ref<GDK_StoreManager> store;
    Ref<AudioSource> effects;

    // Brings up a run with the given balance both in memory and on disk, then loads a scene with a
    // sound controller and a store. The game is initialised before the coins are set because the
    // first initialisation loads the save file over the record. A failed ASSERT in here leaves
    // only this helper, not the test that called it.
    void Open(std::int32_t coins, const std::vector<StockedItem>& items = kItems) {
        dialogs = &RecordingDialogs::Install();
        GameManager::Instance().InitializeGame();
        SaveData::Instance().UserCoins = coins;
        ASSERT_TRUE(SaveLoadManager::SaveGame());
        world.LoadWith([&](Scene& scene) {
            GameObject* obj = scene.CreateObject("SoundController");
            auto* sound = obj->AddComponent<GDK_SoundController>();
            sound->sfxAudioSource = obj->AddComponent<AudioSource>();
            sound->ButtonPress = MakeSilentClip("ButtonPress", 0.2f);
            sound->VirtualItemPurchase = MakeSilentClip("VirtualItemPurchase", 0.5f);
            effects = sound->sfxAudioSource;
            store = AddStore(scene, items);
        });
    }
    GDK_StoreManager& s() { return Need(store.get()); }
    std::string coinText() { return Need(s().Coins.get()).text; }
    // Names the clip last put on the effects source, or gives an empty string when there is none.
    // It tells which sound was chosen, not whether it is still playing.
    std::string effectClip() {
        AudioSource& e = Need(effects.get());
        return e.clip ? e.clip->name : "";
    }
    // The path fits only a store object named "Store", which is the default name in AddStore.
    bool ClickItem(int i) { return world.Click("Store/StorePanel/Item" + std::to_string(i)); }
    // Dismisses the alerts still on screen, as a player would before the next purchase.
    void DismissAlerts() {
        while (dialogs->dialogShown()) dialogs->PressButton("Ok");
    }
    // Goes through the whole purchase by clicks, without freezing time. The balance must cover the
    // price: otherwise the click raises the failure alert at once and there is no Purchase button
    // to press. It does not check that the purchase went through, so callers look at the balance,
    // the last dialog or the belongings themselves.
    void Buy(int i) {
        DismissAlerts();
        s().OpenStore(false);
        ASSERT_TRUE(ClickItem(i));
        ASSERT_TRUE(dialogs->PressButton("Purchase"));
    }
    // Reads the file itself instead of the record in memory, so a balance that was changed but
    // never written shows up as a difference.
    std::optional<SaveFileOnDisk> SaveOnDisk() {
        return SaveFileOnDisk::Read(world.dataDir(), IntegrityKeyFromResources(Resources::root()));
    }
};

TEST_F(StoreManagerTest, CreationHidesThePanelAndFillsEachButton) {
    Open(1000);
    EXPECT_FALSE(Need(s().StorePanel.get()).activeSelf());
    EXPECT_EQ(GDK_StoreManager::Instance(), store.get());
    for (size_t i = 0; i < kItems.size(); ++i) {
        Transform& button = Need(s().VirtualItems[i].ItemButton.get()).transform();
        EXPECT_EQ(Need(Need(button.Find("Name")).gameObject().GetComponent<Text>()).text, kItems[i].name);
        EXPECT_EQ(Need(Need(button.Find("Price")).gameObject().GetComponent<Text>()).text,
                  std::to_string(kItems[i].price));
        EXPECT_EQ(Need(Need(button.Find("Icon")).gameObject().GetComponent<Image>()).sprite.name,
                  kItems[i].identifier + "-icon");
    }
    // The balance shows two seconds after creation.
    EXPECT_EQ(coinText(), "");
    // The extra 0.05 carries the clock past the two-second mark instead of stopping right on it.
    ASSERT_TRUE(world.GameSeconds(2.05));
    EXPECT_EQ(coinText(), "1000");
}

TEST_F(StoreManagerTest, EachButtonAsksToConfirmItsOwnItem) {
    Open(1000);
    s().OpenStore(false);
    // The last item is clicked because index 0 is also what tempID holds when nothing is chosen,
    // so a button that lost its index would go unnoticed with the first item.
    ASSERT_TRUE(ClickItem(2));
    const auto& prompt = Need(dialogs->last());
    EXPECT_EQ(prompt.title, "Confirm your purchase");
    EXPECT_EQ(prompt.message, "Do you want to buy Extra Time for 80 Coins?");
    EXPECT_EQ(prompt.buttons, (std::vector<std::string>{"Purchase", "Cancel"}));
    EXPECT_EQ(s().tempID, 2);
    EXPECT_EQ(s().tempIdentifer, "extra_time");
}

TEST_F(StoreManagerTest, PurchaseOfEachItemDeductsItsPriceAndSaysSo) {
    struct Case {
        std::int32_t coins;
        int item;
        bool bought;
        std::string title, message;
    };
    // The cases sit on the edges: 120 coins pay for a 120 item and leave 0, while 119 fall one
    // short. A balance of -30 is refused and kept as it is, and the largest 32-bit balance drops
    // by 200 to 2147483447.
    for (const Case& c : {
             Case{120, 0, true, "Item Purchased", "Bullets Added to Your Inventory !"},
             Case{119, 0, false, "Purchase Failed", " You don't have enough Coins."},
             Case{500, 2, true, "Item Purchased", "Extra Time Added to Your Inventory !"},
             Case{-30, 2, false, "Purchase Failed", " You don't have enough Coins."},
             Case{2147483647, 1, true, "Item Purchased", "Red Paint Added to Your Inventory !"},
         }) {
        SCOPED_TRACE(std::to_string(c.coins) + " coins, item " + std::to_string(c.item));
        Open(c.coins);
        s().OpenStore(false);
        ASSERT_TRUE(ClickItem(c.item));
        // An item the balance cannot cover gets its failure alert straight from the click, so
        // there is no prompt to answer in those cases.
        if (c.bought) {
            EXPECT_TRUE(dialogs->PressButton("Purchase"));
        }
        EXPECT_EQ(dialogs->lastTitle(), c.title);
        EXPECT_EQ(dialogs->lastMessage(), c.message);
        const std::int32_t after = c.bought ? c.coins - kItems[static_cast<size_t>(c.item)].price : c.coins;
        EXPECT_EQ(SaveData::Instance().UserCoins, after);
        // The text never goes below zero although the record keeps the debt: with -30 coins the
        // label reads 0 and UserCoins stays -30.
        EXPECT_EQ(coinText(), std::to_string(std::max(after, 0)));
        EXPECT_EQ(effectClip(), c.bought ? "VirtualItemPurchase" : "ButtonPress");
        // On disk: the new balance under a hash that an independent digest confirms.
        auto file = SaveOnDisk();
        ASSERT_TRUE(file);
        EXPECT_TRUE(file->hashVerifies);
        EXPECT_EQ(file->coins, after);
        // The next case needs a new run, since InitializeGame loads only once per run, and an
        // empty folder. Without removing the belongings, the extra time banked by the third case
        // would carry over into the later ones.
        world.Relaunch();
        std::filesystem::remove(world.dataDir() / "SaveFile.json");
        std::filesystem::remove(world.dataDir() / Belongings::kFileName);
    }
}

TEST_F(StoreManagerTest, ItemPricedInAnotherCurrencyIsNeverSold) {
    // The price is 0, so any balance would cover it; the refusal can only come from the currency.
    Open(1000, {{"Gems", "gems", 0, CurrencyTypes::Other}});
    s().OpenStore(false);
    ASSERT_TRUE(ClickItem(0));
    EXPECT_EQ(dialogs->lastTitle(), "Purchase Failed");
    EXPECT_EQ(dialogs->lastMessage(), " You don't have enough Other.");
    // Even a prompt raised by hand gives nothing away.
    DismissAlerts();
    // Calling the prompt directly skips the check made on the button click, so this time the
    // refusal has to come from the confirming step.
    s().ShowItemPurchasePrompt("Gems", "0", "gems", CurrencyTypes::Other);
    dialogs->PressButton("Purchase");
    EXPECT_EQ(dialogs->lastTitle(), "Purchase Failed");
    EXPECT_EQ(SaveData::Instance().UserCoins, 1000);
}

TEST_F(StoreManagerTest, CancelChargesNothingAndWritesNothing) {
    Open(1000);
    s().OpenStore(false);
    const auto before = SaveOnDisk();
    // Open has already saved once, so the log is cleared here to make the count of "Saving
    // Contents" below cover the cancelled purchase alone.
    world.ClearLog();
    ASSERT_TRUE(ClickItem(1));
    ASSERT_TRUE(dialogs->PressButton("Cancel"));
    EXPECT_EQ(SaveData::Instance().UserCoins, 1000);
    // The identifier has to be emptied as well as the index, because a tempID of 0 is also the
    // position of Bullets. If the choice were still standing, the stray call below would take 120
    // coins.
    EXPECT_FALSE(s().tempIdentifer);
    EXPECT_EQ(s().tempID, 0);
    EXPECT_EQ(effectClip(), "ButtonPress");
    EXPECT_EQ(world.CountLog("Saving Contents"), 0);
    EXPECT_EQ(SaveOnDisk()->text, before->text);
    // A stray answer after the cancel buys nothing.
    s().PurchaseVirtualItem();
    EXPECT_EQ(SaveData::Instance().UserCoins, 1000);
}

TEST_F(StoreManagerTest, BalanceIsCheckedAgainWhenThePurchaseIsConfirmed) {
    // 250 coins cover the 200 for the paint, so the click passes the first check and raises the
    // prompt; the 150 left afterwards do not.
    Open(250);
    s().OpenStore(false);
    ASSERT_TRUE(ClickItem(1));
    // Spent elsewhere while the prompt was up.
    SaveData::Instance().UserCoins = 150;
    ASSERT_TRUE(dialogs->PressButton("Purchase"));
    EXPECT_EQ(dialogs->lastTitle(), "Purchase Failed");
    EXPECT_EQ(dialogs->lastMessage(), " You don't have enough Coins.");
    EXPECT_EQ(SaveData::Instance().UserCoins, 150);
    EXPECT_EQ(Belongings::Instance().PaintOf(0), "");
}

TEST_F(StoreManagerTest, PurchaseThatCannotBeSavedChargesNothingAndGrantsNothing) {
    Open(500);
    const auto before = SaveOnDisk();
    // The fault is set after Open, whose own save must succeed, and lifted right after the
    // purchase so that it touches no other write.
    Files::InjectFaultForTests(FileFault::RenameFails);
    Buy(1);
    Files::InjectFaultForTests(FileFault::None);
    EXPECT_EQ(dialogs->lastTitle(), "Purchase Failed");
    EXPECT_EQ(dialogs->lastMessage(), " Your purchase could not be saved, so nothing was charged.");
    EXPECT_EQ(SaveData::Instance().UserCoins, 500);
    // The label is checked besides the record because a purchase that is undone must not leave the
    // lowered balance of 300 on screen.
    EXPECT_EQ(coinText(), "500");
    EXPECT_EQ(Belongings::Instance().PaintOf(0), "");
    EXPECT_EQ(SaveOnDisk()->text, before->text);
}

TEST_F(StoreManagerTest, ItemsDoWhatTheyPromise) {
    Open(1000);
    world.ClearLog();
    Buy(0);
    EXPECT_EQ(world.CountLog("One Hundred Bullets"), 1);
    Buy(2);
    EXPECT_EQ(world.CountLog("One Hundred Bullets"), 1);

    // Paint goes to the vehicle chosen in the garage, and lasts.
    GameManager::Instance().CurrentPlayer = 3;
    Buy(1);
    // CurrentPlayer counts from 1 and PaintOf from 0, so vehicle 3 is found at index 2.
    EXPECT_EQ(Belongings::Instance().PaintOf(2), "red");
    // Extra time bought outside a level waits for one; inside a level it goes to that level.
    EXPECT_EQ(Belongings::Instance().record().extraTime, 1);
    float added = 0;
    bool running = true;
    // Both hooks capture locals of this test by reference. Setting `running` to false later
    // therefore ends the level for the store without installing a new hook.
    LevelInPlay::Instance().running = [&] { return running; };
    LevelInPlay::Instance().addTime = [&](float seconds) { added += seconds; };
    Buy(2);
    // Each extra time is worth 30 seconds, so the banked one and the new one make 60, and the bank
    // is empty afterwards.
    EXPECT_EQ(added, 60);  // the banked one and the new one
    EXPECT_EQ(Belongings::Instance().record().extraTime, 0);
    running = false;
    // With no level running this one is banked again: `added` stays at 60, and the count of 1 is
    // still there after the relaunch below.
    Buy(2);
    EXPECT_EQ(added, 60);
    EXPECT_EQ(SaveData::Instance().UserCoins, 1000 - 120 - 80 - 200 - 80 - 80);

    world.Relaunch();
    GameManager::Instance().InitializeGame();
    EXPECT_EQ(SaveData::Instance().UserCoins, 1000 - 120 - 80 - 200 - 80 - 80);
    EXPECT_EQ(Belongings::Instance().PaintOf(2), "red");
    EXPECT_EQ(Belongings::Instance().record().extraTime, 1);
}

TEST_F(StoreManagerTest, OpeningFreezesOnlyWhenAskedAndClosingAlwaysResumes) {
    Open(40);
    // The balance changes only in memory, once before opening and once before closing, so the
    // texts 75 and 60 show that both calls refresh the label.
    SaveData::Instance().UserCoins = 75;
    s().OpenStore(true);
    EXPECT_TRUE(Need(s().StorePanel.get()).activeSelf());
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_EQ(coinText(), "75");
    SaveData::Instance().UserCoins = 60;
    s().CloseStore();
    EXPECT_FALSE(Need(s().StorePanel.get()).activeSelf());
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_EQ(coinText(), "60");

    // This is close to zero but not zero, so an OpenStore(false) that froze time anyway would be
    // noticed. Closing sets the scale to 1 whatever it was before; it does not bring back the
    // level's pause.
    Time::SetTimeScale(0.00001f);  // paused by the level
    s().OpenStore(false);
    EXPECT_EQ(Time::timeScale(), 0.00001f);
    s().CloseStore();
    EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(StoreManagerTest, SecondStoreRemovesItselfBeforeTheNextFrame) {
    Open(300);
    GameObject* first = &Need(store.get()).gameObject();
    Ref<GDK_StoreManager> copy;
    // The copy has the same object name but a single item of its own, so the item count below
    // tells which of the two stores is left, and the click path leads to the survivor.
    world.LoadWith([&](Scene& scene) { copy = AddStore(scene, {{"Other", "x", 1}}, "Store"); });
    EXPECT_TRUE(copy.missing());
    EXPECT_EQ(GDK_StoreManager::Instance(), store.get());
    EXPECT_EQ(&s().gameObject(), first);
    EXPECT_EQ(s().VirtualItems.size(), kItems.size());
    EXPECT_TRUE(s().StorePanel.get());
    // Its buttons still buy its own items.
    Buy(2);
    EXPECT_EQ(SaveData::Instance().UserCoins, 220);
}

}  // namespace
}  // namespace br::test
