// The kit player selection (the garage): the unlock flags grown to the roster, what a locked entry
// shows by kind, buying with coins (checked when paying, saved with its flag in one write, never
// charged twice), the previous and next buttons, the attribute bars, and leaving forward and back.
#include "menus/GDK_PlayerSelection.h"

#include "MenuFixture.h"
#include "platform/audio/Audio.h"
#include "platform/core/GameObject.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/packages/fader/ScreenFader.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiBuilders.h"
#include "session/Belongings.h"
#include "session/GDK_Settings.h"
#include "session/GDK_SoundController.h"
#include "session/GameManager.h"
#include "session/SaveData.h"
#include "session/SaveLoadManager.h"
#include "support/RecordingDialogs.h"
#include "support/SaveFileOnDisk.h"
#include "support/TestHelpers.h"

namespace br::test {
namespace {

using Entry = GDK_PlayerSelection::PlayerAttributes;

// Records each fade-and-load by scene name; loads nothing.
class NamesFader final : public ScreenFader {
public:
    // Scene names in the order they were asked for. The tests compare the whole list, so a second,
    // unwanted load fails them just as a wrong name does.
    std::vector<std::string> loads;
    void FadeAndLoad(const std::string& name, float) override { loads.push_back(name); }
    // A load by build index is kept as "#2" or the like, so it cannot pass for one of the scene
    // names the tests expect.
    void FadeAndLoad(int index, float) override { loads.push_back("#" + std::to_string(index)); }
    void Cover(float) override {}
    void Uncover(float) override {}
    float coverAlpha() const override { return 0; }
    // Never busy, so when a second press is ignored, that has to come from the selection screen's
    // own latch and not from a fade in progress.
    bool busy() const override { return false; }
};

// Leaves PlayerObject empty, because models exist only inside a scene; Open fills it in. The three
// default attributes match Open's three default bars, so a roster made with them does not run into
// the count mismatch.
Entry Make(const std::string& name, ItemPurchaseTypes kind, std::int32_t price = 0, std::int32_t level = 0,
           std::vector<std::int32_t> attributes = {50, 50, 50}) {
    Entry e;
    e.PlayerName = name;
    e.PlayerInfo = "How to get " + name;
    e.PurchaseType = kind;
    e.VirtualItemPrice = price;
    e.LevelRequired = level;
    e.Attributes = std::move(attributes);
    return e;
}

// What the player has achieved before the garage opens. Open copies it into the settings and the
// save record.
struct Progress {
    // The order of these fields matters: the locked-entry cases fill them by position, so {1, 3}
    // there means one coin and three levels.
    std::int32_t coins = 0;
    std::int32_t levels = 1;
    std::vector<bool> flags{true, true, true};
    bool lock = true;
};

// Opens a garage built in code and reads back what it shows. The helpers look at the latest
// screen, so a test has to call Open before it uses them.
class PlayerSelectionTest : public MenuTest {
protected:
    // Not owned: ScreenFader takes the object over in Open, and a later Open points this at a new
    // one with an empty list.
    NamesFader* fader = nullptr;
    RecordingDialogs* dialogs = nullptr;
    Ref<GDK_PlayerSelection> selection;
    std::vector<Ref<Image>> bars;

