/*
 * Checks what game code reads through TouchInput when input comes from on-screen controls, from
 * the input model, or from both. Reader components sample keys and buttons in frame steps and
 * physics steps, because a tap must be seen by each kind of step however the two rates fall
 * together. A visible CoversPlay panel silences the reads without erasing the input beneath it.
 * The last tests change panels, engines and services between reads, since answers that are kept
 * for speed must never be out of date.
 */
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/packages/touch/LocalTouchInput.h"
#include "platform/packages/touch/OnScreenControls.h"
#include "platform/ui/CoversPlay.h"
#include "platform/ui/Ui.h"
#include "support/HeadlessWorld.h"

using namespace br;

namespace {

// Counts in how many frame steps and physics steps a key reads as held, the way the game's
// components read it.
struct KeyReader : Component {
    std::string key = "E";
    int frames = 0, steps = 0;
    // The bool adds 0 or 1, so the total is the number of steps that saw the key held.
    void OnFrame() override { frames += TouchInput::Get().GetKey(key); }
    void OnPhysicsStep() override { steps += TouchInput::Get().GetKey(key); }
};

// Jump is read as a press, which should count once per tap, and Fire3 as a state, which counts in
// each frame it lasts.
struct ButtonReader : Component {
    int downFrames = 0, heldFrames = 0;
    void OnFrame() override {
        downFrames += TouchInput::Get().GetButtonDown("Jump");
        heldFrames += TouchInput::Get().GetButton("Fire3");
    }
};

// A scene with an on-screen key button "Controls/KeyE" and a reader.
KeyReader* BuildKeyScene(test::HeadlessWorld& world, float holdTime) {
    world.LoadWith([holdTime](Scene& s) {
        GameObject* canvas = s.CreateObject("Controls");
        canvas->AddComponent<Canvas>();
        GameObject* key = s.CreateObject("KeyE", &canvas->transform());
        key->AddComponent<Button>();
        key->AddComponent<OnScreenKey>("E", "", holdTime);
        s.CreateObject("Reader")->AddComponent<KeyReader>();
    });
    return world.engine().FindObjectOfType<KeyReader>();
}

}  // namespace

// The frame count depends on the frame rate, the step count does not: 0.1 s is 6 frames at 60 fps
// and 3 at 30 fps, but 5 physics steps at both, as physics runs 50 steps a second.
struct HoldCase {
    const char* name;
    float holdTime;
    float fps;
    int frames;  // frame steps that read the tap as held
    int steps;   // physics steps that read it
};

class OnScreenKeyHold : public ::testing::TestWithParam<HoldCase> {};

TEST_P(OnScreenKeyHold, ATapReadsAsHeldForTheConfiguredTime) {
    const HoldCase& c = GetParam();
    test::HeadlessWorld world(c.fps);
    KeyReader* reader = BuildKeyScene(world, c.holdTime);
    world.Seconds(0.5f);  // an uneven physics accumulator, as in play
    // Only steps after the tap should count; the warm-up is left out.
    reader->frames = reader->steps = 0;
    ASSERT_TRUE(world.Click("Controls/KeyE"));
    // Longer than the longest hold of 0.5 s, so every tap has run out before the totals are
    // compared.
    world.Seconds(1);
    EXPECT_EQ(reader->frames, c.frames);
    EXPECT_EQ(reader->steps, c.steps);
    // A tap must be dropped once both kinds of step have had their share, or it would pile up and
    // be read again later.
    EXPECT_EQ(dynamic_cast<LocalTouchInput&>(TouchInput::Get()).pendingTapCount(), 0u);
}

