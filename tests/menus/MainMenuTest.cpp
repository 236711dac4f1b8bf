// The main menu: set-up, the consent screen (accepted or refused, kept across visits and launches,
// reopened from the settings), the one-request latch of play and survival, the scene choice, reset,
// the back key, the outside links, rating and sharing.

#include "MenuFixture.h"
#include "menus/GDK_MainMenu.h"
#include "menus/GDK_PrivacyUpdater.h"
#include "platform/core/GameObject.h"
#include "platform/io/Application.h"
#include "platform/packages/ads/Advertising.h"
#include "platform/packages/dialogs/LocalNativeDialogs.h"
#include "platform/packages/dialogs/NativeDialogs.h"
#include "platform/packages/fader/ScreenFader.h"
#include "session/GDK_Settings.h"
#include "session/GDK_SoundController.h"
#include "session/GameManager.h"
#include "session/SaveData.h"
#include "session/SaveFileCodec.h"
#include "session/SaveLoadManager.h"

namespace br::test {
namespace {

// Filled by position, as in {true, c.loadingScreen}: sound first, then the loading screen switch.
struct MenuOptions {
    bool withSound = true;
    bool enableLoadingScreen = false;
};

// A menu scene: the controller, the consent screen with its updater, the settings and exit screens.
struct TestMenu {
    MenuOptions options;
    Ref<GDK_MainMenu> menu;
    Ref<GDK_PrivacyUpdater> privacy;

    // Runs at every load of the menu scene, so menu and privacy point to the objects of the latest
    // visit.
    void Build(Scene& s) {
        if (options.withSound) AddTestSoundController(s);
        auto* m = s.CreateObject("Menu")->AddComponent<GDK_MainMenu>();
        m->EnableLoadingScreen = options.enableLoadingScreen;
        // The two modes get different targets, so NextSceneToLoad shows afterwards which of them
        // was chosen.
        m->NextScene = Scenes::GamePlay;
        m->SurvivalModeScene = Scenes::LevelSelection;
        m->ShareMessage = "Come and drive";
        // One object serves as both the consent screen and the holder of its updater, so the
        // updater's answers can be checked by whether this object is active.
        GameObject* gdpr = s.CreateObject("GDPR");
        privacy = gdpr->AddComponent<GDK_PrivacyUpdater>();
        m->GDPRScreen = gdpr;
        m->SettingsScreen = s.CreateObject("Settings");
        m->ExitScreen = s.CreateObject("Exit");
        menu = m;
    }
    // The builder keeps a pointer to this TestMenu, which must therefore outlive every world that
    // uses it. The options are read at the load, not here.
    SceneBuilder Builder() {
        return [this](Scene& s) { Build(s); };
    }
};

// A missing screen counts as hidden, so a check for false does not prove that the screen exists.
bool Shown(const Ref<GameObject>& screen) {
    return screen && screen->activeSelf();
}

class MainMenuTest : public MenuTest {
protected:
    TestMenu scene;
    // Short names for the members of scene. They must be declared after it, because members are
    // initialised in the order of declaration.
    Ref<GDK_MainMenu>& menu = scene.menu;
    Ref<GDK_PrivacyUpdater>& privacy = scene.privacy;

