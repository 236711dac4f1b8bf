// The input model: held keys, presses in a frame, taps, axes and sources.
#include <gtest/gtest.h>

#include <string_view>

#include "platform/input/Input.h"
#include "support/HeadlessWorld.h"

using namespace br;

TEST(Input, KeyDownAndUpLastExactlyOneFrame) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene&) {});
    Input& in = world.input();
    world.HoldKey("W");
    EXPECT_TRUE(in.GetKey("W"));
    world.Frame();
    EXPECT_TRUE(in.GetKeyDown("W"));
    world.Frame();
    EXPECT_TRUE(in.GetKey("W"));
    EXPECT_FALSE(in.GetKeyDown("W"));
    world.HoldKey("W", false);
    world.Frame();
    EXPECT_TRUE(in.GetKeyUp("W"));
    EXPECT_FALSE(in.GetKey("W"));
    world.Frame();
    EXPECT_FALSE(in.GetKeyUp("W"));
    EXPECT_FALSE(in.GetKey("w"));  // names are case-sensitive
}

// Without a key noted by the window, the settings screen takes the first key down by name,
// whatever order the keys were first seen in.
TEST(Input, ThePhysicalKeyDownIsTheFirstByNameUnlessOneWasNoted) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene&) {});
    Input& in = world.input();
    world.HoldKey("W");
    world.Frame();
    world.HoldKey("W", false);
    world.Frame();
    world.HoldKey("W");
    world.HoldKey("D");
    world.Frame();
    EXPECT_EQ(in.physicalKeyDown(), "D");
    world.Frame();
    EXPECT_EQ(in.physicalKeyDown(), "");  // held, no longer pressed
    in.NotePhysicalKey("Q");
    EXPECT_EQ(in.physicalKeyDown(), "Q");
}

TEST(Input, PressedButtonIsHeldForOneFrameOnly) {
    test::HeadlessWorld world;
    world.LoadWith([](Scene&) {});
    Input& in = world.input();
    world.PressButton("Jump");
    EXPECT_FALSE(in.GetButton("Jump"));
    world.Frame();
    EXPECT_TRUE(in.GetButton("Jump"));
    EXPECT_TRUE(in.GetButtonDown("Jump"));
    world.Frame();
    EXPECT_FALSE(in.GetButton("Jump"));
    EXPECT_TRUE(in.GetButtonUp("Jump"));
    // A press of a button that is held anyway does not release it.
    world.HoldButton("Fire3");
    world.Frame();
    world.PressButton("Fire3");
    world.Frames(2);
    EXPECT_TRUE(in.GetButton("Fire3"));
}

TEST(Input, AxesAreRawValuesAndZeroWhenUnknown) {
    test::HeadlessWorld world;
    Input& in = world.input();
    EXPECT_EQ(in.GetAxisRaw("Horizontal"), 0.0f);
    world.SetAxis("Horizontal", 0.7f);
    world.SetAxis("Mouse X", -12.5f);
    EXPECT_FLOAT_EQ(in.GetAxis("Horizontal"), 0.7f);
    EXPECT_FLOAT_EQ(in.GetAxisRaw("Mouse X"), -12.5f);
    in.ClearAll();
    EXPECT_EQ(in.GetAxisRaw("Horizontal"), 0.0f);
}

TEST(Input, SourcesFeedBeforeTheFirstStepOfTheFrame) {
    struct Pulse : InputSource {
        void Feed(Input& in, const TimeState& t) override { in.SetKey("E", t.frameCount % 2 == 1); }
    };
    struct Reader : Component {
        std::vector<bool> seen;
        void OnFrame() override { seen.push_back(Input::Get().GetKeyDown("E")); }
    };
    test::HeadlessWorld world;
    world.LoadWith([](Scene&) {});
    auto* r = CreateObject("reader")->AddComponent<Reader>();
    auto source = std::make_shared<Pulse>();
    world.input().AddSource(source);
    world.Frames(4);
    EXPECT_EQ(r->seen, (std::vector<bool>{true, false, true, false}));
    world.input().RemoveSource(source.get());
    world.Frames(2);
    EXPECT_FALSE(world.input().GetKey("E"));  // released by the source's last feed
}