// With a hold time of 0 a tap is still read by exactly one frame step and one physics step. At 144
// fps most frames run no physics step, so the tap has to wait for one; at 30 fps a frame can run
// two, and only one of them may see it. HalfAt50 is the plain case: 0.5 s at 50 per second is 25
// of each.
INSTANTIATE_TEST_SUITE_P(Touch, OnScreenKeyHold,
                         ::testing::Values(HoldCase{"TapAt60", 0, 60, 1, 1}, HoldCase{"TapAt30", 0, 30, 1, 1},
                                           HoldCase{"TapAt144", 0, 144, 1, 1},
                                           HoldCase{"TenthAt60", 0.1f, 60, 6, 5},
                                           HoldCase{"TenthAt30", 0.1f, 30, 3, 5},
                                           HoldCase{"HalfAt50", 0.5f, 50, 25, 25}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(TouchInput, ATapWhilePlayIsFrozenReachesFrameStepsNowAndPhysicsStepsAfterwards) {
    test::HeadlessWorld world;
    KeyReader* reader = BuildKeyScene(world, 0);
    Time::SetTimeScale(0);
    ASSERT_TRUE(world.Click("Controls/KeyE"));
    // Frames go on at time scale 0 but physics steps do not. The frame share of the tap is used up
    // at once, while the physics share stays pending.
    world.Seconds(1);
    EXPECT_EQ(reader->frames, 1);
    EXPECT_EQ(reader->steps, 0);
    Time::SetTimeScale(1);
    world.Seconds(1);
    EXPECT_EQ(reader->steps, 1);
    // Still 1: waiting for physics must not make the key read as held in further frames.
    EXPECT_EQ(reader->frames, 1);
}

TEST(TouchInput, KeysFromTheInputModelReadAsHeldEverywhere) {
    test::HeadlessWorld world;
    KeyReader* reader = BuildKeyScene(world, 0);
    world.HoldKey("E");
    world.Seconds(1);
    // One second in the default world is 60 frames and 50 physics steps. A key held in the input
    // model is seen by all of them, unlike a tap.
    EXPECT_EQ(reader->frames, 60);
    EXPECT_EQ(reader->steps, 50);
    world.HoldKey("E", false);
    world.Frame();
    EXPECT_FALSE(TouchInput::Get().GetKey("E"));
    EXPECT_FALSE(TouchInput::Get().GetKey("L"));
}

TEST(TouchInput, OnScreenButtonsPressOncePerTapAndHoldWhileDown) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene& s) {
        GameObject* jump = s.CreateObject("Jump");
        jump->AddComponent<Button>();
        jump->AddComponent<OnScreenKey>("", "Jump");
        // Run has no Button, so it is not clicked; the test calls Hold() on the control itself.
        s.CreateObject("Run")->AddComponent<OnScreenKey>("", "Fire3");
        s.CreateObject("Reader")->AddComponent<ButtonReader>();
    });
    auto* reader = world.engine().FindObjectOfType<ButtonReader>();
    ASSERT_TRUE(world.Click("Jump"));
    // Half a second of frames follows the single tap, and GetButtonDown may be true in just one of
    // them.
    world.Seconds(0.5f);
    EXPECT_EQ(reader->downFrames, 1);

    auto* run = world.engine().FindByPath("Run")->GetComponent<OnScreenKey>();
    run->Hold(true);
    run->Hold(true);  // a second down without an up changes nothing
    world.Frames(10);
    EXPECT_EQ(reader->heldFrames, 10);
    // No Hold(false) is sent, so the control must let go by itself when it is switched off;
    // otherwise Fire3 would stay held with nothing left to release it.
    run->gameObject().SetActive(false);  // deactivating releases it
    world.Frames(5);
    EXPECT_EQ(reader->heldFrames, 10);
    EXPECT_FALSE(TouchInput::Get().GetButton("Fire3"));
}

TEST(TouchInput, AxesPreferTheInputModelAndFallBackToSticks) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene& s) { s.CreateObject("Stick")->AddComponent<OnScreenStick>(); });
    auto* stick = world.engine().FindObjectOfType<OnScreenStick>();
    // The length of {3, 4} is 5, so the stick reports {0.6, 0.8}: the direction is kept and the
    // length cut to 1.
    stick->SetValue({3, 4});  // limited to the unit circle
    EXPECT_FLOAT_EQ(TouchInput::Get().GetAxisRaw("Horizontal"), 0.6f);
    EXPECT_FLOAT_EQ(TouchInput::Get().GetAxisRaw("Vertical"), 0.8f);
    // A value other than zero in the input model wins over the stick's 0.6; the two are not added.
    world.SetAxis("Horizontal", -1);
    EXPECT_FLOAT_EQ(TouchInput::Get().GetAxisRaw("Horizontal"), -1);
    // Back at 0, the input model leaves the axis to the sticks again. An inactive stick must count
    // as 0, not as its last value.
    world.SetAxis("Horizontal", 0);
    stick->gameObject().SetActive(false);
    EXPECT_FLOAT_EQ(TouchInput::Get().GetAxisRaw("Horizontal"), 0);
    EXPECT_FLOAT_EQ(TouchInput::Get().GetAxisRaw("Vertical"), 0);
    world.SetAxis("Mouse X", 12.5f);  // look deltas are not limited
    EXPECT_FLOAT_EQ(TouchInput::Get().GetAxisRaw("Mouse X"), 12.5f);
}

