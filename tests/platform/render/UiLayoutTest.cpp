/*
 * Builds small UIs, turns them into a UiFrame, a list of items with window rectangles in drawing
 * order, and checks layout, order, pointer handling, shortcuts and coloured text. A frame is a
 * snapshot: after objects change, a new one has to be built before it is read or given to a
 * pointer. UiPointer remembers the press between updates, so a press and its release must go
 * through the same pointer. Sticks and keys pass their state on through TouchInput, and the
 * fader's cover is added to the frame from ScreenFader.
 */
#include <gtest/gtest.h>

#include "platform/packages/fader/ScreenFader.h"
#include "platform/packages/touch/OnScreenControls.h"
#include "platform/packages/touch/TouchInput.h"
#include "platform/render/RichText.h"
#include "platform/render/UiLayout.h"
#include "support/HeadlessWorld.h"

using namespace br;

namespace {

// A small UI: a canvas, a panel with a button that has a label, and a counter of clicks.
struct UiFixture {
    test::HeadlessWorld world;
    // These objects belong to the scene, so the pointers hold only as long as the world above
    // keeps that scene loaded.
    GameObject* canvas = nullptr;
    GameObject* panel = nullptr;
    GameObject* button = nullptr;
    GameObject* label = nullptr;
    Button* play = nullptr;
    int clicks = 0;

    UiFixture() {
        world.LoadWith([&](Scene& s) {
            canvas = s.CreateObject("Canvas");
            canvas->AddComponent<Canvas>();
            canvas->AddComponent<RectTransform>()->Stretch();
            // Anchors are fractions of the parent: a quarter to three quarters on both axes, half
            // the window each way.
            panel = Element(s, canvas, "Panel", {0.25f, 0.25f}, {0.75f, 0.75f}, {}, {});
            panel->AddComponent<Image>()->color = {0.1f, 0.1f, 0.1f, 0.9f};
            // Both anchors sit on the centre, so the offsets alone give the size, 200 x 60,
            // whatever the size of the panel.
            button = Element(s, panel, "Play", {0.5f, 0.5f}, {0.5f, 0.5f}, {-100, -30}, {100, 30});
            button->AddComponent<Image>();
            play = button->AddComponent<Button>();
            // The listener holds this, so a copied or moved fixture would keep counting in the old
            // one. Tests build it in place.
            play->AddListener([this] { ++clicks; });
            // The label fills the whole button, so a click on the button always meets the text
            // first.
            label = Element(s, button, "Label", {0, 0}, {1, 1}, {}, {});
            label->AddComponent<Text>()->text = "Play";
        });
    }

