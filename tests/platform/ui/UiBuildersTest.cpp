// Placement by anchors and corner offsets, as the scenes and the packages' panels use it, checked
// where the layout puts it on a 1280 x 720 window (one pixel per UI unit; y down from the top).
#include <gtest/gtest.h>

#include <string>

#include "platform/core/GameObject.h"
#include "platform/render/UiLayout.h"
#include "platform/ui/UiBuilders.h"
#include "support/HeadlessWorld.h"

namespace br {
namespace {

// The name serves as object name, as last part of the lookup path and as trace label, so it must
// be unique in the table and contain no slash. The expected rectangle is in window pixels.
struct PlaceCase {
    const char* name;
    UiPlace place;
    Vector2 pivot;
    UiRect expected;
};

TEST(UiPlace, PutsPanelsWhereAnchorsOffsetsAndPivotSay) {
    // For the box off a corner, anchor (1, 1) is the top right. Its centre lies 60 left of 1280
    // and 35 below 0, at (1220, 35), so 100 x 50 covers 1170 to 1270 and 10 to 60. The row's
    // centre lies 45 below the top, so a height of 60 covers 15 to 75.
    const PlaceCase cases[] = {
        {"centred box", UiPlace::Box({0.5f, 0.5f}, {200, 100}), {0.5f, 0.5f}, {540, 310, 740, 410}},
        {"box off a corner", UiPlace::Box({1, 1}, {100, 50}, {-60, -35}), {0.5f, 0.5f}, {1170, 10, 1270, 60}},
        {"row below the top", UiPlace::Row(1, 60, -45), {0.5f, 0.5f}, {0, 15, 1280, 75}},
        {"fill less a margin", UiPlace::Fill(10), {0.5f, 0.5f}, {10, 10, 1270, 710}},
        // A pivot set beforehand stays: a strip along the bottom edge.
        {"bottom strip", UiPlace{{0, 0}, {1, 0}, {0, 0}, {0, 200}}, {0.5f, 0}, {0, 520, 1280, 720}},
    };
    test::HeadlessWorld world;
    world.LoadWith([&](Scene& s) {
        GameObject* canvas = MakeCanvas(s);
        for (const PlaceCase& c : cases) {
            GameObject* panel = s.CreateObject(c.name, &canvas->transform());
            // The pivot is set before Place runs, because Place is expected to keep it. The bottom
            // strip needs pivot y 0 to grow upwards from the edge, from 720 to 520.
            panel->AddComponent<RectTransform>()->pivot = c.pivot;
            Place(*panel, c.place);
            // The rectangles are read from the draw items below, so each panel needs something to
            // draw.
            panel->AddComponent<Image>();
        }
    });
    const UiFrame frame = BuildUiFrame(world.engine(), 1280, 720);
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const GameObject* obj = world.engine().FindByPath(std::string("Canvas/") + c.name);
        const UiDrawItem* drawn = nullptr;
        for (const UiDrawItem& item : frame.items)
            if (item.object == obj) drawn = &item;
        // Stops here if the panel was not drawn, before the pointer is used.
        ASSERT_NE(drawn, nullptr);
        EXPECT_NEAR(drawn->rect.x0, c.expected.x0, 1e-3f);
        EXPECT_NEAR(drawn->rect.y0, c.expected.y0, 1e-3f);
        EXPECT_NEAR(drawn->rect.x1, c.expected.x1, 1e-3f);
        EXPECT_NEAR(drawn->rect.y1, c.expected.y1, 1e-3f);
    }
}

TEST(UiBuilders, AButtonIsAFaceWithAFilledLabelAndItsListener) {
    test::HeadlessWorld world;
    int clicks = 0;
    Button* button = nullptr;
    world.LoadWith([&](Scene& s) {
        button = MakeButton(
            MakeCanvas(s)->transform(), "Play", "Play now", UiPlace::Box({0.5f, 0.5f}, {200, 60}),
            [&] { ++clicks; }, {0.2f, 0.3f, 0.4f, 1}, 24, Color::white());
    });
    ASSERT_TRUE(world.Click("Canvas/Play"));
    EXPECT_EQ(clicks, 1);
    // The colour belongs to an Image on the button's own object, while the text sits on a child
    // named Label.
    EXPECT_EQ(button->gameObject().GetComponent<Image>()->color, (Color{0.2f, 0.3f, 0.4f, 1}));
    const Text* label = world.engine().FindByPath("Canvas/Play/Label")->GetComponent<Text>();
    EXPECT_EQ(label->text, "Play now");
    EXPECT_EQ(label->fontSize, 24);
    EXPECT_EQ(label->color, Color::white());
}

}  // namespace
}  // namespace br
