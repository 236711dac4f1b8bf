// The mission level selection: buttons pressable by the save record's unlock flags, the choice
// stored and saved before the next scene starts, the cutscene for the first level only, the back
// button.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "missions/LevelSelectionManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/io/Files.h"
#include "platform/ui/Ui.h"
#include "session/BuildScenes.h"
#include "session/SaveData.h"
#include "session/SaveFileCodec.h"
#include "session/SaveLoadManager.h"
#include "support/HeadlessWorld.h"

namespace br::test {
namespace {

// The save file's currentLevel as it is on disk, or nothing.
std::optional<int> SavedCurrentLevel() {
    std::optional<std::string> text = Files::ReadAll(SaveLoadManager::GetFilePath());
    if (!text) return std::nullopt;
    std::optional<SaveFileMembers> members = ParseSaveFile(*text);
    if (!members || !members->currentLevel) return std::nullopt;
    return *members->currentLevel;
}

class LevelSelectionTest : public ::testing::Test {
protected:
    HeadlessWorld world;
    Ref<LevelSelectionManager> manager;
    std::vector<Ref<Button>> buttons;
    // Scene loaded by the selection, and the currentLevel on disk when it was being built.
    int arrivedAt = -1;
    std::optional<int> savedWhenArriving;

    // A selection with `count` level buttons; button i starts pressable as `initiallyPressable(i)`.
    void Install(
        int count, std::function<bool(int)> initiallyPressable = [](int) { return true; }) {
        auto arrive = [this](int index) {
            return [this, index](Scene&) {
                arrivedAt = index;
                savedWhenArriving = SavedCurrentLevel();
            };
        };
        BuildSceneBuilders b;
        b[BuildScene::MainMenu] = arrive(1);
        b[BuildScene::MissionLevelSelection] = [this, count, initiallyPressable](Scene& s) {
            manager = s.CreateObject("LevelSelection")->AddComponent<LevelSelectionManager>();
            GameObject* panel = s.CreateObject("Missions");
            buttons.clear();
            for (int i = 0; i < count; ++i) {
                auto* button = s.CreateObject("Mission" + std::to_string(i), &panel->transform())
                                   ->AddComponent<Button>();
                button->interactable = initiallyPressable(i);
                button->AddListener([m = manager, i] {
                    if (m) m->selectLevel(i);
                });
                manager->levl.push_back(Level{button});
                buttons.push_back(button);
            }
        };
        b[BuildScene::OpeningCutscene] = arrive(3);
        b[BuildScene::LoadingScreen] = arrive(4);
        world.SetBuildList(MakeBuildList(std::move(b)));
    }
    std::vector<bool> Pressable() const {
        std::vector<bool> out;
        for (const Ref<Button>& b : buttons) out.push_back(b->interactable);
        return out;
    }
    // Enters the selection with this save record on disk.
    void Enter(const std::vector<bool>& levels) {
        SaveData::Instance().Levels = levels;
        EXPECT_TRUE(SaveLoadManager::SaveGame());
        SaveData::SetInstance(SaveData());  // the selection reads the file itself
        world.Load(2);
        world.Frame();
    }
};

TEST_F(LevelSelectionTest, ButtonsFollowTheUnlockFlagsOfTheSaveFile) {
    struct Case {
        const char* name;
        int buttons;
        std::vector<bool> levels;
        std::vector<bool> pressable;
    };
    const Case cases[] = {
        {"fresh record", 5, {true, false, false, false, false}, {true, false, false, false, false}},
        {"two unlocked", 5, {true, true, false, false, false}, {true, true, false, false, false}},
        {"all unlocked", 5, {true, true, true, true, true}, {true, true, true, true, true}},
        // A short file gets the missions it lacks locked; buttons past the missions stay as the
        // scene set them (even ones: pressable).
        {"more buttons than flags", 7, {true, false, false}, {true, false, false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Install(c.buttons, [](int i) { return i % 2 == 0; });
        Enter(c.levels);
        EXPECT_EQ(Pressable(), c.pressable);
    }
}

TEST_F(LevelSelectionTest, ALockedButtonTakesNoClick) {
    Install(5);
    Enter({true, false, false, false, false});
    EXPECT_FALSE(world.Click("Missions/Mission1"));
    world.Seconds(2);
    EXPECT_EQ(arrivedAt, -1);
    EXPECT_TRUE(world.Click("Missions/Mission0"));
}

TEST_F(LevelSelectionTest, ChoosingALevelSavesItAndLeadsThroughTheCutsceneOnlyForTheFirst) {
    struct Case {
        int level;
        int expectedScene;
    };
    for (Case c : {Case{0, 3}, Case{1, 4}, Case{3, 4}, Case{4, 4}}) {
        SCOPED_TRACE(c.level);
        arrivedAt = -1;
        Install(5);
        SaveData::Instance().currentLevel = 2;  // a choice from an earlier play
        Enter({true, true, true, true, true});
        ASSERT_TRUE(world.Click("Missions/Mission" + std::to_string(c.level)));
        EXPECT_EQ(SaveData::Instance().currentLevel, c.level);
        EXPECT_EQ(SavedCurrentLevel(), c.level);
        ASSERT_TRUE(world.RunUntil([&] { return arrivedAt >= 0; }, 3));
        EXPECT_EQ(arrivedAt, c.expectedScene);
        // The file already held the choice when the next scene was built.
        EXPECT_EQ(savedWhenArriving, c.level);
    }
}

TEST_F(LevelSelectionTest, TheFadeTakesHalfASecondEachWay) {
    Install(5);
    Enter({true, false, false, false, false});
    manager->selectLevel(0);
    world.Seconds(0.45f);
    EXPECT_EQ(arrivedAt, -1);
    EXPECT_TRUE(world.RunUntil([&] { return arrivedAt == 3; }, 0.2f));
}

TEST_F(LevelSelectionTest, BackReturnsToTheMainMenu) {
    Install(5);
    Enter({true, false, false, false, false});
    manager->back();
    ASSERT_TRUE(world.RunUntil([&] { return arrivedAt >= 0; }, 3));
    EXPECT_EQ(arrivedAt, 1);
}

TEST_F(LevelSelectionTest, TheSceneRunsAtNormalSpeed) {
    Install(1);
    Time::SetTimeScale(0);  // as a paused mission leaves it
    world.Load(2);
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace br::test