    // Offsets are measured from the anchors, the minimum from the lower left and the maximum from
    // the upper right, with y pointing up. A negative maximum therefore pulls the edge inwards.
    static GameObject* Element(Scene& s, GameObject* parent, const std::string& name, Vector2 amin,
                               Vector2 amax, Vector2 omin, Vector2 omax) {
        GameObject* o = s.CreateObject(name, &parent->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = amin;
        rt->anchorMax = amax;
        rt->SetOffsetMin(omin);
        rt->SetOffsetMax(omax);
        return o;
    }

    // At the default height of 720 one UI unit is one pixel, so expected rectangles can be read
    // straight from the offsets.
    UiFrame Frame(float w = 1280, float h = 720) { return BuildUiFrame(world.engine(), w, h); }

    // Returns null when the object draws nothing of that kind. The pointer leads into the frame's
    // own list, so it is no longer valid once that frame variable is assigned again.
    const UiDrawItem* ItemOf(const UiFrame& f, const GameObject* o, UiDrawKind kind) {
        for (const UiDrawItem& i : f.items)
            if (i.object == o && i.kind == kind) return &i;
        return nullptr;
    }

    // A press and a release at one point.
    void Click(UiPointer& p, float x, float y) {
        // The frame is built anew for each click, so changes made since the last one count; the
        // press and the release share it.
        UiFrame f = Frame();
        p.Update(f, Vector2{x, y}, true);
        p.Update(f, Vector2{x, y}, false);
    }
};

// Rectangles are in window pixels with y pointing down, so y0 is the top edge.
void ExpectRect(const UiRect& r, float x0, float y0, float x1, float y1) {
    EXPECT_NEAR(r.x0, x0, 0.01f);
    EXPECT_NEAR(r.y0, y0, 0.01f);
    EXPECT_NEAR(r.x1, x1, 0.01f);
    EXPECT_NEAR(r.y1, y1, 0.01f);
}

}  // namespace

TEST(UiLayout, AnchorsAndOffsetsBecomeWindowPixelsScaledByHeight) {
    UiFixture ui;
    UiFrame f = ui.Frame();
    // 1280 / 4 = 320 and 720 / 4 = 180 for the near corner, three quarters of each for the far
    // one.
    ExpectRect(ui.ItemOf(f, ui.panel, UiDrawKind::Image)->rect, 320, 180, 960, 540);
    ExpectRect(ui.ItemOf(f, ui.button, UiDrawKind::Image)->rect, 540, 330, 740, 390);
    const UiDrawItem* label = ui.ItemOf(f, ui.label, UiDrawKind::Text);
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->fontPixels, 24);
    ExpectRect(label->rect, 540, 330, 740, 390);
    // Half the height: everything, texts included, at half size; anchors follow the width.
    UiFrame small = ui.Frame(1000, 360);
    // The scale is 360 / 720 = 0.5, while the anchors use the real width of 1000: the panel starts
    // at 250, and the button is 100 x 30 pixels around (500, 180).
    ExpectRect(ui.ItemOf(small, ui.panel, UiDrawKind::Image)->rect, 250, 90, 750, 270);
    ExpectRect(ui.ItemOf(small, ui.button, UiDrawKind::Image)->rect, 450, 165, 550, 195);
    EXPECT_FLOAT_EQ(ui.ItemOf(small, ui.label, UiDrawKind::Text)->fontPixels, 12);
    // y up in the model: an element anchored at the bottom sits at the bottom of the window.
    auto* bar = UiFixture::Element(ui.world.scene(), ui.canvas, "Bar", {0, 0}, {1, 0}, {10, 10}, {-10, 40});
    auto* img = bar->AddComponent<Image>();
    img->fillAmount = 0.25f;
    f = ui.Frame();
    // Offsets of 10 and 40 above the bottom edge become 720 - 40 = 680 and 720 - 10 = 710. The
    // fill amount travels beside the rectangle and does not shorten it.
    ExpectRect(ui.ItemOf(f, bar, UiDrawKind::Image)->rect, 10, 680, 1270, 710);
    EXPECT_FLOAT_EQ(ui.ItemOf(f, bar, UiDrawKind::Image)->fillAmount, 0.25f);
    // A scaled element grows about its pivot and takes its children along.
    ui.panel->transform().SetLocalScale({2, 2, 1});
    f = ui.Frame();
    // Doubling 640 x 360 about its centre fills the window exactly. The button grows to 400 x 120
    // around the same centre, and the font from 24 to 48 pixels.
    ExpectRect(ui.ItemOf(f, ui.panel, UiDrawKind::Image)->rect, 0, 0, 1280, 720);
    EXPECT_FLOAT_EQ(ui.ItemOf(f, ui.label, UiDrawKind::Text)->fontPixels, 48);
    ExpectRect(ui.ItemOf(f, ui.button, UiDrawKind::Image)->rect, 440, 300, 840, 420);
}

