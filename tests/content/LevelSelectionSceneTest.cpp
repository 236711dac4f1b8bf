// The mission level selection's panel: laid out from the number of missions, and built that way;
// its missions named, the locked ones with a padlock clear of the name, Escape as its back button.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "content/BuildList.h"
#include "content/LevelSelectionScene.h"
#include "platform/core/Engine.h"
#include "platform/render/UiLayout.h"
#include "session/BuildScenes.h"
#include "session/SaveData.h"
#include "support/HeadlessWorld.h"

namespace br {
namespace {

using content::kMissionButtonSize;
using content::MissionButtonOffset;
using content::MissionPanelSize;

bool Overlap(const UiRect& a, const UiRect& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}
bool Inside(const UiRect& inner, const UiRect& outer) {
    return inner.x0 >= outer.x0 && inner.x1 <= outer.x1 && inner.y0 >= outer.y0 && inner.y1 <= outer.y1;
}

TEST(MissionGrid, EveryCountFitsBetweenTitleAndBackWithoutOverlap) {
    for (int missions : {1, 2, 4, 5, 6, 9, 11, 15}) {
        SCOPED_TRACE(missions);
        const Vector2 panel = MissionPanelSize(missions);
        EXPECT_LE(panel.x, 960.0f);  // a 4:3 screen, 720 high
        // The band between the title (75 below the top) and the back button (77 above the bottom),
        // y down from the panel's top-left corner as the UI frame measures.
        const UiRect band{0, 75, panel.x, panel.y - 77};
        std::vector<UiRect> buttons;
        for (int i = 0; i < missions; ++i) {
            const Vector2 c = MissionButtonOffset(i, missions);
            const float x = panel.x * 0.5f + c.x, y = panel.y * 0.5f - c.y;
            const UiRect r{x - kMissionButtonSize.x * 0.5f, y - kMissionButtonSize.y * 0.5f,
                           x + kMissionButtonSize.x * 0.5f, y + kMissionButtonSize.y * 0.5f};
            EXPECT_TRUE(Inside(r, band)) << "button " << i;
            for (size_t j = 0; j < buttons.size(); ++j)
                EXPECT_FALSE(Overlap(r, buttons[j])) << i << " and " << j;
            buttons.push_back(r);
        }
    }
    // Five missions keep the panel of one row that the selection has always had.
    EXPECT_EQ(MissionPanelSize(5), (Vector2{960, 380}));
    EXPECT_EQ(MissionButtonOffset(0, 5), (Vector2{-368, 10}));
    EXPECT_EQ(MissionButtonOffset(4, 5), (Vector2{368, 10}));
}

TEST(MissionGrid, TheSceneHasOneButtonPerMissionInsideItsPanel) {
    test::HeadlessWorld world;
    world.LoadWith(content::BuildLevelSelectionScene, "LevelSelection");
    world.Frame();
    const UiFrame frame = BuildUiFrame(world.engine(), 1280, 720);
    auto rectOf = [&](const std::string& path) {
        const GameObject* obj = world.engine().FindByPath(path);
        for (const UiDrawItem& item : frame.items)
            if (obj && item.object == obj && item.kind != UiDrawKind::Text) return item.rect;
        return UiRect{};
    };
    const UiRect panel = rectOf("Canvas/Missions");
    ASSERT_FALSE(panel.empty());
    EXPECT_TRUE(Inside(panel, UiRect{0, 0, 1280, 720}));
    for (int i = 0; i < kMissionCount; ++i) {
        const UiRect r = rectOf("Canvas/Missions/Mission" + std::to_string(i));
        ASSERT_FALSE(r.empty()) << i;
        EXPECT_TRUE(Inside(r, panel)) << i;
    }
    EXPECT_EQ(world.engine().FindByPath("Canvas/Missions/Mission" + std::to_string(kMissionCount)), nullptr);
}

TEST(MissionGrid, NamesEveryMissionLocksTheLockedAndEscapeGoesBack) {
    test::HeadlessWorld world;
    world.SetBuildList(content::BuildList());
    world.Load(BuildIndex(BuildScene::MissionLevelSelection));
    world.Frames(2);
    auto shown = [&](const std::string& path) {
        const GameObject* g = world.engine().FindByPath(path);
        return g && g->activeInHierarchy();
    };
    const char* names[] = {"Driving lessons", "Delivery", "Shop run", "Back alleys", "Harvest"};
    for (int i = 0; i < kMissionCount; ++i) {
        const std::string b = "Canvas/Missions/Mission" + std::to_string(i);
        SCOPED_TRACE(b);
        EXPECT_EQ(world.engine().FindByPath(b + "/Name")->GetComponent<Text>()->text, names[i]);
        // A fresh record unlocks only the first mission.
        EXPECT_EQ(shown(b + "/Lock/Body"), i != 0);
    }
    // A padlock sits clear of its button's number and name, at both screen sizes.
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{800, 600}}) {
        const UiFrame frame = BuildUiFrame(world.engine(), static_cast<float>(w), static_cast<float>(h));
        auto rectsUnder = [&](const std::string& path) {
            const GameObject* root = world.engine().FindByPath(path);
            std::vector<UiRect> rects;
            for (const UiDrawItem& item : frame.items)
                if (root && item.object && item.object->transform().IsChildOf(root->transform()))
                    rects.push_back(item.rect);
            return rects;
        };
        for (int i = 1; i < kMissionCount; ++i) {
            const std::string b = "Canvas/Missions/Mission" + std::to_string(i);
            SCOPED_TRACE(b + " at " + std::to_string(w));
            const std::vector<UiRect> lock = rectsUnder(b + "/Lock");
            ASSERT_FALSE(lock.empty());
            for (const char* text : {"/Label", "/Name"})
                for (const UiRect& words : rectsUnder(b + text))
                    for (const UiRect& part : lock) EXPECT_FALSE(Overlap(part, words)) << text;
        }
    }
    // Nothing of the panel is cut off on the smallest screen.
    const UiFrame small = BuildUiFrame(world.engine(), 800, 600);
    for (const UiDrawItem& item : small.items) EXPECT_TRUE(Inside(item.rect, UiRect{0, 0, 800, 600}));
    EXPECT_TRUE(PressShortcut(small, ShortcutEvent::Escape));
    EXPECT_TRUE(world.RunUntil(
        [] { return Engine::Get().scenes().activeIndex() == BuildIndex(BuildScene::MainMenu); }, 5.0f));
}

}  // namespace
}  // namespace br
