// The road of one play through the build's own scenes, driven by clicks on their object paths the
// way the input scripts and the autoplay drive them: splash, main menu (consent), play, mission
// level selection, mission 0, the opening cutscene, the loading screen, and the load of the mission
// scene (here a placeholder that records its loads). Also: a second launch over the same data
// folder, a refused consent, the reset of progress, the exit screen, and what each scene shows.
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "content/BuildList.h"
#include "platform/core/GameObject.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/packages/ads/Advertising.h"
#include "platform/packages/camerarigs/CameraRig.h"
#include "platform/packages/dialogs/NativeDialogs.h"
#include "platform/render/Camera.h"
#include "platform/ui/Ui.h"
#include "session/GDK_SoundController.h"
#include "session/GameManager.h"
#include "session/SaveData.h"
#include "session/SaveFileCodec.h"
#include "session/SaveLoadManager.h"
#include "support/HeadlessWorld.h"

namespace br::test {
namespace {

// A data folder shared by the launches of one test.
class DataFolder {
public:
    DataFolder() {
        static std::mt19937_64 rng{std::random_device{}()};
        path_ = std::filesystem::temp_directory_path() /
                ("backroads-road-" + std::to_string(::getpid()) + "-" + std::to_string(rng()));
        std::filesystem::create_directories(path_);
    }
    ~DataFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

class RoadTest : public ::testing::Test {
protected:
    DataFolder data;
    std::unique_ptr<HeadlessWorld> world;
    int missionLoads = 0;