    // Installs a menu scene at build index 1 (and the scenes around it empty).
    void Install(MenuOptions o = {}) {
        scene.options = o;
        InstallBuild({{1, scene.Builder()}});
    }
    // Loads the menu and runs its first frame, in which the rest of the set-up happens. The
    // reference belongs to this visit; a further load builds another menu.
    GDK_MainMenu& Visit() {
        world.Load(1);
        world.Frame();
        return *menu;
    }
    // Reads 0 while the effects source holds no ButtonPress clip or there is no controller, so
    // tests take the count first and compare the difference.
    int buttonSounds() const {
        GDK_SoundController* s = GDK_SoundController::Instance();
        AudioSource* sfx = s ? s->sfxAudioSource.get() : nullptr;
        return sfx && sfx->clip == s->ButtonPress ? sfx->playCount() : 0;
    }
    AudioSource* music() const {
        GDK_SoundController* s = GDK_SoundController::Instance();
        return s ? s->bgAudioSource.get() : nullptr;
    }
};

// Checks the set-up in two stages: what is done as soon as the scene is loaded, and what waits for
// the first frame.
TEST_F(MainMenuTest, FirstVisitLoadsTheSaveShowsTheConsentScreenAndSetsUp) {
    Install();
    world.Load(1);
    // Creation: the save file exists, the consent screen is up, the first launch is over.
    EXPECT_TRUE(GameManager::Instance().GameInitialized);
    // No frame has run yet, so the file was written while the scene was being created.
    EXPECT_TRUE(ReadSaveFile().has_value());
    EXPECT_TRUE(Shown(menu->GDPRScreen));
    EXPECT_FALSE(GameManager::Instance().FirstLaunch);
    EXPECT_EQ(menu->CurrentScene, Scenes::MainMenu);
    world.Frame();
    // First frame: screens hidden, the menu track, a banner at the top.
    EXPECT_FALSE(Shown(menu->SettingsScreen));
    EXPECT_FALSE(Shown(menu->ExitScreen));
    EXPECT_FLOAT_EQ(menu->FadeDuration, 0.5f);
    ASSERT_NE(music(), nullptr);
    EXPECT_TRUE(music()->isPlaying());
    EXPECT_EQ(music()->clip, GDK_SoundController::Instance()->MainMenuClip);
    // 0.6 is the test controller's menu volume; its gameplay volume is 0.4, so a mix-up of the two
    // would show.
    EXPECT_FLOAT_EQ(music()->volume, 0.6f);
    EXPECT_TRUE(Advertising::Get().bannerShown());
    EXPECT_NE(world.engine().FindByPath("AdBanner"), nullptr);
}

// Two launches in a row over one data folder (each with a fresh process state).
TEST(MainMenuLaunchesTest, EitherConsentAnswerIsStoredAndHidesTheScreenOnLaterVisits) {
    // Each answer gets two launches: the first gives it and visits the menu again, the second must
    // find it stored and then change it.
    struct Case {
        bool accept;
        AdConsent stored;
    };
    for (Case c : {Case{true, AdConsent::Granted}, Case{false, AdConsent::Refused}}) {
        SCOPED_TRACE(c.accept ? "accept" : "refuse");
        // Declared outside both worlds so that the second launch finds the first one's files, and
        // inside the loop so that one answer does not reach the next case.
        KeptDataFolder data;
        // Shared by both launches, because the builders given to the two worlds point to it.
        TestMenu scene;
        {
            // The inner block ends this world before the second is made. The folder is set after
            // the world exists and before the first load, since creating the menu already touches
            // the save file.
            HeadlessWorld first;
            data.Use();
            first.SetBuildList(TestBuild({{1, scene.Builder()}}));
            first.Load(1);
            first.Frame();
            ASSERT_TRUE(Shown(scene.menu->GDPRScreen));
            if (c.accept)
                scene.privacy->UpdateConsent();
            else
                scene.privacy->RefuseConsent();
            EXPECT_FALSE(Shown(scene.menu->GDPRScreen));
            EXPECT_EQ(Advertising::Get().consent(), c.stored);
            // A later visit in the same run.
            first.Load(2);
            first.Load(1);
            // The menu was built anew by the second load, so this looks at a new screen object,
            // not at the one hidden above.
            EXPECT_FALSE(Shown(scene.menu->GDPRScreen));
        }
        {
            HeadlessWorld second;
            data.Use();
            second.SetBuildList(TestBuild({{1, scene.Builder()}}));
            second.Load(1);
            // Read right after the load without a frame: the stored answer has to be in force from
            // the menu's creation on.
            EXPECT_EQ(Advertising::Get().consent(), c.stored);
            EXPECT_FALSE(Shown(scene.menu->GDPRScreen));
            // The settings screen opens it again, and the choice can be changed.
            scene.menu->PrivacyDialogue();
            EXPECT_TRUE(Shown(scene.menu->GDPRScreen));
            // Gives the opposite answer to the stored one, so the last check cannot pass on the
            // old value.
            if (c.accept)
                scene.privacy->RefuseConsent();
            else
                scene.privacy->UpdateConsent();
            EXPECT_FALSE(Shown(scene.menu->GDPRScreen));
            EXPECT_EQ(Advertising::Get().consent(), c.accept ? AdConsent::Refused : AdConsent::Granted);
        }
    }
}

TEST_F(MainMenuTest, ThePrivacyPolicyLinkOpens) {
    Install();
    Visit();
    GDK_Settings::InitializeMaster();  // as the splash does at start-up
    // Drops what the set-up logged, so the count of 1 speaks for this click alone.
    world.ClearLog();
    privacy->OpenPrivacyUrl();
    EXPECT_EQ(world.CountLog(std::string("OpenURL(test): ") + GDK_Settings::kPrivacyPolicyURL), 1);
}

// The first request sets the latch and decides mode and scene; a second one a frame later must
// change nothing, whichever button it comes from.
TEST_F(MainMenuTest, OnlyTheFirstRunRequestChangesTheScene) {
    struct Case {
        const char* name;
        void (GDK_MainMenu::*first)();
        void (GDK_MainMenu::*second)();
        GameMode mode;
    };
    for (Case c : {Case{"play twice", &GDK_MainMenu::PlayLevelsMode, &GDK_MainMenu::PlayLevelsMode,
                        GameMode::LevelMode},
                   Case{"play, then survival", &GDK_MainMenu::PlayLevelsMode, &GDK_MainMenu::PlaySurvivalMode,
                        GameMode::LevelMode},
                   Case{"survival, then play", &GDK_MainMenu::PlaySurvivalMode, &GDK_MainMenu::PlayLevelsMode,
                        GameMode::SurvivalMode}}) {
        SCOPED_TRACE(c.name);
        Install();
        GDK_MainMenu& m = Visit();
        const int sounds = buttonSounds();
        (m.*c.first)();
        // Puts the second request in a later frame, while the first is still under way.
        world.Frame();
        (m.*c.second)();
        EXPECT_TRUE(m.StartLoadNextScene);
        EXPECT_EQ(buttonSounds(), sounds + 1) << "the ignored request plays no sound";
        EXPECT_EQ(GameManager::Instance().CurrentGameMode, c.mode);
        EXPECT_EQ(GameManager::Instance().SessionStartScene, Scenes::MainMenu);
        ASSERT_TRUE(RunUntilScene(2, 3));
        // Gives a second load time to show up if one had been queued. Install set the counters to
        // zero, so the count below covers this case alone.
        world.Seconds(3);
        EXPECT_EQ(loadsOf(2), 1);
        EXPECT_FALSE(ScreenFader::Get().busy());
    }
}

// Without the loading screen both modes go to index 2 and NextSceneToLoad reads SplashScreen. With
// it both go to index 4, and the mode shows in NextSceneToLoad: GamePlay for levels,
// LevelSelection for survival.
TEST_F(MainMenuTest, TheSceneChoiceFollowsTheLoadingScreenSwitchAndTheMode) {
    struct Case {
        bool loadingScreen;
        bool survival;
        int expectedIndex;
        Scenes nextSceneToLoad;  // as the session says afterwards
    };
    for (Case c : {Case{false, false, 2, Scenes::SplashScreen}, Case{false, true, 2, Scenes::SplashScreen},
                   Case{true, false, 4, Scenes::GamePlay}, Case{true, true, 4, Scenes::LevelSelection}}) {
        SCOPED_TRACE(testing::Message()
                     << "loading screen " << c.loadingScreen << ", survival " << c.survival);
        GameManager::Instance() = GameManager();  // each case starts from a fresh session
        Install({true, c.loadingScreen});
        GDK_MainMenu& m = Visit();
        if (c.survival)
            m.PlaySurvivalMode();
        else
            m.PlayLevelsMode();
        ASSERT_TRUE(RunUntilScene(c.expectedIndex, 3)) << activeName();
        EXPECT_EQ(GameManager::Instance().NextSceneToLoad, c.nextSceneToLoad);
    }
}

// Reset must give the same result from saved progress as from no file at all, both on disk and in
// the record in memory.
TEST_F(MainMenuTest, ResetReturnsFileAndRecordToDefaultProgress) {
    for (bool progressFirst : {false, true}) {
        SCOPED_TRACE(progressFirst ? "with progress" : "without a file");
        Install();
        GDK_MainMenu& m = Visit();
        // A value that reset must not touch; the last check of the loop reads it back.
        GameManager::Instance().CurrentLevel = 3;
        if (progressFirst) {
            SaveData::Instance().UserCoins = 250;
            SaveData::Instance().Levels = {true, true, true, false, false};
            SaveData::Instance().currentLevel = 2;
            // Writes the progress to disk too, so that reset has a file with other contents to
            // replace.
            EXPECT_TRUE(SaveLoadManager::SaveGame());
        } else {
            // The visit has already created a save file, so it has to be removed to get the case
            // without one.
            std::filesystem::remove(savePath());
        }
        m.ResetGame();
        std::optional<std::string> file = ReadSaveFile();
        ASSERT_TRUE(file.has_value());
        std::optional<SaveFileMembers> j = ParseSaveFile(*file);
        ASSERT_TRUE(j.has_value());
        EXPECT_EQ(j->UserCoins, 0);
        EXPECT_EQ(j->LevelUnlocked, 1);
        // Of the five levels only the first is open, which agrees with the LevelUnlocked count of
        // 1.
        EXPECT_EQ(j->Levels, std::vector<bool>({true, false, false, false, false}));
        EXPECT_EQ(j->currentLevel, 0);
        // value_or turns an absent hash into an empty string, so one check covers both.
        EXPECT_FALSE(j->hashedSaveData.value_or("").empty());
        EXPECT_EQ(SaveData::Instance().UserCoins, 0);
        EXPECT_EQ(SaveData::Instance().Levels, std::vector<bool>({true, false, false, false, false}));
        // The file verifies: loading it again reports no change.
        world.ClearLog();
        // Loading logs this message when the file does not match its hash, so a count of zero
        // shows that reset wrote the two together.
        SaveLoadManager::LoadGame();
        EXPECT_EQ(world.CountLog("<color=Red>Changes Detected</color>"), 0);
        // The session state is left as it is.
        EXPECT_EQ(GameManager::Instance().CurrentLevel, 3);
    }
}

// The key is handled in each frame it is held, not just on the press: three frames give three
// button sounds and a screen that stays open. On IPhonePlayer the key does nothing.
TEST_F(MainMenuTest, HoldingTheBackKeyKeepsTheExitScreenOpenAndReplaysTheSound) {
    struct Case {
        std::optional<RuntimePlatform> platform;
        bool opens;
    };
    for (Case c : {Case{std::nullopt, true}, Case{RuntimePlatform::Android, true},
                   Case{RuntimePlatform::IPhonePlayer, false}}) {
        SCOPED_TRACE(c.opens);
        // Set before the visit, and in every turn, so that no case runs with the platform of the
        // one before.
        Application::SetPlatform(c.platform);
        Install();
        GDK_MainMenu& m = Visit();
        const int sounds = buttonSounds();
        world.HoldKey("Escape");
        world.Frames(3);
        // Released before the screen is closed further down; a key still held would open it again
        // in the next frame.
        world.HoldKey("Escape", false);
        EXPECT_EQ(Shown(m.ExitScreen), c.opens);
        EXPECT_EQ(buttonSounds(), sounds + (c.opens ? 3 : 0));
        if (!c.opens) continue;
        m.CloseExitScreen();
        world.Frames(2);
        EXPECT_FALSE(Shown(m.ExitScreen));
    }
}

// The steps share one menu and run in order: each close follows its own open, so both checks see a
// real change. Every step must add exactly one button sound.
TEST_F(MainMenuTest, ScreensOpenAndCloseWithTheButtonSound) {
    Install();
    GDK_MainMenu& m = Visit();
    struct Step {
        void (GDK_MainMenu::*op)();
        Ref<GameObject> GDK_MainMenu::*screen;
        bool shown;
    };
    const Step steps[] = {{&GDK_MainMenu::OpenSettingsScreen, &GDK_MainMenu::SettingsScreen, true},
                          {&GDK_MainMenu::CloseSettingsScreen, &GDK_MainMenu::SettingsScreen, false},
                          {&GDK_MainMenu::OpenExitScreen, &GDK_MainMenu::ExitScreen, true},
                          {&GDK_MainMenu::CloseExitScreen, &GDK_MainMenu::ExitScreen, false}};
    for (const Step& s : steps) {
        const int sounds = buttonSounds();
        (m.*s.op)();
        EXPECT_EQ(Shown(m.*s.screen), s.shown);
        EXPECT_EQ(buttonSounds(), sounds + 1);
    }
    // The consent screen opens without a sound.
    privacy->UpdateConsent();
    // Counted after the consent answer, which also hid the screen, so the checks below depend on
    // PrivacyDialogue alone.
    const int sounds = buttonSounds();
    m.PrivacyDialogue();
    EXPECT_TRUE(Shown(m.GDPRScreen));
    EXPECT_EQ(buttonSounds(), sounds);
}

TEST_F(MainMenuTest, ExitQuitsTheProgram) {
    Install();
    Visit().ExitGame();
    // The request and its exit code are recorded in the engine, so the test can read them and go
    // on.
    EXPECT_TRUE(world.engine().quitRequested());
    EXPECT_EQ(world.engine().exitCode(), 0);
}

TEST_F(MainMenuTest, MoreGamesAndRatingGoToTheStoreOrTheReviewRequest) {
    Install();
    GDK_MainMenu& m = Visit();
    GDK_Settings::InitializeMaster();  // as the splash does at start-up
    world.ClearLog();
    m.OpenMoreGames();
    EXPECT_EQ(world.CountLog(std::string("OpenURL(test): ") + GDK_Settings::kHarrowfenDeveloperURL), 1);

    // Not an Amazon device: the review request of the native dialogs.
    m.RateGame();
    ASSERT_TRUE(NativeDialogs::Get().dialogShown());
    // The panel and its texts belong to the local implementation, not to the general interface,
    // hence the cast and the null check.
    auto* dialogs = dynamic_cast<LocalNativeDialogs*>(&NativeDialogs::Get());
    ASSERT_NE(dialogs, nullptr);
    EXPECT_EQ(dialogs->dialogPanel()->transform().Find("Title")->gameObject().GetComponent<Text>()->text,
              LocalNativeDialogs::kReviewTitle);
    // Closes the dialog, so that the later check for no dialog tells something about the Amazon
    // path.
    NativeDialogs::Get().PressButton(LocalNativeDialogs::kReviewLater);

    // An Amazon device: its store's rating link.
    Application::SetDeviceModel("Amazon KFTRWI");
    world.ClearLog();
    m.RateGame();
    EXPECT_FALSE(NativeDialogs::Get().dialogShown());
    EXPECT_EQ(world.CountLog("OpenURL(test): " + GDK_Settings::GetRateUsURL()), 1);
    // The log check above compares with whatever GetRateUsURL returns; this one pins it to the
    // Amazon link for that device.
    EXPECT_EQ(GDK_Settings::GetRateUsURL(), GDK_Settings::Instance().AmazonRateusURL);
}

TEST_F(MainMenuTest, SharingOffersTheMessageAndThanksOnlyWhenShared) {
    Install();
    GDK_MainMenu& m = Visit();
    auto* dialogs = dynamic_cast<LocalNativeDialogs*>(&NativeDialogs::Get());
    ASSERT_NE(dialogs, nullptr);
    // Looks the panel up at each call, as dialogs come and go, and gives an empty string when
    // there is none, so a missing dialog fails the comparison instead of crashing.
    auto title = [&] {
        GameObject* panel = dialogs->dialogPanel();
        return panel ? panel->transform().Find("Title")->gameObject().GetComponent<Text>()->text
                     : std::string();
    };

    m.ShareGame();
    EXPECT_EQ(title(), LocalNativeDialogs::kShareTitle);
    ASSERT_TRUE(dialogs->PressButton(LocalNativeDialogs::kShareCancel));
    // Two frames for a thank-you dialog to appear, the same wait as in the shared case, so its
    // absence here means something.
    world.Frames(2);
    EXPECT_FALSE(dialogs->dialogShown()) << "closing the share sheet says nothing";

    m.ShareGame();
    ASSERT_TRUE(dialogs->PressButton(LocalNativeDialogs::kShareCopy));
    EXPECT_EQ(dialogs->clipboardText(), "Come and drive");
    world.Frames(2);
    // The thank-you alert has replaced the share sheet, which is why the title is read afresh.
    EXPECT_EQ(title(), "Share Successfull");
    GameObject* message = world.engine().FindByPath("NativeAlert/Message");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetComponent<Text>()->text, "Thank you for sharing our game.");
    EXPECT_TRUE(dialogs->PressButton("Ok"));
}

TEST_F(MainMenuTest, MusicPausedByAMissionContinuesWhereItStopped) {
    Install();
    Visit();
    world.Seconds(2);
    AudioSource* track = music();
    ASSERT_NE(track, nullptr);
    // The menu would pick its own clip when starting music, so finding this one afterwards shows
    // that the paused track was taken up again.
    track->clip = GDK_SoundController::Instance()->GamePlayClip;  // as a mission would have left it
    track->Play();
    world.Seconds(1);
    track->Pause();
    const float position = track->time();
    // Far enough from the beginning that a restart could not be mistaken for a resume.
    ASSERT_GT(position, 0.5f);
    world.Load(2);
    world.Load(1);
    EXPECT_TRUE(track->isPlaying());
    EXPECT_EQ(track->clip, GDK_SoundController::Instance()->GamePlayClip);
    // No frame runs between the load and this check, so the position must be exactly the one noted
    // at the pause.
    EXPECT_FLOAT_EQ(track->time(), position);
    // The two plays are the menu's own start on the first visit and the Play call above; resuming
    // adds none.
    EXPECT_EQ(track->playCount(), 2) << "resumed, not restarted";
}

// Opening screens and starting a run would each play the button sound, so these calls cover the
// paths where no controller exists.
TEST_F(MainMenuTest, WithoutASoundControllerTheMenuWorksSilently) {
    Install({false, false});
    GDK_MainMenu& m = Visit();
    m.OpenSettingsScreen();
    m.OpenExitScreen();
    m.PlayLevelsMode();
    EXPECT_TRUE(RunUntilScene(2, 3));
}

}  // namespace
}  // namespace br::test
