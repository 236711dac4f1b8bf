// The garage, the store and the promotion panel as a player sees them with the menu's banner up:
// on the smallest window and the default one, nothing is cut off at the edges or hidden under
// the banner, every button can be reached, and no two buttons overlap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/BuildList.h"
#include "content/StoreShelf.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/packages/ads/Advertising.h"
#include "platform/render/UiLayout.h"
#include "platform/ui/Ui.h"
#include "services/GDK_StoreManager.h"
#include "session/BuildScenes.h"
#include "support/HeadlessWorld.h"
#include "support/TestHelpers.h"

namespace br::test {
namespace {

bool Under(const GameObject* obj, const GameObject& root) {
    for (const Transform* t = obj ? &obj->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == &root) return true;
    return false;
}

bool Overlap(const UiRect& a, const UiRect& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// The drawn parts of `screen` fit inside the window and clear of the banner, with a little room
// (a backdrop over the whole window aside), and its buttons can be reached and stay apart.
void ExpectFits(Engine& engine, const std::string& screen, float width, float height) {
    SCOPED_TRACE(screen + " at " + std::to_string(static_cast<int>(width)) + " x " +
                 std::to_string(static_cast<int>(height)));
    const GameObject& root = Need(engine.FindByPath(screen));
    ASSERT_TRUE(root.activeInHierarchy());
    const UiFrame frame = BuildUiFrame(engine, width, height);
    const GameObject* banner = engine.FindByPath("AdBanner");
    float below = 0;
    for (const UiDrawItem& item : frame.items)
        if (banner && item.object == banner) below = item.rect.y1 + 8 * frame.scale;
    ASSERT_GT(below, 0) << "the banner is up";

    std::vector<std::pair<std::string, UiRect>> buttons;
    for (const UiDrawItem& item : frame.items) {
        if (!Under(item.object, root)) continue;
        const std::string name = item.object->name;
        const UiRect& r = item.rect;
        if (r.x0 <= 0 && r.y0 <= 0 && r.x1 >= width && r.y1 >= height) continue;  // the backdrop
        EXPECT_TRUE(r.x0 >= 0 && r.x1 <= width && r.y1 <= height) << name << " is cut off";
        EXPECT_GE(r.y0, below) << name << " touches the banner";
        if (item.kind == UiDrawKind::Text || !item.object->GetComponent<Button>()) continue;
        const UiHitTarget* top = frame.HitTest((r.x0 + r.x1) * 0.5f, (r.y0 + r.y1) * 0.5f);
        EXPECT_TRUE(top && top->handler.get() == item.object) << name << " cannot be reached";
        for (const auto& [other, o] : buttons) EXPECT_FALSE(Overlap(r, o)) << name << " and " << other;
        buttons.emplace_back(name, r);
    }
    EXPECT_FALSE(buttons.empty());
}

class ShoppingScreensFit : public ::testing::Test {
protected:
    void SetUp() override {
        world.SetBuildList(content::BuildList());
        world.Load(BuildIndex(BuildScene::MainMenu));
        world.Frame();
        ASSERT_TRUE(world.Click("Canvas/Consent/Accept"));
        world.Frame();
        ASSERT_TRUE(Advertising::Get().bannerShown());
    }
    void ExpectFitsEverywhere(const std::string& screen) {
        for (const auto& [w, h] : {std::pair{800.0f, 600.0f}, std::pair{1280.0f, 720.0f}})
            ExpectFits(world.engine(), screen, w, h);
    }
    HeadlessWorld world;
};

TEST_F(ShoppingScreensFit, GarageWithALockedVehicleOnShow) {
    ASSERT_TRUE(world.Click("Canvas/MainMenu/Garage"));
    ASSERT_TRUE(world.RunUntil([&] { return world.engine().scenes().activeName() == "PlayerSelection"; }, 3));
    world.Seconds(1);  // the fade uncovers the screen
    ASSERT_TRUE(world.Click("Canvas/Garage/Next"));
    ASSERT_TRUE(world.Click("Canvas/Garage/Next"));
    ASSERT_TRUE(world.Click("Canvas/Garage/Next"));  // the Roadster: info, price and Buy shown
    ASSERT_TRUE(world.engine().FindByPath("Canvas/Garage/Purchase")->activeInHierarchy());
    ExpectFitsEverywhere("Canvas/Garage");
}

TEST_F(ShoppingScreensFit, StoreInTheMainMenu) {
    ASSERT_TRUE(world.Click("Canvas/MainMenu/Store"));
    ExpectFitsEverywhere(content::store::kPanel);
}

TEST_F(ShoppingScreensFit, PromotionPanel) {
    // The manager shows a copy of this template; its layout is the template's.
    Need(world.engine().FindByPath("Canvas/PromoPanel")).SetActive(true);
    ExpectFitsEverywhere("Canvas/PromoPanel");
}

}  // namespace
}  // namespace br::test