    // Starts the program afresh (fresh process state) over the same data folder, at the splash.
    void Launch() {
        world.reset();
        world = std::make_unique<HeadlessWorld>();
        Application::SetPersistentDataPath(data.path());
        std::vector<SceneDefinition> build = content::BuildList();
        EXPECT_EQ(build.size(), 7u);
        build[5].build = [this](Scene& s) {
            ++missionLoads;
            s.CreateObject("MissionPlaceholder");
        };
        world->SetBuildList(std::move(build));
        world->Load(0);
    }
    std::string scene() { return world->engine().scenes().activeName(); }
    bool RunUntilScene(const std::string& name, float seconds) {
        return world->RunUntil([&] { return scene() == name; }, seconds);
    }
    bool Shown(const std::string& path) {
        GameObject* g = world->engine().FindByPath(path);
        return g && g->activeInHierarchy();
    }
    bool Pressable(const std::string& path) {
        GameObject* g = world->engine().FindByPath(path);
        Button* b = g ? g->GetComponent<Button>() : nullptr;
        return b && b->IsClickable();
    }
    std::optional<SaveFileMembers> SaveFile() {
        std::optional<std::string> text = Files::ReadAll(data.path() + "/SaveFile.json");
        if (!text) return std::nullopt;
        return ParseSaveFile(*text);
    }
    AudioSource* music() {
        GDK_SoundController* s = GDK_SoundController::Instance();
        return s ? s->bgAudioSource.get() : nullptr;
    }
    // Splash to the main menu.
    void ToMainMenu() {
        ASSERT_TRUE(RunUntilScene("MainMenu", 6)) << scene();
        world->Frame();
    }
    // Main menu to the loading screen through mission 0 and its cutscene.
    void PlayMissionZero(bool skipCutscene) {
        ASSERT_TRUE(world->Click("Canvas/MainMenu/Play"));
        ASSERT_TRUE(RunUntilScene("LevelSelection", 3)) << scene();
        world->Frame();
        ASSERT_TRUE(world->Click("Canvas/Missions/Mission0"));
        ASSERT_TRUE(RunUntilScene("OpeningCutscene", 3)) << scene();
        if (skipCutscene) {
            world->Seconds(1.5f);
            ASSERT_TRUE(world->Click("Canvas/Skip"));
        }
        ASSERT_TRUE(RunUntilScene("LoadingScreen", skipCutscene ? 4.0f : 20.0f)) << scene();
    }
};

TEST_F(RoadTest, FromTheSplashToTheLoadOfTheMissionScene) {
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skipping the cutscene" : "watching the cutscene");
        std::filesystem::remove(data.path() + "/SaveFile.json");
        std::filesystem::remove(data.path() + "/AdConsent.json");
        missionLoads = 0;
        Launch();
        world->Frame();
        // The splash: its sound, its log lines, no save file yet.
        ASSERT_NE(GDK_SoundController::Instance(), nullptr);
        AudioSource* sfx = GDK_SoundController::Instance()->sfxAudioSource.get();
        ASSERT_TRUE(sfx && sfx->clip);
        EXPECT_EQ(sfx->clip->name, "GameSplash");
        EXPECT_TRUE(sfx->isPlaying());
        EXPECT_FALSE(SaveFile().has_value());
        ToMainMenu();
        EXPECT_EQ(world->CountLog("changingscene1"), 1);
        EXPECT_EQ(world->CountLog("changed"), 1);

        // The main menu: save file made, consent asked, menu music, banner.
        EXPECT_TRUE(SaveFile().has_value());
        EXPECT_TRUE(Shown("Canvas/Consent"));
        EXPECT_TRUE(Pressable("Canvas/Consent/Refuse"));
        ASSERT_TRUE(world->Click("Canvas/Consent/Accept"));
        EXPECT_FALSE(Shown("Canvas/Consent"));
        EXPECT_EQ(Advertising::Get().consent(), AdConsent::Granted);
        ASSERT_NE(music(), nullptr);
        EXPECT_TRUE(music()->isPlaying());
        EXPECT_EQ(music()->clip->name, "MenuMusic");
        EXPECT_TRUE(Advertising::Get().bannerShown());

        PlayMissionZero(skip);
        EXPECT_EQ(SaveFile().value().currentLevel, 0);
        // The loading screen starts the background load of build index 5 and hands over.
        ASSERT_TRUE(world->RunUntil([&] { return missionLoads > 0; }, 8)) << scene();
        EXPECT_EQ(scene(), "GamePlay");
        world->Seconds(2);
        EXPECT_EQ(missionLoads, 1);
        // The menu track goes on into the mission scene.
        EXPECT_EQ(music()->clip->name, "MenuMusic");
        EXPECT_TRUE(world->LogLines(LogLevel::Error).empty()) << world->LogLines(LogLevel::Error).front();
    }
}

TEST_F(RoadTest, ALaterLaunchSkipsTheConsentScreenWhateverTheAnswer) {
    for (const char* answer : {"Accept", "Refuse"}) {
        SCOPED_TRACE(answer);
        std::filesystem::remove(data.path() + "/AdConsent.json");
        missionLoads = 0;
        Launch();
        ToMainMenu();
        ASSERT_TRUE(Shown("Canvas/Consent"));
        ASSERT_TRUE(world->Click(std::string("Canvas/Consent/") + answer));
        EXPECT_FALSE(Shown("Canvas/Consent"));

        Launch();
        ToMainMenu();
        EXPECT_FALSE(Shown("Canvas/Consent"));
        EXPECT_EQ(Advertising::Get().consent(),
                  std::string(answer) == "Accept" ? AdConsent::Granted : AdConsent::Refused);
        // Either way the whole road is open.
        PlayMissionZero(true);
        EXPECT_TRUE(world->RunUntil([&] { return missionLoads == 1; }, 8));
    }
}

TEST_F(RoadTest, TheSettingsReopenTheConsentScreenSoTheChoiceCanChange) {
    Launch();
    ToMainMenu();
    ASSERT_TRUE(world->Click("Canvas/Consent/Refuse"));
    ASSERT_TRUE(world->Click("Canvas/MainMenu/Settings"));
    EXPECT_TRUE(Shown("Canvas/Settings"));
    ASSERT_TRUE(world->Click("Canvas/Settings/Privacy"));
    EXPECT_TRUE(Shown("Canvas/Consent"));
    ASSERT_TRUE(world->Click("Canvas/Consent/Accept"));
    EXPECT_EQ(Advertising::Get().consent(), AdConsent::Granted);
    ASSERT_TRUE(world->Click("Canvas/Settings/Close"));
    EXPECT_FALSE(Shown("Canvas/Settings"));
}

TEST_F(RoadTest, ResetFromTheMainMenuReturnsTheFileToDefaultProgress) {
    Launch();
    ToMainMenu();
    world->Click("Canvas/Consent/Accept");
    SaveData::Instance().UserCoins = 900;
    SaveData::Instance().Levels = {true, true, true, true, false};
    SaveData::Instance().currentLevel = 3;
    EXPECT_TRUE(SaveLoadManager::SaveGame());

    // A later launch finds the progress, and the reset clears it.
    Launch();
    ToMainMenu();
    EXPECT_EQ(SaveData::Instance().UserCoins, 900);
    ASSERT_TRUE(world->Click("Canvas/MainMenu/Settings"));
    // The reset asks first: Cancel keeps everything.
    ASSERT_TRUE(world->Click("Canvas/Settings/Reset"));
    world->Frame();
    ASSERT_TRUE(NativeDialogs::Get().PressButton("Cancel"));
    EXPECT_EQ(SaveFile()->UserCoins, 900);
    ASSERT_TRUE(world->Click("Canvas/Settings/Reset"));
    world->Frame();
    ASSERT_TRUE(NativeDialogs::Get().PressButton("Reset"));
    std::optional<SaveFileMembers> file = SaveFile();
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->UserCoins, 0);
    EXPECT_EQ(file->Levels, std::vector<bool>({true, false, false, false, false}));
    EXPECT_EQ(file->currentLevel, 0);