TEST(UiLayout, SortOrderGroupsAndActivityDecideWhatDrawsAndHow) {
    UiFixture ui;
    // A second canvas with a lower order is drawn first although it was made later; a cover in
    // the persistent scene with a high order comes last.
    GameObject* back = ui.world.scene().CreateObject("Back");
    back->AddComponent<Canvas>()->sortingOrder = -5;
    back->AddComponent<Image>();
    GameObject* cover = ui.world.scene().CreateObject("Fader");
    cover->AddComponent<Canvas>()->sortingOrder = 1000;
    cover->AddComponent<Image>()->color = {0, 0, 0, 0.5f};
    // The cover now lives in another scene than the rest, so sorting has to run over all loaded
    // scenes together.
    ui.world.engine().DontDestroyOnLoad(cover);
    UiFrame f = ui.Frame();
    ASSERT_GE(f.items.size(), 4u);
    EXPECT_EQ(f.items.front().object, back);
    EXPECT_EQ(f.items.back().object, cover);
    ExpectRect(f.items.back().rect, 0, 0, 1280, 720);  // a canvas root without a rectangle covers the window
    // A root canvas with a rectangle sits where it says: a banner strip at the bottom.
    GameObject* banner = ui.world.scene().CreateObject("AdBanner");
    banner->AddComponent<Canvas>()->sortingOrder = 30000;
    auto* strip = banner->AddComponent<RectTransform>();
    strip->anchorMin = {0, 0};
    strip->anchorMax = {1, 0};
    strip->pivot = {0.5f, 0};
    // The anchors span the full width, so a width of 0 adds nothing to it. The height is 90 and
    // the pivot sits on the bottom edge, which puts the top at 720 - 90 = 630.
    strip->sizeDelta = {0, 90};
    banner->AddComponent<Image>();
    f = ui.Frame();
    ExpectRect(ui.ItemOf(f, banner, UiDrawKind::Image)->rect, 0, 630, 1280, 720);
    banner->SetActive(false);

    auto* group = ui.panel->AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    f = ui.Frame();
    // The group's alpha multiplies that of each element below it: 0.9 * 0.5 = 0.45 for the panel,
    // 1 * 0.5 for the button.
    EXPECT_NEAR(ui.ItemOf(f, ui.panel, UiDrawKind::Image)->color.a, 0.45f, 1e-5f);
    EXPECT_NEAR(ui.ItemOf(f, ui.button, UiDrawKind::Image)->color.a, 0.5f, 1e-5f);
    // A group that is not interactable greys its buttons, as does the button's own flag.
    group->alpha = 1;
    // Alpha is back at 1, so the 0.5 found below comes from the grey tint of a disabled button and
    // not from the group.
    group->interactable = false;
    f = ui.Frame();
    EXPECT_NEAR(ui.ItemOf(f, ui.button, UiDrawKind::Image)->color.r, 0.78f, 1e-5f);
    EXPECT_NEAR(ui.ItemOf(f, ui.button, UiDrawKind::Image)->color.a, 0.5f, 1e-5f);
    group->interactable = true;
    ui.play->interactable = false;
    f = ui.Frame();
    EXPECT_NEAR(ui.ItemOf(f, ui.button, UiDrawKind::Image)->color.r, 0.78f, 1e-5f);

    // Hidden panels and disabled images draw nothing; their children still do when active.
    ui.panel->GetComponent<Image>()->SetEnabled(false);
    f = ui.Frame();
    EXPECT_EQ(ui.ItemOf(f, ui.panel, UiDrawKind::Image), nullptr);
    EXPECT_NE(ui.ItemOf(f, ui.button, UiDrawKind::Image), nullptr);
    ui.panel->SetActive(false);
    f = ui.Frame();
    EXPECT_EQ(ui.ItemOf(f, ui.button, UiDrawKind::Image), nullptr);
}

TEST(UiPointer, ClicksReachTheButtonThroughItsLabelOnlyWhenPressedAndReleasedOnIt) {
    UiFixture ui;
    UiPointer p;
    ui.Click(p, 640, 360);  // on the label, over the button
    EXPECT_EQ(ui.clicks, 1);
    EXPECT_EQ(p.clicksDelivered(), 1);
    // Inside the panel, which spans 320 to 960 and 180 to 540, but outside the button. The panel's
    // image takes the pointer, so the press does not reach the world.
    ui.Click(p, 400, 200);  // on the panel: swallowed, no click
    EXPECT_EQ(ui.clicks, 1);
    EXPECT_TRUE(p.overUi());
    ui.Click(p, 100, 100);  // over the world
    // The canvas fills the window too, but it has no image of its own and so does not count as UI
    // under the pointer.
    EXPECT_FALSE(p.overUi());
    // Pressed on the button, released off it: no click.
    UiFrame f = ui.Frame();
    p.Update(f, Vector2{640, 360}, true);
    EXPECT_EQ(p.look().pressed, ui.button);
    // Still over the panel, yet no longer over the button where the press began. The release has
    // to happen on the pressed button.
    p.Update(f, Vector2{900, 360}, true);
    p.Update(f, Vector2{900, 360}, false);
    EXPECT_EQ(ui.clicks, 1);
    // Holding the button down does not repeat the click.
    p.Update(f, Vector2{640, 360}, true);
    p.Update(f, Vector2{640, 360}, true);
    p.Update(f, Vector2{640, 360}, true);
    p.Update(f, Vector2{640, 360}, false);
    EXPECT_EQ(ui.clicks, 2);
}

