// What a player sees on the selection's challenge panels as laid out on the screen: the highlight
// frame on the selected challenge's button and nowhere else, each challenge named with a padlock
// on the locked ones, and the coins of the save record on disk, also on the survival offer.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "content/BuildList.h"
#include "content/ChallengeCatalogue.h"
#include "platform/core/Engine.h"
#include "platform/render/UiLayout.h"
#include "platform/ui/Ui.h"
#include "session/BuildScenes.h"
#include "session/GameManager.h"
#include "session/SaveData.h"
#include "session/SaveLoadManager.h"
#include "support/HeadlessWorld.h"

namespace br {
namespace {

using namespace br::test;

bool Shown(const std::string& p) {
    GameObject* g = Engine::Get().FindByPath(p);
    return g && g->activeInHierarchy();
}
std::string TextAt(const std::string& p) {
    GameObject* g = Engine::Get().FindByPath(p);
    Text* t = g ? g->GetComponent<Text>() : nullptr;
    return t ? t->text : "<none>";
}
bool Overlap(const UiRect& a, const UiRect& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}
bool Inside(const UiRect& inner, const UiRect& outer) {
    return inner.x0 >= outer.x0 && inner.x1 <= outer.x1 && inner.y0 >= outer.y0 && inner.y1 <= outer.y1;
}
// Where the image (or a text, `text`) of the object at `path` is drawn; empty when it is not.
UiRect DrawnAt(const UiFrame& frame, const std::string& path, bool text = false) {
    const GameObject* obj = Engine::Get().FindByPath(path);
    for (const UiDrawItem& item : frame.items)
        if (obj && item.object == obj && (item.kind == UiDrawKind::Text) == text) return item.rect;
    return UiRect{};
}
bool Near(const UiRect& a, const UiRect& b) {
    auto close = [](float x, float y) { return x - y < 0.5f && y - x < 0.5f; };
    return close(a.x0, b.x0) && close(a.y0, b.y0) && close(a.x1, b.x1) && close(a.y1, b.y1);
}

class ChallengesPanel : public ::testing::Test {
protected:
    HeadlessWorld world{60};

    // A launch that finds these values in the save file and comes back from a challenge (or, with
    // `survival`, was sent by the main menu's Survival) to the selection.
    void OpenWith(std::int32_t coins, std::int32_t unlocked, bool survival = false) {
        GameManager::Instance().InitializeGame();
        SaveData::Instance().UserCoins = coins;
        SaveData::Instance().LevelUnlocked = unlocked;
        ASSERT_TRUE(SaveLoadManager::SaveGame());
        world.Relaunch();
        GameManager& session = GameManager::Instance();
        session.ChallengeVisit = !survival;
        session.CurrentGameMode = survival ? GameMode::SurvivalMode : GameMode::LevelMode;
        session.SessionStartScene = Scenes::LevelSelection;
        world.SetBuildList(content::BuildList());
        world.Load(BuildIndex(BuildScene::MissionLevelSelection));
        world.Frames(2);
    }
};

TEST_F(ChallengesPanel, TheFrameLiesOnTheSelectedChallengeAndTheLockedOnesShowAPadlock) {
    for (int unlocked : {1, 2, 4, content::kChallengeCount}) {
        SCOPED_TRACE("unlocked " + std::to_string(unlocked));
        OpenWith(0, unlocked);
        ASSERT_TRUE(Shown("Canvas/Challenges"));
        const UiFrame frame = BuildUiFrame(world.engine(), 1280, 720);
        const std::string selected = "Canvas/Challenges/Levels/" + std::to_string(unlocked);
        const UiRect highlight = DrawnAt(frame, selected + "/Highlight");
        ASSERT_FALSE(highlight.empty());
        EXPECT_TRUE(Near(highlight, DrawnAt(frame, selected)));
        for (int n = 1; n <= content::kChallengeCount; ++n) {
            const std::string b = "Canvas/Challenges/Levels/" + std::to_string(n);
            SCOPED_TRACE(b);
            if (n != unlocked) {
                EXPECT_FALSE(Overlap(highlight, DrawnAt(frame, b)));
            }
            EXPECT_EQ(TextAt(b + "/Name"), content::kChallenges[static_cast<size_t>(n - 1)].name);
            EXPECT_EQ(Shown(b + "/Lock/Body"), n > unlocked);
            // The number shows on the open ones; the kit hides it on the locked ones.
            EXPECT_EQ(!DrawnAt(frame, b + "/Label", true).empty(), n <= unlocked);
        }
    }
}

TEST_F(ChallengesPanel, TheCoinsOfTheSaveFileShowBesideTheTitle) {
    struct Case {
        std::int32_t stored;
        const char* shown;
        bool survival;
    } cases[] = {
        {0, "0", false},
        {50, "50", false},
        {std::numeric_limits<std::int32_t>::max(), "2147483647", false},
        {-5, "0", false},  // a balance below nothing pays nothing, and shows so
        {125, "125", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        OpenWith(c.stored, 1, c.survival);
        const std::string panel = c.survival ? "Canvas/Survival" : "Canvas/Challenges";
        ASSERT_TRUE(Shown(panel));
        EXPECT_EQ(TextAt(panel + "/Coins/Amount"), c.shown);
        EXPECT_EQ(TextAt(panel + "/Coins/Label"), "Coins");

        // Inside its panel on the smallest screen, clear of the title and of the description.
        const UiFrame frame = BuildUiFrame(world.engine(), 800, 600);
        const UiRect box = DrawnAt(frame, panel + "/Coins");
        ASSERT_FALSE(box.empty());
        EXPECT_TRUE(Inside(box, DrawnAt(frame, panel)));
        for (const char* other : {"/Title", "/Info/Text", "/Text"})
            if (const UiRect r = DrawnAt(frame, panel + other, true); !r.empty()) {
                // The title's text box spans the row; its words sit in the middle third.
                const UiRect words{r.x0 + r.width() / 3, r.y0, r.x1 - r.width() / 3, r.y1};
                EXPECT_FALSE(Overlap(box, std::string(other) == "/Title" ? words : r)) << other;
            }
    }
    // Coins earned or spent while the panel is up show at once.
    SaveData::Instance().UserCoins = 80;
    world.Frame();
    EXPECT_EQ(TextAt("Canvas/Survival/Coins/Amount"), "80");
}

}  // namespace
}  // namespace br