TEST(TouchInput, PointerLockGoesToTheInputModel) {
    test::HeadlessWorld world;
    TouchInput::Get().SetPointerLocked(true);
    // The lock is read back from both sides, so the service cannot be keeping a separate copy that
    // differs.
    EXPECT_TRUE(world.input().pointerLocked());
    EXPECT_TRUE(TouchInput::Get().pointerLocked());
}

TEST(TouchInput, APanelThatCoversPlayTakesEveryReadUntilItGoes) {
    test::HeadlessWorld world;
    GameObject* panel = nullptr;
    world.LoadWith([&](Scene& s) {
        // The mark is attached while the panel is hidden. Carrying the mark is not enough; the
        // panel must also be active.
        panel = s.CreateObject("Pause");
        panel->AddComponent<CoversPlay>();
        panel->SetActive(false);
        s.CreateObject("Stick")->AddComponent<OnScreenStick>()->SetValue({0, 1});
    });
    world.HoldKey("O");
    world.HoldButton("Fire3");
    world.SetAxis("Mouse X", 3);
    world.PressButton("Jump");
    world.Frame();
    TouchInput& in = TouchInput::Get();
    // Every read is true before the panel appears, so the false ones below are due to the panel
    // and not to missing input.
    ASSERT_TRUE(in.GetKey("O") && in.GetButton("Fire3") && in.GetButtonDown("Jump"));
    // No frame runs between this and the reads. GetButtonDown("Jump") thus turns false because of
    // the panel, not because the frame of the press has passed.
    panel->SetActive(true);
    EXPECT_TRUE(CoversPlay::Shown());
    EXPECT_FALSE(in.GetKey("O"));
    EXPECT_FALSE(in.GetButton("Fire3"));
    EXPECT_FALSE(in.GetButtonDown("Jump"));
    EXPECT_EQ(in.GetAxisRaw("Mouse X"), 0);
    EXPECT_EQ(in.GetAxisRaw("Vertical"), 0);
    // A panel inside a hidden parent covers nothing; a destroyed one neither.
    panel->SetActive(false);
    EXPECT_FALSE(CoversPlay::Shown());
    // The key was held in the input model all along; the panel only hid it, so it reads as held
    // again without a new press.
    EXPECT_TRUE(in.GetKey("O"));
    panel->SetActive(true);
    world.engine().DestroyNow(panel);
    EXPECT_FALSE(CoversPlay::Shown());
    // The stick kept its {0, 1} behind the panel and is read again once the panel is destroyed.
    EXPECT_EQ(in.GetAxisRaw("Vertical"), 1);
}

// Shown() is asked many times a frame and keeps its answer; each kind of change in between must
// still be seen at once.
TEST(TouchInput, WhetherPlayIsCoveredFollowsEveryChangeWithinAFrame) {
    test::HeadlessWorld world;
    GameObject *holder = nullptr, *panel = nullptr;
    world.LoadWith([&](Scene& s) {
        holder = s.CreateObject("Canvas");
        panel = s.CreateObject("Dialog", &holder->transform());
        s.CreateObject("Hud");
    });
    world.Frame();
    EXPECT_FALSE(CoversPlay::Shown());
    auto* mark = panel->AddComponent<CoversPlay>();  // a mark added to a panel already up
    EXPECT_TRUE(CoversPlay::Shown());
    holder->SetActive(false);  // its parent hidden
    EXPECT_FALSE(CoversPlay::Shown());
    holder->SetActive(true);
    EXPECT_TRUE(CoversPlay::Shown());
    // Hud is still active here, so the move alone changes nothing. Switching Hud off must then
    // hide the panel through its new parent, without touching the panel itself.
    panel->transform().SetParent(&world.engine().FindByPath("Hud")->transform());
    world.engine().FindByPath("Hud")->SetActive(false);  // moved under a hidden object
    EXPECT_FALSE(CoversPlay::Shown());
    // The panel's own active flag was never changed, so leaving the hidden parent is enough to
    // make it cover play again.
    panel->transform().SetParent(nullptr);
    EXPECT_TRUE(CoversPlay::Shown());
    world.engine().DestroyComponentNow(mark);  // the mark alone goes, the panel stays up
    EXPECT_TRUE(panel->activeInHierarchy());
    EXPECT_FALSE(CoversPlay::Shown());
}

