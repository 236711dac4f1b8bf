// The build's scene catalogue and fade-and-load by `Scenes` name and by build index.
#include "SessionFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/packages/fader/ScreenFader.h"
#include "session/BuildScenes.h"
#include "session/SceneTransitions.h"
#include "session/SessionTypes.h"

namespace br {
namespace {

// Six of the seven build scenes get a builder that logs its label in `built`, so that vector is
// the exact order in which builders ran. PlayerSelection gets none, so loading it changes the
// active index but adds no label.
class SceneCatalogueTest : public test::SessionTest {
protected:
    void SetUp() override {
        // The returned lambda keeps only the `what` pointer, which is fine for string literals but
        // would dangle for a temporary string.
        auto mark = [this](const char* what) {
            return [this, what](Scene& s) {
                s.CreateObject(what);
                built.push_back(what);
            };
        };
        BuildSceneBuilders b;
        b[BuildScene::Splash] = mark("splash");
        b[BuildScene::MainMenu] = mark("menu");
        b[BuildScene::MissionLevelSelection] = mark("missions");
        b[BuildScene::OpeningCutscene] = mark("cutscene");
        b[BuildScene::LoadingScreen] = mark("loading");
        b[BuildScene::MissionGameplay] = mark("gameplay");
        world.SetBuildList(MakeBuildList(std::move(b)));
        // Every test therefore starts in scene 0 with `built` holding just "splash".
        world.Load(0);
    }
    // The 5.0f limit keeps a stuck fade from hanging the test: the index of whichever scene is
    // active comes back and the caller's comparison decides.
    int LoadAndSettle() {
        world.RunUntil([] { return !ScreenFader::Get().busy(); }, 5.0f);
        return world.engine().scenes().activeIndex();
    }

    std::vector<std::string> built;
};

TEST_F(SceneCatalogueTest, BuildOrderAndNames) {
    const auto& list = world.engine().scenes().buildList();
    ASSERT_EQ(list.size(), 7u);
    // Position is the build index, and the names are not the `BuildScene` enumerators:
    // `MissionGameplay` is "GamePlay" at 5, `MissionLevelSelection` is "LevelSelection" at 2.
    const char* names[] = {"SplashScreen",  "MainMenu", "LevelSelection", "OpeningCutscene",
                           "LoadingScreen", "GamePlay", "PlayerSelection"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(list[static_cast<size_t>(i)].name, names[i]);
        EXPECT_STREQ(BuildSceneName(i), names[i]);
    }
    // One past the last scene gives null, not a name.
    EXPECT_EQ(BuildSceneName(7), nullptr);
    EXPECT_EQ(BuildIndex(BuildScene::LoadingScreen), 4);
    // Asking for the list or a name runs no builder; the single label comes from SetUp.
    EXPECT_EQ(built, std::vector<std::string>{"splash"});
}

TEST_F(SceneCatalogueTest, KitLoadsByNameReachTheirScenes) {
    // SplashScreen comes last on purpose of the check: scene 0 is already active after SetUp, so
    // testing it first would pass even if nothing loaded.
    const std::pair<Scenes, int> reach[] = {
        {Scenes::MainMenu, 1},       {Scenes::LoadingScreen, 4},   {Scenes::GamePlay, 5},
        {Scenes::LevelSelection, 2}, {Scenes::PlayerSelection, 6}, {Scenes::SplashScreen, 0},
    };
    for (auto [scene, index] : reach) {
        FadeAndLoad(scene, kDefaultFadeDuration);
        EXPECT_EQ(LoadAndSettle(), index) << ToString(scene);
    }
}

TEST_F(SceneCatalogueTest, ANameWithoutASceneIsRefused) {
    ScreenFader::Get().FadeAndLoad("Workshop", 0.1f);
    // Index 0 is where SetUp left the world, so the refused request changed no scene.
    EXPECT_EQ(LoadAndSettle(), 0);
    EXPECT_TRUE(world.LogContains("Workshop"));
    // A refusal must not leave the screen covered.
    EXPECT_EQ(ScreenFader::Get().coverAlpha(), 0.0f);
}

TEST_F(SceneCatalogueTest, MissionLoadsByIndexWhilePlayIsFrozen) {
    // With the time scale at 0, a fade driven by scaled time would never end, and LoadAndSettle
    // would give up with the old index.
    Time::SetTimeScale(0);
    for (int index : {3, 4, 5, 1, 2}) {
        FadeAndLoad(index, 0.5f);
        EXPECT_EQ(LoadAndSettle(), index);
    }
    // One label per load, after the "splash" of SetUp, shows that each builder ran exactly once
    // and in the order requested.
    EXPECT_EQ(built,
              (std::vector<std::string>{"splash", "cutscene", "loading", "gameplay", "menu", "missions"}));
}

TEST_F(SceneCatalogueTest, ASceneWithoutBuilderLoadsEmptyWithAWarning) {
    // An empty set of builders still gives a list with all its scene names, so index 3 resolves
    // and only its content is absent.
    world.SetBuildList(MakeBuildList({}));
    world.Load(3);
    EXPECT_EQ(world.engine().scenes().activeName(), "OpeningCutscene");
    EXPECT_TRUE(world.LogContains("'OpeningCutscene' has no builder"));
}

TEST(SessionTypesTest, ScenesNamesAndValues) {
    // Rows stand in numeric order, which `value++` checks from 0 to 5. These values are not build
    // indices: MainMenu is 2 here but 1 in the build list, LoadingScreen 1 here but 4 there.
    // Casting one to the other would load the wrong scene.
    const std::pair<Scenes, const char*> table[] = {
        {Scenes::SplashScreen, "SplashScreen"},
        {Scenes::LoadingScreen, "LoadingScreen"},
        {Scenes::MainMenu, "MainMenu"},
        {Scenes::LevelSelection, "LevelSelection"},
        {Scenes::PlayerSelection, "PlayerSelection"},
        {Scenes::GamePlay, "GamePlay"},
    };
    int value = 0;
    for (auto [scene, name] : table) {
        EXPECT_EQ(static_cast<int>(scene), value++);
        EXPECT_STREQ(ToString(scene), name);
        EXPECT_EQ(ScenesFromName(name), scene);
    }
    // The lookup is case-sensitive: only "GamePlay" matches.
    EXPECT_FALSE(ScenesFromName("gameplay"));
    EXPECT_EQ(static_cast<int>(GameState::GameLoose), 4);
    EXPECT_EQ(static_cast<int>(SoundType::VirtualItemPurchased), 7);
    EXPECT_EQ(static_cast<int>(ItemPurchaseTypes::VirtualItem), 2);
    EXPECT_EQ(static_cast<int>(GameMode::SurvivalMode), 1);
    EXPECT_EQ(static_cast<int>(CurrencyTypes::Other), 1);
}

}  // namespace
}  // namespace br