// Each row changes one thing on a new fixture and then clicks the centre of the button. The covers
// are canvas roots without a rectangle, so they span the window, and their higher order puts them
// above the button.
TEST(UiPointer, BlockersGroupsAndInteractabilityStopClicks) {
    struct Case {
        const char* what;
        std::function<void(UiFixture&)> setUp;
        int clicks;
    } cases[] = {
        {"plain", [](UiFixture&) {}, 1},
        {"button not interactable", [](UiFixture& u) { u.play->interactable = false; }, 0},
        {"group not interactable",
         [](UiFixture& u) { u.panel->AddComponent<CanvasGroup>()->interactable = false; }, 0},
        {"button disabled", [](UiFixture& u) { u.play->SetEnabled(false); }, 0},
        {"modal backdrop on top",
         [](UiFixture& u) {
             GameObject* modal = u.world.scene().CreateObject("Dialog");
             modal->AddComponent<Canvas>()->sortingOrder = 50;
             // Partly transparent still blocks: any alpha above zero is visible and takes the
             // pointer unless something else exempts it.
             modal->AddComponent<Image>()->color = {0, 0, 0, 0.6f};
         },
         0},
        {"faded-out cover on top lets the pointer through",
         [](UiFixture& u) {
             GameObject* fader = u.world.scene().CreateObject("Fader");
             fader->AddComponent<Canvas>()->sortingOrder = 100;
             // The same set-up as the dialog except for alpha 0, so being fully transparent is
             // what lets the click through.
             fader->AddComponent<Image>()->color = {0, 0, 0, 0};
         },
         1},
        {"cover that does not block raycasts",
         [](UiFixture& u) {
             GameObject* cover = u.world.scene().CreateObject("Cover");
             cover->AddComponent<Canvas>()->sortingOrder = 100;
             cover->AddComponent<Image>()->color = {0, 0, 0, 0.8f};
             // Clearly visible, but the group takes the canvas and what is below it out of the
             // pointer's way.
             cover->AddComponent<CanvasGroup>()->blocksRaycasts = false;
         },
         1},
        {"image that is no raycast target",
         [](UiFixture& u) {
             GameObject* deco = u.world.scene().CreateObject("Deco");
             deco->AddComponent<Canvas>()->sortingOrder = 100;
             deco->AddComponent<Image>()->raycastTarget = false;
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiFixture ui;
        c.setUp(ui);
        UiPointer p;
        ui.Click(p, 640, 360);
        EXPECT_EQ(ui.clicks, c.clicks);
    }
}

TEST(UiPointer, SticksFollowThePointerAndLetGoWhenHiddenOrReleased) {
    UiFixture ui;
    GameObject* pad =
        UiFixture::Element(ui.world.scene(), ui.canvas, "Stick", {0, 0}, {0, 0}, {20, 20}, {220, 220});
    // The pad has no image, yet it must take the press: the stick alone makes it a target.
    auto* stick = pad->AddComponent<OnScreenStick>();
    UiPointer p;
    UiFrame f = ui.Frame();  // the pad spans x 20..220, y 500..700
    p.Update(f, Vector2{170, 550}, true);
    // The centre of the pad is (120, 600) and half its size is 100. The pointer is 50 to the right
    // and 50 higher, so both axes read 0.5, with up as positive.
    EXPECT_NEAR(stick->value().x, 0.5f, 1e-4f);
    EXPECT_NEAR(stick->value().y, 0.5f, 1e-4f);
    EXPECT_NEAR(TouchInput::Get().GetAxisRaw("Horizontal"), 0.5f, 1e-4f);
    // The stick keeps following a pointer that has left its rectangle: 280 / 100 is limited to 1.
    p.Update(f, Vector2{400, 600}, true);  // dragged beyond the pad: held at its edge
    EXPECT_NEAR(stick->value().x, 1.0f, 1e-4f);
    EXPECT_NEAR(stick->value().y, 0.0f, 1e-4f);
    p.Update(f, Vector2{400, 600}, false);
    EXPECT_EQ(stick->value(), (Vector2{0, 0}));
    p.Update(f, Vector2{120, 600}, true);
    p.Update(f, Vector2{170, 550}, true);
    EXPECT_GT(stick->value().x, 0.4f);
    pad->SetActive(false);  // the pad goes away under the finger
    // The old frame still lists the pad, so a new one is needed for the pointer to notice that it
    // has gone. The pointer stays down, yet the stick must return to zero, or the axis would be
    // stuck and the player would keep moving.
    f = ui.Frame();
    p.Update(f, Vector2{170, 550}, true);
    EXPECT_EQ(stick->value(), (Vector2{0, 0}));
    EXPECT_EQ(TouchInput::Get().GetAxisRaw("Horizontal"), 0);
}

namespace {
// Counts engine frames in which the key reads as held, which a check after the frames have run
// could no longer see.
struct KeyWatch : Component {
    int framesHeld = 0;
    void OnFrame() override { framesHeld += TouchInput::Get().GetKey("E") ? 1 : 0; }
};
}  // namespace

TEST(UiLayout, TheCentreIsCoveredByPanelsButNotBySticksOrTheWorld) {
    UiFixture ui;
    EXPECT_TRUE(ui.Frame().CoversCentre());  // the panel with its button
    ui.panel->SetActive(false);
    EXPECT_FALSE(ui.Frame().CoversCentre());
    // The right half of the window, with its left edge exactly on the centre at x = 640. It has a
    // visible image, so only the stick exempts it.
    GameObject* pad = UiFixture::Element(ui.world.scene(), ui.canvas, "LookPad", {0.5f, 0}, {1, 1}, {}, {});
    pad->AddComponent<Image>()->color = {1, 1, 1, 0.1f};
    pad->AddComponent<OnScreenStick>();
    EXPECT_FALSE(ui.Frame().CoversCentre());  // looking around is still the world
    ScreenFader::Get().Cover(0);
    // The cover is requested first and an engine frame is run before the UI frame is built, so the
    // fader has had its step.
    ui.world.Frame();
    EXPECT_TRUE(ui.Frame().CoversCentre());
}

TEST(UiPointer, OnScreenKeysTapOnAClick) {
    UiFixture ui;
    GameObject* key =
        UiFixture::Element(ui.world.scene(), ui.canvas, "KeyE", {1, 0}, {1, 0}, {-120, 20}, {-20, 120});
    key->AddComponent<Image>();
    key->AddComponent<Button>();
    key->AddComponent<OnScreenKey>("E", "");
    auto* watch = key->AddComponent<KeyWatch>();
    ui.world.Frame();
    UiPointer p;
    // The key spans x 1160 to 1260 and y 600 to 700, anchored to the lower right corner.
    ui.Click(p, 1200, 650);
    ui.world.Frames(5);
    // Press and release both fall between two engine frames, so a key that merely mirrored the
    // pointer would never be seen as held. The click has to be kept for exactly one frame, not for
    // all five.
    EXPECT_EQ(watch->framesHeld, 1);
}

TEST(UiPointer, TheFadersCoverDrawsOverEverythingAndHoldsClicksBack) {
    UiFixture ui;
    GameObject* ads = ui.world.scene().CreateObject("AdCanvas");
    ads->AddComponent<Canvas>()->sortingOrder = 30010;
    // It takes no pointer input, so if the click below is held back, the fader is the cause. Its
    // order of 30010 tests that the cover is drawn above even very high canvases.
    ads->AddComponent<Image>()->raycastTarget = false;
    ScreenFader::Get().Cover(0);
    ui.world.Frame();
    UiFrame f = ui.Frame();
    ASSERT_FALSE(f.items.empty());
    // The fader's cover belongs to no scene object, so it is recognised by a null object; code
    // that walks the items must allow for that.
    EXPECT_EQ(f.items.back().object, nullptr);
    EXPECT_EQ(f.items.back().color, (Color{0, 0, 0, 1}));
    ExpectRect(f.items.back().rect, 0, 0, 1280, 720);
    UiPointer p;
    ui.Click(p, 640, 360);
    EXPECT_EQ(ui.clicks, 0);
    ScreenFader::Get().Uncover(0);
    ui.world.Frame();
    ui.Click(p, 640, 360);
    EXPECT_EQ(ui.clicks, 1);
    // The last item belongs to an object again, so the cover is gone from the list and not merely
    // transparent.
    EXPECT_NE(ui.Frame().items.back().object, nullptr);
}

// A shortcut presses its button only if a pointer could have done so. The first two rows show the
// defaults: escape is on and focus loss is off.
TEST(UiPointer, ShortcutButtonsArePressedForEscapeAndFocusLossOnlyWhenReachable) {
    struct Case {
        const char* what;
        std::function<void(UiFixture&, ShortcutButton&)> setUp;
        ShortcutEvent event;
        int clicks;
    } cases[] = {
        {"escape", [](UiFixture&, ShortcutButton&) {}, ShortcutEvent::Escape, 1},
        {"focus loss not asked for", [](UiFixture&, ShortcutButton&) {}, ShortcutEvent::FocusLost, 0},
        {"focus loss asked for", [](UiFixture&, ShortcutButton& b) { b.onFocusLost = true; },
         ShortcutEvent::FocusLost, 1},
        {"escape turned off", [](UiFixture&, ShortcutButton& b) { b.onEscape = false; },
         ShortcutEvent::Escape, 0},
        {"button not interactable", [](UiFixture& u, ShortcutButton&) { u.play->interactable = false; },
         ShortcutEvent::Escape, 0},
        {"panel hidden", [](UiFixture& u, ShortcutButton&) { u.panel->SetActive(false); },
         ShortcutEvent::Escape, 0},
        {"under a dialog",
         [](UiFixture& u, ShortcutButton&) {
             GameObject* modal = u.world.scene().CreateObject("Dialog");
             modal->AddComponent<Canvas>()->sortingOrder = 50;
             // The dialog's image covers the button, so escape must not reach through it to the
             // screen below.
             modal->AddComponent<Image>();
         },
         ShortcutEvent::Escape, 0},
        {"label over it", [](UiFixture& u, ShortcutButton&) { u.label->AddComponent<Image>(); },
         ShortcutEvent::Escape, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiFixture ui;
        auto* shortcut = ui.button->AddComponent<ShortcutButton>();
        c.setUp(ui, *shortcut);
        // The return value tells the caller whether a button was pressed, and it must agree with
        // the listener's count.
        EXPECT_EQ(PressShortcut(ui.Frame(), c.event), c.clicks == 1);
        EXPECT_EQ(ui.clicks, c.clicks);
    }
}

TEST(RichText, ColourTagsMakeRunsAndOtherTagsStay) {
    const Color white = Color::white();
    const Color red{1, 0, 0, 1};
    // Each run is a stretch of text in one colour. Bold and italic tags are dropped without
    // splitting a run, and closing an inner colour returns to the outer one. An unknown colour
    // leaves its opening tag as text while its closing tag still disappears, and an unclosed
    // colour lasts to the end.
    struct Case {
        const char* in;
        std::vector<TextRun> want;
    } cases[] = {
        {"plain", {{"plain", white}}},
        {"<color=Red>Changes Detected</color>", {{"Changes Detected", red}}},
        {"a <color=#00ff00>b</color> c", {{"a ", white}, {"b", {0, 1, 0, 1}}, {" c", white}}},
        {"<b>bold</b> and <i>it</i>", {{"bold and it", white}}},
        {"<color=red>x <color=blue>y</color> z</color>", {{"x ", red}, {"y", {0, 0, 1, 1}}, {" z", red}}},
        {"1 < 2 and <unknown> stays", {{"1 < 2 and <unknown> stays", white}}},
        {"<color=nonsense>kept</color>", {{"<color=nonsense>kept", white}}},
        {"</color>stray close", {{"stray close", white}}},
        {"<color=red>unclosed", {{"unclosed", red}}},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseRichText(c.in, white), c.want) << c.in;
    // The text's own alpha fades tagged runs too.
    EXPECT_FLOAT_EQ(ParseRichText("<color=#ff000080>x</color>", {1, 1, 1, 0.5f})[0].color.a,
                    0.5f * 128.0f / 255.0f);
    EXPECT_EQ(StripRichText("<color=Red>Changes Detected</color>"), "Changes Detected");
}