namespace {

// Reads a key, shows a covering panel, and reads the key again, all in one frame step.
struct ShowsPanelBetweenReads : Component {
    GameObject* panel = nullptr;
    std::vector<bool> seen;
    void OnFrame() override {
        // The panel stays up after the first pass, so the three reads are recorded once, however
        // many frames run.
        if (panel->activeSelf()) return;
        seen.push_back(TouchInput::Get().GetKey("O"));
        panel->SetActive(true);
        seen.push_back(TouchInput::Get().GetKey("O"));
        // Turned into a bool to fit the list: true would mean that the axis still came through.
        seen.push_back(TouchInput::Get().GetAxisRaw("Mouse X") != 0);
    }
};

// A service that holds every key and button (what an installed replacement might do).
struct HoldsEverything final : TouchInput {
    bool GetKey(std::string_view) const override { return true; }
    float GetAxisRaw(std::string_view) const override { return 1; }
    bool GetButton(std::string_view) const override { return true; }
    bool GetButtonDown(std::string_view) const override { return true; }
    bool pointerLocked() const override { return false; }
    // The writing calls do nothing, because the answers above are constant.
    void SetPointerLocked(bool) override {}
    void PressKey(std::string_view, float) override {}
    void PressButton(std::string_view, float) override {}
    void HoldKey(std::string_view, bool) override {}
    void HoldButton(std::string_view, bool) override {}
    void SetStickAxis(std::string_view, float) override {}
};

}  // namespace

TEST(TouchInput, APanelShownInsideAStepStopsTheNextReadOfThatStep) {
    test::HeadlessWorld world;
    ShowsPanelBetweenReads* step = nullptr;
    world.LoadWith([&](Scene& s) {
        GameObject* panel = s.CreateObject("Revive");
        panel->AddComponent<CoversPlay>();
        panel->SetActive(false);
        step = s.CreateObject("Step")->AddComponent<ShowsPanelBetweenReads>();
        step->panel = panel;
    });
    // Both inputs stay set for the whole frame, so a change between the reads can come only from
    // the panel.
    world.HoldKey("O");
    world.SetAxis("Mouse X", 2);
    world.Frame();
    // The key reads true before the panel is shown, then the key and the axis are both silent
    // within the same step.
    EXPECT_EQ(step->seen, (std::vector<bool>{true, false, false}));
}

// Get() keeps the service it found and CoversPlay its marks: a later engine (often at the same
// address) and an installed service must each be what is read.
TEST(TouchInput, ReadsGoToTheCurrentEnginesServiceAndToAnInstalledOne) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene& s) { s.CreateObject("Pause")->AddComponent<CoversPlay>(); });
    // Leaves one state of each kind in the first engine: a key press, a held button, a stick axis
    // and a visible panel. Anything carried over the relaunch would show in the checks that
    // follow.
    TouchInput::Get().PressKey("E", 10);
    TouchInput::Get().HoldButton("Fire3", true);
    TouchInput::Get().SetStickAxis("Vertical", 1);
    ASSERT_TRUE(CoversPlay::Shown());
    world.Relaunch();
    world.LoadWith([](Scene&) {});
    // Pause went with the old engine. A mark remembered from it would still answer true here.
    EXPECT_FALSE(CoversPlay::Shown());
    world.Frame();
    // Fetched after the relaunch; a reference taken before it would belong to the service of the
    // ended engine.
    TouchInput& fresh = TouchInput::Get();
    EXPECT_FALSE(fresh.GetKey("E"));
    EXPECT_FALSE(fresh.GetButton("Fire3"));
    EXPECT_EQ(fresh.GetAxisRaw("Vertical"), 0);
    EXPECT_EQ(dynamic_cast<LocalTouchInput&>(fresh).pendingTapCount(), 0u);

    // Install takes ownership through the unique_ptr. The reference named fresh is not used after
    // this, and each read below calls Get() anew.
    TouchInput::Install(std::make_unique<HoldsEverything>());
    EXPECT_TRUE(TouchInput::Get().GetKey("E"));
    TouchInput::Install(nullptr);  // the next read makes our own service again
    EXPECT_FALSE(TouchInput::Get().GetKey("E"));
    // The pointer form of the cast gives null on a mismatch, so this tests that a local service
    // has taken the place of the installed one.
    EXPECT_NE(dynamic_cast<LocalTouchInput*>(&TouchInput::Get()), nullptr);
}
