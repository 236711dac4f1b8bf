// Clicks reach a button's listeners only while a player could press it.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/ui/Ui.h"
#include "support/HeadlessWorld.h"

using namespace br;

namespace {
// Handles to one canvas, panel and button chain, which the tests address as
// "Canvas/MainMenu/Play". The scene owns the objects, so the pointers hold only as long as the
// world does and the object has not been destroyed.
struct Menu {
    GameObject* canvas;
    GameObject* panel;
    GameObject* play;
    Button* button;
    CanvasGroup* group;
    int clicks = 0;
};

Menu BuildMenu(test::HeadlessWorld& world) {
    Menu m{};
    // The builder has run by the time LoadWith returns, so the pointers it fills in are ready for
    // the lines below.
    world.LoadWith([&](Scene& s) {
        m.canvas = s.CreateObject("Canvas");
        m.canvas->AddComponent<Canvas>();
        m.panel = s.CreateObject("MainMenu", &m.canvas->transform());
        m.group = m.panel->AddComponent<CanvasGroup>();
        m.play = s.CreateObject("Play", &m.panel->transform());
        m.play->AddComponent<RectTransform>();
        m.button = m.play->AddComponent<Button>();
    });
    m.button->AddListener([&m] { ++m.clicks; });
    return m;
}
}  // namespace

// One way of changing a fresh menu, with the answer expected from both click routes. setUp is a
// plain function pointer, so the lambdas in the table cannot capture anything and must work
// through the Menu they are given.
struct ClickCase {
    const char* name;
    void (*setUp)(Menu&);
    bool reaches;
    // Test names in CTest show the case, not its bytes.
    friend void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }
};

class ButtonClick : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ButtonClick, ReachesTheListenersOnlyWhileClickable) {
    test::HeadlessWorld world;
    Menu m = BuildMenu(world);
    GetParam().setUp(m);
    // The first click goes by path through the world, the next straight to the component. Both
    // must give the same answer, so neither route can skip a condition that the other applies.
    EXPECT_EQ(world.Click("Canvas/MainMenu/Play"), GetParam().reaches);
    EXPECT_EQ(m.button->Click(), GetParam().reaches);
    // Two clicks were made above: a clickable button counts both, a refused one counts none.
    EXPECT_EQ(m.clicks, GetParam().reaches ? 2 : 0);
    EXPECT_EQ(m.button->IsClickable(), GetParam().reaches);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonClick,
    ::testing::Values(
        ClickCase{"Plain", [](Menu&) {}, true},
        ClickCase{"NotInteractable", [](Menu& m) { m.button->interactable = false; }, false},
        ClickCase{"Inactive", [](Menu& m) { m.play->SetActive(false); }, false},
        ClickCase{"PanelHidden", [](Menu& m) { m.panel->SetActive(false); }, false},
        ClickCase{"CanvasHidden", [](Menu& m) { m.canvas->SetActive(false); }, false},
        ClickCase{"ButtonDisabled", [](Menu& m) { m.button->SetEnabled(false); }, false},
        ClickCase{"GroupNotInteractable", [](Menu& m) { m.group->interactable = false; }, false},
        ClickCase{"GroupLetsRaysThrough", [](Menu& m) { m.group->blocksRaycasts = false; }, false},
        ClickCase{"DisabledGroupDoesNotCount",
                  [](Menu& m) {
                      // The same flag on an enabled group refuses clicks in GroupNotInteractable.
                      // Disabling the component afterwards must lift that effect.
                      m.group->interactable = false;
                      m.group->SetEnabled(false);
                  },
                  true},
        ClickCase{"ReshownPanel",
                  [](Menu& m) {
                      // Hiding and showing again must leave the button as clickable as in the
                      // Plain case.
                      m.panel->SetActive(false);
                      m.panel->SetActive(true);
                  },
                  true}),
    [](const ::testing::TestParamInfo<ClickCase>& tc) { return std::string(tc.param.name); });

TEST(ButtonClick, PathsWithoutAButtonAreLoggedAndRefused) {
    test::HeadlessWorld world;
    Menu m = BuildMenu(world);
    // The two paths fail differently: the first names no object, the second names the panel, which
    // exists but carries no Button. Each adds its own warning, hence two lines.
    EXPECT_FALSE(world.Click("Canvas/MainMenu/Nothing"));
    EXPECT_FALSE(world.Click("Canvas/MainMenu"));
    EXPECT_EQ(world.LogLines(LogLevel::Warning).size(), 2u);
    EXPECT_TRUE(world.LogContains("no object at 'Canvas/MainMenu/Nothing'"));
    EXPECT_TRUE(world.LogContains("'Canvas/MainMenu' has no button"));
    EXPECT_EQ(m.clicks, 0);
}

TEST(ButtonClick, ListenerMayRebindOrDestroyTheButton) {
    test::HeadlessWorld world;
    Menu m = BuildMenu(world);
    int second = 0;
    // Runs after the counting listener and changes the listener list, then destroys the button's
    // object, all while the click is still being delivered.
    m.button->AddListener([&] {
        m.button->RemoveAllListeners();
        m.button->AddListener([&] { ++second; });
        Engine::Get().DestroyNow(m.play);
    });
    EXPECT_TRUE(world.Click("Canvas/MainMenu/Play"));
    EXPECT_EQ(m.clicks, 1);
    // The listener added during delivery must not be called for the click that added it.
    EXPECT_EQ(second, 0);
    // The object is gone, so the same path now refuses the click.
    EXPECT_FALSE(world.Click("Canvas/MainMenu/Play"));
    world.Frame();
}

TEST(Toggle, FlipsAndReportsOnlyWhileClickable) {
    test::HeadlessWorld world;
    Menu m = BuildMenu(world);
    // The toggle sits on the panel, the same object as the CanvasGroup, so the group's flag
    // governs it as well.
    auto* t = m.panel->AddComponent<Toggle>();
    std::vector<bool> seen;
    t->onValueChanged = [&](bool on) { seen.push_back(on); };
    EXPECT_TRUE(t->Click());
    EXPECT_TRUE(t->Click());
    m.group->interactable = false;
    EXPECT_FALSE(t->Click());
    // The toggle starts off, so two clicks report true and then false. The refused third click
    // must add no entry.
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST(RectTransform, OffsetsAndSizeDeltaAgree) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene&) {});
    auto* r = CreateObject("r")->AddComponent<RectTransform>();
    r->sizeDelta = {200, 100};
    r->anchoredPosition = {10, 20};
    // With the pivot in the middle, the corners lie half the size either side of the position: 10
    // - 100 = -90 and 20 - 50 = -30, then 10 + 100 = 110 and 20 + 50 = 70.
    EXPECT_EQ(r->offsetMin(), (Vector2{-90, -30}));
    EXPECT_EQ(r->offsetMax(), (Vector2{110, 70}));
    // Moving the lower corner must leave the upper one where it is, so the size shrinks from 200 x
    // 100 to 110 x 70.
    r->SetOffsetMin({0, 0});
    EXPECT_EQ(r->offsetMax(), (Vector2{110, 70}));
    EXPECT_EQ(r->sizeDelta, (Vector2{110, 70}));
    r->Stretch(5);
    EXPECT_EQ(r->anchorMin, (Vector2{0, 0}));
    EXPECT_EQ(r->anchorMax, (Vector2{1, 1}));
    EXPECT_EQ(r->offsetMin(), (Vector2{5, 5}));
    // The upper offset is measured from the parent's upper corner, so a margin of 5 inwards is
    // negative.
    EXPECT_EQ(r->offsetMax(), (Vector2{-5, -5}));
}