// Names are compared a word at a time: every length, with a difference at every position, must
// still tell two names apart.
TEST(Input, NamesOfEveryLengthDifferingAnywhereAreDifferentControls) {
    test::HeadlessWorld world;
    Input& in = world.input();
    for (std::size_t length = 1; length <= 20; ++length) {
        const std::string name(length, 'a');
        world.SetAxis(name, 1);
        world.HoldButton(name);
        world.HoldKey(name);
        for (std::size_t at = 0; at < length; ++at) {
            std::string other = name;
            other[at] = 'b';
            SCOPED_TRACE(other);
            EXPECT_EQ(in.GetAxisRaw(other), 0.0f);
            EXPECT_FALSE(in.GetButton(other));
            EXPECT_FALSE(in.GetKey(other));
        }
        EXPECT_EQ(in.GetAxisRaw(name), 1.0f);
        EXPECT_TRUE(in.GetButton(name));
        EXPECT_TRUE(in.GetKey(name));
        EXPECT_FALSE(in.GetKey(name + "a")) << "nor a longer one";
    }
}

// A source's sets with a kept hint act as the sets by name: the hint may come from another input
// model, a release may come before anyone held the control, and controls may be added between.
TEST(Input, SetsWithAHintActAsSetsByName) {
    struct Kind {
        const char* name;
        void (*set)(Input& in, std::string_view name, bool on, int& hint);
        bool (*on)(const Input& in, std::string_view name);
        void (*setPlain)(Input& in, std::string_view name, bool on);
    };
    const Kind kinds[] = {
        {"key", [](Input& in, std::string_view n, bool on, int& h) { in.SetKey(n, on, h); },
         [](const Input& in, std::string_view n) { return in.GetKey(n); },
         [](Input& in, std::string_view n, bool on) { in.SetKey(n, on); }},
        {"button", [](Input& in, std::string_view n, bool on, int& h) { in.SetButton(n, on, h); },
         [](const Input& in, std::string_view n) { return in.GetButton(n); },
         [](Input& in, std::string_view n, bool on) { in.SetButton(n, on); }},
        {"axis", [](Input& in, std::string_view n, bool on, int& h) { in.SetAxis(n, on ? 0.5f : 0, h); },
         [](const Input& in, std::string_view n) { return in.GetAxisRaw(n) == 0.5f; },
         [](Input& in, std::string_view n, bool on) { in.SetAxis(n, on ? 0.5f : 0); }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        test::HeadlessWorld world;
        Input& in = world.input();
        int hint = -1;
        k.set(in, "Jump", false, hint);  // released before it was ever held
        EXPECT_FALSE(k.on(in, "Jump"));
        k.setPlain(in, "Jump", true);  // then held by someone else
        k.set(in, "Jump", false, hint);
        EXPECT_FALSE(k.on(in, "Jump"));
        k.setPlain(in, "Fire1", true);  // another added meanwhile
        k.set(in, "Jump", true, hint);
        EXPECT_TRUE(k.on(in, "Jump"));
        k.set(in, "Jump", false, hint);
        EXPECT_FALSE(k.on(in, "Jump"));
        k.set(in, "Jump", true, hint);
        EXPECT_TRUE(k.on(in, "Jump"));
        EXPECT_TRUE(k.on(in, "Fire1"));
        // The same hint on another model, where that place holds another control.
        Input other;
        k.setPlain(other, "Fire2", true);
        k.setPlain(other, "Fire3", true);
        k.set(other, "Jump", true, hint);
        EXPECT_TRUE(k.on(other, "Jump"));
        EXPECT_TRUE(k.on(other, "Fire2"));
        EXPECT_TRUE(k.on(other, "Fire3"));
    }
}