    // The mission level selection agrees: only the first mission can be chosen.
    ASSERT_TRUE(world->Click("Canvas/Settings/Close"));
    ASSERT_TRUE(world->Click("Canvas/MainMenu/Play"));
    ASSERT_TRUE(RunUntilScene("LevelSelection", 3));
    world->Frame();
    EXPECT_TRUE(Pressable("Canvas/Missions/Mission0"));
    for (int i = 1; i < 5; ++i) EXPECT_FALSE(Pressable("Canvas/Missions/Mission" + std::to_string(i))) << i;
    ASSERT_TRUE(world->Click("Canvas/Missions/Back"));
    EXPECT_TRUE(RunUntilScene("MainMenu", 3));
}

TEST_F(RoadTest, UnlockedMissionsGoStraightToTheLoadingScreen) {
    Launch();
    ToMainMenu();
    world->Click("Canvas/Consent/Accept");
    SaveData::Instance().Levels = {true, true, false, false, false};
    EXPECT_TRUE(SaveLoadManager::SaveGame());
    ASSERT_TRUE(world->Click("Canvas/MainMenu/Play"));
    ASSERT_TRUE(RunUntilScene("LevelSelection", 3));
    world->Frame();
    EXPECT_TRUE(Pressable("Canvas/Missions/Mission1"));
    EXPECT_FALSE(Pressable("Canvas/Missions/Mission2"));
    ASSERT_TRUE(world->Click("Canvas/Missions/Mission1"));
    ASSERT_TRUE(RunUntilScene("LoadingScreen", 3)) << scene();
    EXPECT_EQ(SaveFile().value().currentLevel, 1);
}

TEST_F(RoadTest, EscapeOpensTheExitScreenAndYesQuits) {
    Launch();
    ToMainMenu();
    world->Click("Canvas/Consent/Accept");
    world->HoldKey("Escape");
    world->Frame();
    world->HoldKey("Escape", false);
    world->Frame();
    EXPECT_TRUE(Shown("Canvas/ExitScreen"));
    ASSERT_TRUE(world->Click("Canvas/ExitScreen/No"));
    EXPECT_FALSE(Shown("Canvas/ExitScreen"));
    ASSERT_TRUE(world->Click("Canvas/MainMenu/Exit"));
    ASSERT_TRUE(world->Click("Canvas/ExitScreen/Yes"));
    EXPECT_TRUE(world->engine().quitRequested());
}

TEST_F(RoadTest, TheMenuButtonsReachTheirServices) {
    Launch();
    ToMainMenu();
    world->Click("Canvas/Consent/Accept");
    world->ClearLog();
    ASSERT_TRUE(world->Click("Canvas/MainMenu/MoreGames"));
    EXPECT_TRUE(world->LogContains("OpenURL(test): https://apps.apple.com/us/developer/harrowfen/"));
    ASSERT_TRUE(world->Click("Canvas/MainMenu/Rate"));
    EXPECT_TRUE(Shown("NativeAlert"));
    ASSERT_TRUE(world->Click("NativeAlert/Buttons/Not now"));
    world->Frames(2);
    ASSERT_TRUE(world->Click("Canvas/MainMenu/Share"));
    GameObject* message = world->engine().FindByPath("NativeAlert/Message");
    ASSERT_NE(message, nullptr);
    EXPECT_NE(message->GetComponent<Text>()->text.find("https://play.google.com/store/apps/details?id="
                                                       "com.kestrelfoldstudio.backroads"),
              std::string::npos);
    ASSERT_TRUE(world->Click("NativeAlert/Buttons/Copy"));
    world->Frames(2);
    GameObject* title = world->engine().FindByPath("NativeAlert/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetComponent<Text>()->text, "Share Successfull");
    ASSERT_TRUE(world->Click("NativeAlert/Buttons/Ok"));
    world->ClearLog();
    // The privacy-policy link of the consent screen (reopened from the settings).
    world->Click("Canvas/MainMenu/Settings");
    world->Click("Canvas/Settings/Privacy");
    ASSERT_TRUE(world->Click("Canvas/Consent/PrivacyPolicy"));
    EXPECT_TRUE(world->LogContains("OpenURL(test): https://www.kestrelfoldstudio.com/privacy-policy/"));
}

TEST_F(RoadTest, EverySceneOfTheMenusShowsAViewAndACanvas) {
    Launch();
    for (int index = 0; index < 5; ++index) {
        SCOPED_TRACE(index);
        world->Load(index);
        world->Frame();
        EXPECT_NE(Camera::main(), nullptr);
        EXPECT_NE(world->engine().FindByPath("Canvas"), nullptr);
    }
    // The cutscene's view comes from its first rig, then from its second after the switch.
    world->Load(3);
    world->Frame();
    ASSERT_NE(CameraRigs::Live(), nullptr);
    EXPECT_EQ(CameraRigs::Live()->rigName(), "ChaseRig");
    ASSERT_TRUE(world->RunUntil([&] { return Shown("cube"); }, 15));
    world->Frame();
    ASSERT_NE(CameraRigs::Live(), nullptr);
    EXPECT_EQ(CameraRigs::Live()->rigName(), "RoadsideRig");
}

}  // namespace
}  // namespace br::test
