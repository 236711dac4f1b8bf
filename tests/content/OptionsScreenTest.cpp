// The options screen of the main menu: every change is stored at once and holds at the next launch.
#include <gtest/gtest.h>

#include <string>

#include "content/BuildList.h"
#include "content/OptionsScreen.h"
#include "platform/core/Engine.h"
#include "platform/io/PlayerOptions.h"
#include "platform/render/RenderQuality.h"
#include "platform/ui/CoversPlay.h"
#include "platform/ui/Ui.h"
#include "session/BuildScenes.h"
#include "session/SaveData.h"
#include "session/SaveLoadManager.h"
#include "support/HeadlessWorld.h"

namespace br {
namespace {

using namespace br::test;

// Drives the options screen by clicks on object paths, reads back the label texts and then checks
// the stored options after a simulated relaunch. The fixture owns the world; Open walks from the
// main menu through the settings to the options, and Click and Shown work below "Canvas/Options/",
// so Open must run first. A relaunch leaves the menus, so a test that needs the screen again calls
// Open again. The pause test stands apart from the fixture because it reaches the same screen from
// a mission scene.
class OptionsScreenTest : public ::testing::Test {
protected:
    HeadlessWorld world{60};
    // The ASSERT macros return from the function they stand in, so this helper must return void,
    // and a failure here ends Open but not the calling test.
    void Open() {
        world.SetBuildList(content::BuildList());
        world.Load(BuildIndex(BuildScene::MainMenu));
        world.Frame();
        // Only the first launch asks for consent.
        if (GameObject* consent = Engine::Get().FindByPath("Canvas/Consent");
            consent && consent->activeInHierarchy()) {
            ASSERT_TRUE(world.Click("Canvas/Consent/Accept"));
        }
        world.Frame();
        ASSERT_TRUE(world.Click("Canvas/MainMenu/Settings"));
        world.Frame();
        ASSERT_TRUE(world.Click("Canvas/Settings/Options"));
        world.Frame();
        ASSERT_TRUE(Engine::Get().FindByPath("Canvas/Options")->activeInHierarchy());
        EXPECT_FALSE(Engine::Get().FindByPath("Canvas/Settings")->activeInHierarchy())
            << "it takes its place";
    }
    void Click(const std::string& button) {
        ASSERT_TRUE(world.Click("Canvas/Options/" + button)) << button;
        world.Frame();
    }
    std::string Shown(const std::string& text) {
        GameObject* g = Engine::Get().FindByPath("Canvas/Options/" + text);
        Text* t = g ? Ui::FirstText(*g) : nullptr;
        return t ? t->text : "<none>";
    }
};

TEST_F(OptionsScreenTest, EveryChangeIsShownStoredAndKeptForTheNextLaunch) {
    Open();
    EXPECT_EQ(Shown("masterValue"), "100%");
    // Two steps down and one up are a net single step: 100% to 80% and back up to 90%, so both
    // buttons have to work.
    Click("masterDown");
    Click("masterDown");
    Click("masterUp");
    for (int i = 0; i < 12; ++i) Click("musicDown");  // stops at 0
    Click("sensitivityUp");
    Click("invertY");
    Click("fullScreen");
    Click("touchLayout");
    Click("quality");
    EXPECT_EQ(Shown("masterValue"), "90%");
    EXPECT_EQ(Shown("musicValue"), "0%");
    EXPECT_EQ(Shown("sensitivityValue"), "1.1");
    EXPECT_EQ(Shown("invertY"), "On");
    EXPECT_EQ(Shown("quality"), "Low");
    // Read where it is used, so it holds at once.
    EXPECT_TRUE(PlayerOptions::Get().invertY);
    EXPECT_FLOAT_EQ(PlayerOptions::Get().LookScale(), 1.1f);

    world.Relaunch();
    // Fetched after the relaunch and without opening the screen, so the values below come from
    // what was stored, not from the widgets.
    const PlayerOptions& o = PlayerOptions::Get();
    EXPECT_FLOAT_EQ(o.masterVolume, 0.9f);
    EXPECT_FLOAT_EQ(o.musicVolume, 0.0f);
    EXPECT_FLOAT_EQ(o.lookSensitivity, 1.1f);
    EXPECT_TRUE(o.invertY);
    EXPECT_TRUE(o.fullScreen);
    EXPECT_TRUE(o.touchLayout);
    // The stored form is lower case, while the button shows "Low".
    EXPECT_EQ(o.quality, "low");
    EXPECT_EQ(LoadQualitySetting(), RenderQuality::Low) << "the renderer's own setting follows";
}

TEST_F(OptionsScreenTest, AKeyIsRebound_EscapeKeepsTheOldOne_AndResetBringsTheDefaultsBack) {
    Open();
    EXPECT_EQ(Shown("Key_grab"), "O");
    Click("Key_grab");
    EXPECT_EQ(Shown("Key_grab"), "Press a key");
    world.TapKey("Escape");
    world.Frame();
    EXPECT_EQ(Shown("Key_grab"), "O");

    // The cancelled attempt has ended the wait for a key, so a new click is needed before E can be
    // captured.
    Click("Key_grab");
    world.TapKey("E");  // taken from "get in / out", which gets O
    world.Frame();
    world.Frame();
    EXPECT_EQ(Shown("Key_grab"), "E");
    EXPECT_EQ(Shown("Key_vehicle"), "O");
    world.Relaunch();
    EXPECT_EQ(PlayerOptions::Get().KeyFor("grab"), "E");
    Open();
    // Undoes both halves of the swap: grab returns from E to O and vehicle from O to E.
    Click("ResetKeys");
    EXPECT_EQ(Shown("Key_grab"), "O");
    EXPECT_EQ(Shown("Key_vehicle"), "E");
    // The reset has to be stored as well; otherwise this launch would still find E for grab.
    world.Relaunch();
    EXPECT_EQ(PlayerOptions::Get().KeyFor("grab"), "O");
}

TEST_F(OptionsScreenTest, CloseGoesBackToTheSettings) {
    Open();
    Click("Close");
    // A closed screen is only inactive, so its path still resolves and can be dereferenced.
    EXPECT_FALSE(Engine::Get().FindByPath("Canvas/Options")->activeInHierarchy());
    EXPECT_TRUE(Engine::Get().FindByPath("Canvas/Settings")->activeInHierarchy());
}

TEST(OptionsFromThePause, OpenInPlaceOfThePauseScreenHoldPlayAndGoBackToIt) {
    HeadlessWorld world{50};
    // Level 1 has no tutorial panel to cover the pause button. It is set and saved before the
    // mission scene loads.
    SaveData::Instance().currentLevel = 1;
    ASSERT_TRUE(SaveLoadManager::SaveGame());
    world.SetBuildList(content::BuildList());
    world.Load(BuildIndex(BuildScene::MissionGameplay));
    world.Frame();
    // A missing object counts as not shown, so each panel expected to be hidden is also expected
    // to be visible at another step.
    auto shown = [](const char* p) {
        GameObject* g = Engine::Get().FindByPath(p);
        return g && g->activeInHierarchy();
    };
    ASSERT_TRUE(world.Click("Canvas/PlayerCanvas/Pause"));
    world.Frame();
    ASSERT_TRUE(world.Click("Canvas/LevelPausePanel/Options"));
    world.Frame();
    EXPECT_TRUE(shown("Canvas/Options"));
    EXPECT_FALSE(shown("Canvas/LevelPausePanel"));
    EXPECT_TRUE(CoversPlay::Shown()) << "play stays held while the options are up";
    // Changing an option here shows that the screen still takes clicks while play is held.
    ASSERT_TRUE(world.Click("Canvas/Options/invertY"));
    world.Frame();
    EXPECT_TRUE(PlayerOptions::Get().invertY);
    ASSERT_TRUE(world.Click("Canvas/Options/Close"));
    world.Frame();
    EXPECT_FALSE(shown("Canvas/Options"));
    EXPECT_TRUE(shown("Canvas/LevelPausePanel"));
}

}  // namespace
}  // namespace br