    // Prepares the services first, then the save record, then the scene, and returns after one
    // frame. The roster is taken by value because the entries get their models here, while the
    // shared kRoster must stay as it is.
    GDK_PlayerSelection& Open(std::vector<Entry> roster, const Progress& p = {}, int barCount = 3) {
        auto f = std::make_unique<NamesFader>();
        // Taken before the move below, which leaves f empty.
        fader = f.get();
        ScreenFader::Install(std::move(f));
        dialogs = &RecordingDialogs::Install();
        GDK_Settings::Instance().enablePlayerLocking = p.lock;
        GameManager::Instance().InitializeGame();
        SaveData& record = SaveData::Instance();
        // Filled in after InitializeGame, so that these are the values the screen opens with,
        // whatever the start-up work put into the record.
        record.UserCoins = p.coins;
        record.LevelUnlocked = p.levels;
        record.isPlayerUnlocked = p.flags;
        // Puts the starting state on disk too, so that later reads of the file have a known base.
        // It is EXPECT and not ASSERT because ASSERT returns without a value, which a function
        // returning a reference cannot do.
        EXPECT_TRUE(SaveLoadManager::SaveGame());
        world.LoadWith([&](Scene& s) {
            AddTestSoundController(s);
            auto* sel = s.CreateObject("Garage")->AddComponent<GDK_PlayerSelection>();
            sel->PreviousScene = Scenes::LevelSelection;
            sel->NextScene = Scenes::GamePlay;
            auto& ui = sel->SelectionUI;
            ui.PlayerName = s.CreateObject("Name")->AddComponent<Text>();
            ui.PlayerInfoObject = s.CreateObject("Info");
            ui.PlayerInfoText =
                s.CreateObject("InfoText", &ui.PlayerInfoObject->transform())->AddComponent<Text>();
            ui.CoinsAmount = s.CreateObject("Coins")->AddComponent<Text>();
            ui.PurchaseButton = s.CreateObject("Purchase")->AddComponent<Button>();
            ui.PurchaseAmount = s.CreateObject("Price")->AddComponent<Text>();
            ui.PlayLevel = s.CreateObject("Play")->AddComponent<Button>();
            ui.NextPlayer = s.CreateObject("Next")->AddComponent<Button>();
            ui.PreviousPlayer = s.CreateObject("Previous")->AddComponent<Button>();
            // The buttons are wired to the screen's own methods here, so a click by object name in
            // a test takes the same path as a direct call to the method.
            ui.PurchaseButton->AddListener(Call(sel, &GDK_PlayerSelection::PurchasePlayer));
            ui.PlayLevel->AddListener(Call(sel, &GDK_PlayerSelection::NextButton));
            ui.NextPlayer->AddListener(Call(sel, &GDK_PlayerSelection::SelectNext));
            ui.PreviousPlayer->AddListener(Call(sel, &GDK_PlayerSelection::SelectPrevious));
            // Some tests open the garage several times; without this, bars[0] would still be an
            // image from an earlier scene.
            bars.clear();
            for (int k = 0; k < barCount; ++k) {
                bars.emplace_back(s.CreateObject("Bar" + std::to_string(k))->AddComponent<Image>());
                ui.AtrributeFillBars.push_back(bars.back());
            }
            for (Entry& e : roster) {
                // The model has to be set before the push, since Players receives a copy of the
                // entry.
                e.PlayerObject = s.CreateObject("Model " + e.PlayerName);
                sel->Players.push_back(e);
            }
            selection = sel;
        });
        // Done after the load, because the sound controller is created in the scene above. The
        // clip's name is what effectClip later compares.
        Need(GDK_SoundController::Instance()).VirtualItemPurchase =
            MakeSilentClip("VirtualItemPurchase", 0.5f);
        // The screen sets itself up during this frame; the tests check its texts, bars and grown
        // flags straight after Open.
        world.Frame();
        return *selection;
    }
    GDK_PlayerSelection& sel() { return Need(selection.get()); }
    GDK_PlayerSelection::Selection_UI& ui() { return sel().SelectionUI; }
    bool infoShown() { return Need(ui().PlayerInfoObject.get()).activeSelf(); }
    // Purchase is judged by being visible, but Play by being interactable: a locked entry is
    // expected to keep the Play button in view and only disable it.
    bool purchaseShown() { return Need(ui().PurchaseButton.get()).gameObject().activeSelf(); }
    bool playable() { return Need(ui().PlayLevel.get()).interactable; }
    // Reads the file anew at each call, so a result held from earlier serves as a snapshot. The
    // key comes from the same resources, which lets hashVerifies tell whether the file is intact.
    // The result is empty when there is nothing to read.
    std::optional<SaveFileOnDisk> SaveOnDisk() {
        return SaveFileOnDisk::Read(world.dataDir(), IntegrityKeyFromResources(Resources::root()));
    }
    std::string effectClip() {
        AudioSource& e = Need(Need(GDK_SoundController::Instance()).sfxAudioSource.get());
        return e.clip ? e.clip->name : "";
    }
};

// The save record's default flags unlock positions 0 to 2, so the coin-priced entries come after.
const std::vector<Entry> kRoster = {
    Make("Hatchback", ItemPurchaseTypes::None),         Make("Pickup", ItemPurchaseTypes::LevelBased, 0, 4),
    Make("Van", ItemPurchaseTypes::LevelBased, 0, 6),   Make("Roadster", ItemPurchaseTypes::VirtualItem, 500),
    Make("Rally", ItemPurchaseTypes::VirtualItem, 900),
};

// Nothing is clicked here: opening the garage must already fit the flags to the roster and save
// them.
TEST_F(PlayerSelectionTest, UnlockFlagsGrowToTheRosterAndAreSaved) {
    struct Case {
        std::vector<bool> saved;
        size_t roster;
        std::vector<bool> after;
    };
    // An empty list gets its first entry unlocked, but a list that starts with false keeps it, so
    // only missing flags are filled in. Growing three flags to five adds two false ones. Six flags
    // for a roster of five stay six: the list is never cut.
    for (const Case& c : {
             Case{{}, 4, {true, false, false, false}},
             Case{{true, true, true}, 5, {true, true, true, false, false}},
             Case{{false, true, false}, 5, {false, true, false, false, false}},
             Case{{true, false, true, true, true, false}, 5, {true, false, true, true, true, false}},
         }) {
        SCOPED_TRACE(::testing::PrintToString(c.saved));
        Progress p;
        p.flags = c.saved;
        Open(std::vector<Entry>(kRoster.begin(), kRoster.begin() + static_cast<long>(c.roster)), p);
        EXPECT_EQ(SaveData::Instance().isPlayerUnlocked, c.after);
        // Follows the roster and not the flags: the last case has six flags and still expects 5.
        EXPECT_EQ(GDK_Settings::GetMaxPlayers(), static_cast<int>(c.roster));
        // Open saved the list before it was grown, so finding the grown one on disk shows that the
        // screen wrote it itself.
        auto file = SaveOnDisk();
        ASSERT_TRUE(file);
        EXPECT_TRUE(file->hashVerifies);
        EXPECT_EQ(file->players, c.after);
        // The next case must not see this one's progress: relaunch, delete the save, then install
        // the build again for the new launch.
        world.Relaunch();
        std::filesystem::remove(world.dataDir() / "SaveFile.json");
        InstallBuild();
    }
}

// A lock shows in three places that must agree: the info panel, the Play button and, for
// coin-priced entries only, the Purchase button.
TEST_F(PlayerSelectionTest, LockedEntriesShowHowToGetThem) {
    struct Case {
        const char* what;
        int position;
        Progress progress;
        bool locked, purchase;
    };
    Progress fourLevels;
    fourLevels.levels = 4;
    Progress unlockOff;
    unlockOff.lock = false;
    Progress bought;
    // Only the Roadster at position 3 has been bought; the false flags before it show that its own
    // flag is the one that counts.
    bought.flags = {true, false, false, true, false};
    // The Pickup needs 4 levels. Its saved flag is true, yet with 3 levels it is expected to be
    // locked, so level-based entries go by LevelUnlocked and not by the flag. With locking off,
    // neither levels nor flags hold an entry back.
    for (const Case& c : {
             Case{"free", 0, {}, false, false},
             Case{"level based, 3 of 4 levels", 1, {1, 3}, true, false},
             Case{"level based, 4 of 4 levels", 1, fourLevels, false, false},
             Case{"coin priced, not bought", 4, {}, true, true},
             Case{"coin priced, bought", 3, bought, false, false},
             Case{"locking off, level based", 1, unlockOff, false, false},
             Case{"locking off, coin priced", 3, unlockOff, false, false},
         }) {
        SCOPED_TRACE(c.what);
        Open(kRoster, c.progress);
        // Reaching position 4 means stepping across the locked Roadster at 3, so Next must keep
        // working on locked entries.
        for (int i = 0; i < c.position; ++i) ASSERT_TRUE(world.Click("Next"));
        const Entry& e = kRoster[static_cast<size_t>(c.position)];
        EXPECT_EQ(Need(ui().PlayerName.get()).text, e.PlayerName);
        // Exactly one model may be active; one left on from the previous step would stand inside
        // the current one.
        for (size_t i = 0; i < kRoster.size(); ++i)
            EXPECT_EQ(Need(sel().Players[i].PlayerObject.get()).activeSelf(),
                      static_cast<int>(i) == c.position);
        EXPECT_EQ(infoShown(), c.locked);
        EXPECT_EQ(playable(), !c.locked);
        EXPECT_EQ(purchaseShown(), c.purchase);
        // The text is compared only while its panel is shown; what a hidden label holds is left
        // open.
        if (c.locked) {
            EXPECT_EQ(Need(ui().PlayerInfoText.get()).text, e.PlayerInfo);
        }
        if (c.purchase) {
            EXPECT_EQ(Need(ui().PurchaseAmount.get()).text, std::to_string(e.VirtualItemPrice));
        }
        world.Relaunch();
        std::filesystem::remove(world.dataDir() / "SaveFile.json");
        InstallBuild();
    }
}

TEST_F(PlayerSelectionTest, BuyingTakesExactlyThePriceAndSavesTheFlagWithTheCoins) {
    // The Roadster costs 500: 499 is one coin short, and 500 is just enough and must leave a
    // balance of 0.
    for (std::int32_t coins : {499, 500}) {
        SCOPED_TRACE(coins);
        Progress p;
        p.coins = coins;
        Open(kRoster, p);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(world.Click("Next"));
        ASSERT_TRUE(world.Click("Purchase"));
        const bool enough = coins >= 500;
        EXPECT_EQ(dialogs->lastTitle(), enough ? "Player Unlocked" : "Purchase Failed");
        EXPECT_EQ(dialogs->lastMessage(),
                  enough ? " You have unlocked Roadster." : " You need 500 coins to buy this item.");
        EXPECT_EQ(SaveData::Instance().UserCoins, enough ? 0 : 499);
        EXPECT_EQ(Need(ui().CoinsAmount.get()).text, enough ? "0" : "499");
        EXPECT_EQ(playable(), enough);
        EXPECT_EQ(purchaseShown(), !enough);
        // After a refusal the effect source must still hold the button's clip, so the purchase
        // sound is kept for purchases that went through.
        EXPECT_EQ(effectClip(), enough ? "VirtualItemPurchase" : "ButtonPress");
        // Coins and flag are read from one file: after a purchase it holds 0 and true, after a
        // refusal 499 and false, never a mix.
        auto file = SaveOnDisk();
        ASSERT_TRUE(file);
        EXPECT_TRUE(file->hashVerifies);
        EXPECT_EQ(file->coins, enough ? 0 : 499);
        // The outer parentheses keep the commas of the braced list from splitting the macro's
        // arguments.
        EXPECT_EQ(file->players, (std::vector<bool>{true, true, true, enough, false}));
        // Bought once: a second press charges nothing.
        SaveData::Instance().UserCoins = 2000;
        // Called directly because the Purchase button is hidden once the entry is bought. In the
        // 499 case nothing was bought before, so this call is the first that succeeds and takes
        // 500 from 2000, leaving 1500.
        sel().PurchasePlayer();
        EXPECT_EQ(SaveData::Instance().UserCoins, enough ? 2000 : 1500);
        world.Relaunch();
        std::filesystem::remove(world.dataDir() / "SaveFile.json");
        InstallBuild();
    }
}

TEST_F(PlayerSelectionTest, PurchaseThatCannotBeSavedChargesNothing) {
    Progress p;
    // More than the price of 500, so only the failing save can stop the purchase.
    p.coins = 800;
    Open(kRoster, p);
    // Jumps to the Roadster without three clicks; GetPlayerInfo then brings the view in line with
    // the new position.
    sel().currentPlayer = 3;
    sel().GetPlayerInfo();
    const auto before = SaveOnDisk();
    // The fault covers this one purchase and is cleared before any check, so that it cannot spoil
    // later writes.
    Files::InjectFaultForTests(FileFault::DiskFull);
    sel().PurchasePlayer();
    Files::InjectFaultForTests(FileFault::None);
    EXPECT_EQ(dialogs->lastTitle(), "Purchase Failed");
    EXPECT_EQ(dialogs->lastMessage(), " Your purchase could not be saved, so nothing was charged.");
    // Memory must be back where it was as well: had the coins or the flag kept their new values, a
    // later save would write a purchase that was reported as failed.
    EXPECT_EQ(SaveData::Instance().UserCoins, 800);
    EXPECT_FALSE(SaveData::Instance().isPlayerUnlocked[3]);
    EXPECT_FALSE(playable());
    // The whole text is compared, so a failed write may not leave the old file shortened or partly
    // replaced.
    EXPECT_EQ(SaveOnDisk()->text, before->text);
}

TEST_F(PlayerSelectionTest, NegativeBalanceShowsZeroAndBuysNothing) {
    Progress p;
    p.coins = -40;
    Open(kRoster, p);
    EXPECT_EQ(Need(ui().CoinsAmount.get()).text, "0");
    EXPECT_EQ(
        world.CountLog(LogLevel::Warning, "Coins: the save record holds a balance of -40; it counts as 0"),
        1);
    sel().currentPlayer = 3;
    sel().PurchasePlayer();
    EXPECT_EQ(dialogs->lastTitle(), "Purchase Failed");
    // The negative balance counts as 0 for display and buying, but the record itself is not
    // corrected.
    EXPECT_EQ(SaveData::Instance().UserCoins, -40);
}

TEST_F(PlayerSelectionTest, PreviousAndNextStayInsideTheRoster) {
    struct Case {
        size_t roster;
        int position;
        bool previous, next;
    };
    // In a roster of five, position 0 has no previous entry and position 4 no next one; a roster
    // of one has neither.
    for (const Case& c : {Case{5, 0, false, true}, Case{5, 2, true, true}, Case{5, 4, true, false},
                          Case{1, 0, false, false}}) {
        SCOPED_TRACE(std::to_string(c.roster) + " at " + std::to_string(c.position));
        Open(std::vector<Entry>(kRoster.begin(), kRoster.begin() + static_cast<long>(c.roster)));
        for (int i = 0; i < c.position; ++i) ASSERT_TRUE(world.Click("Next"));
        EXPECT_EQ(sel().currentPlayer, c.position);
        EXPECT_EQ(Need(ui().PreviousPlayer.get()).interactable, c.previous);
        EXPECT_EQ(Need(ui().NextPlayer.get()).interactable, c.next);
        // Where Next is disabled, the click on it must be refused. Elsewhere a click on Next would
        // succeed and move on, so a name that no object has is used instead.
        EXPECT_FALSE(world.Click(c.next ? "Nothing" : "Next"));
        world.Relaunch();
        std::filesystem::remove(world.dataDir() / "SaveFile.json");
        InstallBuild();
    }
}

TEST_F(PlayerSelectionTest, BarsShowTheAttributesOrStayWhenTheCountsDiffer) {
    // Attributes are percentages of a full bar, so 55 fills 0.55. B has four values for three
    // bars, which is the mismatch.
    std::vector<Entry> roster = {Make("A", ItemPurchaseTypes::None, 0, 0, {10, 55, 100}),
                                 Make("B", ItemPurchaseTypes::None, 0, 0, {1, 2, 3, 4})};
    Open(roster);
    EXPECT_FLOAT_EQ(Need(bars[0].get()).fillAmount, 0.10f);
    EXPECT_FLOAT_EQ(Need(bars[1].get()).fillAmount, 0.55f);
    EXPECT_FLOAT_EQ(Need(bars[2].get()).fillAmount, 1.0f);
    ASSERT_TRUE(world.Click("Next"));
    // The message counts players from 1, so position 1 appears as # 2.
    EXPECT_EQ(world.CountLog(LogLevel::Error,
                             "Quanitity of UI attribute fillbars and Player # 2 atrributes do not match !"),
              1);
    // Still A's value; filling from B despite the mismatch would have given 0.02. The name below
    // changes all the same, so only the bars are skipped.
    EXPECT_FLOAT_EQ(Need(bars[1].get()).fillAmount, 0.55f);
    EXPECT_EQ(Need(ui().PlayerName.get()).text, "B");
}

TEST_F(PlayerSelectionTest, ForwardHandsTheChoiceOnAndKeepsItForTheNextLaunch) {
    for (bool loading : {false, true}) {
        SCOPED_TRACE(loading ? "through the loading screen" : "straight");
        Progress p;
        // The Van at position 2 needs 6 levels, so it can be taken after stepping back from the
        // Roadster.
        p.levels = 6;
        Open(kRoster, p);
        sel().EnableLoadingScreen = loading;
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(world.Click("Next"));
        EXPECT_FALSE(world.Click("Play"));  // the Roadster is locked, so it cannot be taken
        ASSERT_TRUE(world.Click("Previous"));
        ASSERT_TRUE(world.Click("Play"));
        world.Click("Play");  // latched: the second press does nothing
        sel().BackButton();
        GameManager& session = GameManager::Instance();
        // The session counts players from 1: the Van's position 2 is handed on as 3.
        EXPECT_EQ(session.CurrentPlayer, 3);
        EXPECT_EQ(session.SessionStartScene, Scenes::PlayerSelection);
        // One entry only, so neither the second Play nor the Back press got through. With the
        // loading screen on, the real destination travels in NextSceneToLoad instead.
        EXPECT_EQ(fader->loads, std::vector<std::string>{loading ? "LoadingScreen" : "GamePlay"});
        if (loading) {
            EXPECT_EQ(session.NextSceneToLoad, Scenes::GamePlay);
        }
        // Unlike in the tests above, the save file stays in place, since the choice has to come
        // back from it.
        world.Relaunch();
        GameManager::Instance().InitializeGame();
        EXPECT_EQ(GameManager::Instance().CurrentPlayer, 3);
        InstallBuild();
    }
}

TEST_F(PlayerSelectionTest, BackGoesToThePreviousSceneOnlyInLevelMode) {
    for (GameMode mode : {GameMode::LevelMode, GameMode::SurvivalMode}) {
        Open(kRoster);
        // Set after opening and before the press, so BackButton has to read the mode when it is
        // pressed.
        GameManager::Instance().CurrentGameMode = mode;
        sel().BackButton();
        sel().BackButton();
        // The latch works across both directions: once Back has started a load, going forward must
        // not add another.
        sel().NextButton();
        EXPECT_EQ(fader->loads,
                  std::vector<std::string>{mode == GameMode::LevelMode ? "LevelSelection" : "MainMenu"});
        EXPECT_EQ(GameManager::Instance().CurrentPlayer, 1);
        world.Relaunch();
        InstallBuild();
    }
}

}  // namespace
}  // namespace br::test
