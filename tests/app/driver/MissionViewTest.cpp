// The play driver's view of the mission scene: whether a panel is up follows the panel and its
// parents being shown, hidden and destroyed, asked once or again with nothing changed between.
#include <gtest/gtest.h>

#include "app/driver/MissionView.h"
#include "content/MissionLayout.h"
#include "content/MissionScene.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "support/HeadlessWorld.h"

namespace br {
namespace {

using playdriver::MissionView;
namespace path = content::mission::path;

TEST(MissionView, APanelIsUpWhileItAndItsParentsAreActiveAndItLives) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene& s) { content::BuildMissionScene(s); });
    MissionView view;
    ASSERT_TRUE(view.Refresh());
    GameObject* pause = world.scene().FindByPath(path::kPausePanel);
    GameObject* tutorial = world.scene().FindByPath(path::kTutorialPanel);
    ASSERT_TRUE(pause && tutorial);
    GameObject& canvas = pause->transform().parent()->gameObject();
    pause->SetActive(false);
    tutorial->SetActive(true);
    struct Step {
        const char* name;
        void (*change)(GameObject& pause, GameObject& canvas, Engine& engine);
        bool pauseUp, tutorialUp;
    };
    const Step steps[] = {
        {"as set up", [](GameObject&, GameObject&, Engine&) {}, false, true},
        {"pause shown", [](GameObject& p, GameObject&, Engine&) { p.SetActive(true); }, true, true},
        {"canvas hidden", [](GameObject&, GameObject& c, Engine&) { c.SetActive(false); }, false, false},
        {"canvas shown", [](GameObject&, GameObject& c, Engine&) { c.SetActive(true); }, true, true},
        {"pause destroyed", [](GameObject& p, GameObject&, Engine& e) { e.DestroyNow(&p); }, false, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(*pause, canvas, world.engine());
        for (int ask = 0; ask < 2; ++ask) {
            EXPECT_EQ(view.Shown(MissionView::Ui::Pause), step.pauseUp);
            EXPECT_EQ(view.Shown(MissionView::Ui::Tutorial), step.tutorialUp);
        }
    }
}

}  // namespace
}  // namespace br
