// Keyboard and mouse events of the window, as the input model and the touch-input package see them.
#include <gtest/gtest.h>

#include "platform/frontend/internal/WindowInput.h"
#include "platform/io/PlayerOptions.h"
#include "platform/packages/touch/TouchInput.h"
#include "support/HeadlessWorld.h"

using namespace br;
using frontend::WindowInput;

namespace {

SDL_Event Key(SDL_Keycode key, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event Motion(int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}

SDL_Event Mouse(Uint8 button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    return e;
}

// Counts the frame steps in which the touch-input package reads key E as held.
struct KeyWatch : Component {
    int frames = 0;
    void OnFrame() override { frames += TouchInput::Get().GetKey("E") ? 1 : 0; }
};

struct InputFixture {
    test::HeadlessWorld world;
    std::shared_ptr<WindowInput> source = std::make_shared<WindowInput>();
    KeyWatch* watch = nullptr;
    InputFixture() {
        world.LoadWith([&](Scene& s) { watch = s.CreateObject("Watch")->AddComponent<KeyWatch>(); });
        world.input().AddSource(source);
    }
    void Send(const SDL_Event& e) { source->HandleEvent(e); }
    Input& in() { return world.input(); }
};

}  // namespace

TEST(WindowInput, KeyNamesFollowTheInputModel) {
    struct Case {
        SDL_Keycode key;
        const char* name;
    } cases[] = {{SDLK_a, "A"},
                 {SDLK_z, "Z"},
                 {SDLK_0, "0"},
                 {SDLK_9, "9"},
                 {SDLK_SPACE, "Space"},
                 {SDLK_ESCAPE, "Escape"},
                 {SDLK_RETURN, "Return"},
                 {SDLK_KP_ENTER, "Return"},
                 {SDLK_LSHIFT, "LeftShift"},
                 {SDLK_RSHIFT, "LeftShift"},
                 {SDLK_UP, "Up"},
                 {SDLK_LEFT, "Left"},
                 {SDLK_F1, "F1"},
                 {SDLK_F12, "F12"},
                 {SDLK_TAB, ""},
                 {SDLK_LCTRL, ""}};
    for (const Case& c : cases) EXPECT_EQ(frontend::KeyName(c.key), c.name) << c.key;
}

TEST(WindowInput, KeysMoveAndRunAndReleaseCleanly) {
    InputFixture f;
    f.Send(Key(SDLK_w, true));
    f.Send(Key(SDLK_d, true));
    f.Send(Key(SDLK_LSHIFT, true));
    f.Send(Key(SDLK_SPACE, true));
    f.world.Frame();
    EXPECT_EQ(f.in().GetAxisRaw("Vertical"), 1);
    EXPECT_EQ(f.in().GetAxisRaw("Horizontal"), 1);
    EXPECT_TRUE(f.in().GetButton("Fire3"));
    EXPECT_TRUE(f.in().GetButtonDown("Jump"));
    EXPECT_TRUE(f.in().GetKey("W"));
    EXPECT_TRUE(f.in().GetKeyDown("Space"));
    f.Send(Key(SDLK_s, true));  // both ways at once: still
    f.Send(Key(SDLK_LEFT, true));
    f.Send(Key(SDLK_w, true, true));  // a key repeat changes nothing
    f.world.Frame();
    EXPECT_EQ(f.in().GetAxisRaw("Vertical"), 0);
    EXPECT_EQ(f.in().GetAxisRaw("Horizontal"), 0);
    EXPECT_FALSE(f.in().GetButtonDown("Jump"));
    for (SDL_Keycode k : {SDLK_w, SDLK_s, SDLK_d, SDLK_LEFT, SDLK_LSHIFT, SDLK_SPACE}) f.Send(Key(k, false));
    f.world.Frame();
    EXPECT_FALSE(f.in().GetButton("Fire3"));
    EXPECT_FALSE(f.in().GetButton("Jump"));
    EXPECT_FALSE(f.in().GetKey("W"));
    // Idle, the window leaves the axes to others (an input script, an on-screen stick).
    f.in().SetAxis("Horizontal", 0.7f);
    f.world.Frame();
    EXPECT_FLOAT_EQ(f.in().GetAxisRaw("Horizontal"), 0.7f);
    // A key pressed and released between two frames is still seen once.
    f.Send(Key(SDLK_o, true));
    f.Send(Key(SDLK_o, false));
    f.world.Frame();
    EXPECT_TRUE(f.in().GetKeyDown("O"));
    f.world.Frames(2);
    EXPECT_FALSE(f.in().GetKey("O"));
}

TEST(WindowInput, KeyETapsOnceHoweverLongItIsHeld) {
    InputFixture f;
    f.Send(Key(SDLK_e, true));
    f.world.Frames(10);  // held for a sixth of a second: many physics steps
    EXPECT_EQ(f.watch->frames, 1);
    EXPECT_FALSE(f.in().GetKey("E"));
    f.Send(Key(SDLK_e, false));
    f.Send(Key(SDLK_e, true));
    f.Send(Key(SDLK_e, false));
    f.world.Frames(3);
    EXPECT_EQ(f.watch->frames, 2);
    // L and O are held as long as they are down, and tapped as well.
    f.Send(Key(SDLK_l, true));
    f.world.Frames(3);
    EXPECT_TRUE(TouchInput::Get().GetKey("L"));
    EXPECT_TRUE(f.in().GetKey("L"));
    f.Send(Key(SDLK_l, false));
    f.world.Frames(2);
    EXPECT_FALSE(f.in().GetKey("L"));
}

TEST(WindowInput, MouseLooksOnlyUnderPointerLockOrTheRightButton) {
    InputFixture f;
    f.Send(Motion(30, 10));
    f.world.Frame();
    EXPECT_EQ(f.in().GetAxisRaw("Mouse X"), 0);
    f.in().SetPointerLocked(true);
    f.Send(Motion(30, 10));
    f.Send(Motion(10, 0));
    f.world.Frame();
    EXPECT_FLOAT_EQ(f.in().GetAxisRaw("Mouse X"), 0.8f);
    EXPECT_FLOAT_EQ(f.in().GetAxisRaw("Mouse Y"), -0.2f);  // moving down looks down
    f.world.Frame();                                       // no movement, no look
    EXPECT_EQ(f.in().GetAxisRaw("Mouse X"), 0);
    f.in().SetPointerLocked(false);
    f.Send(Mouse(SDL_BUTTON_RIGHT, true));
    EXPECT_TRUE(f.source->lookingWithMouse());
    f.Send(Motion(-20, 0));
    f.world.Frame();
    EXPECT_FLOAT_EQ(f.in().GetAxisRaw("Mouse X"), -0.4f);
    f.Send(Mouse(SDL_BUTTON_RIGHT, false));
    EXPECT_FALSE(f.source->lookingWithMouse());
    // Losing the focus lets go of everything.
    f.Send(Key(SDLK_w, true));
    f.world.Frame();
    f.source->ReleaseAll();
    f.world.Frame();
    EXPECT_FALSE(f.in().GetKey("W"));
    EXPECT_EQ(f.in().GetAxisRaw("Vertical"), 0);
}

TEST(WindowInput, ABoundKeyStandsForItsActionsDefaultKey) {
    InputFixture f;
    ASSERT_TRUE(PlayerOptions::Get().Bind("forward", "I"));
    f.Send(Key(SDLK_i, true));
    f.world.Frame();
    EXPECT_TRUE(f.in().GetKey("W"));
    EXPECT_FALSE(f.in().GetKey("I"));
    EXPECT_FLOAT_EQ(f.in().GetAxisRaw("Vertical"), 1.0f);
    EXPECT_EQ(f.in().physicalKeyDown(), "I") << "the settings screen sees the key as it is";
    // The key whose action moved does nothing; releasing I lets go of W even when the bindings
    // changed meanwhile.
    f.Send(Key(SDLK_w, true));
    PlayerOptions::Get().ResetKeys();
    f.Send(Key(SDLK_i, false));
    f.world.Frame();
    EXPECT_FALSE(f.in().GetKey("W"));
    EXPECT_FALSE(f.in().GetKey("I"));
    f.Send(Key(SDLK_w, false));
    f.Send(Key(SDLK_w, true));
    f.world.Frame();
    EXPECT_TRUE(f.in().GetKey("W")) << "after the reset W walks again";
}

TEST(WindowInput, TheLastDeviceFollowsTheEvents) {
    InputFixture f;
    EXPECT_EQ(f.in().lastDevice(), InputDevice::KeyboardMouse);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    f.Send(finger);
    f.world.Frame();
    EXPECT_EQ(f.in().lastDevice(), InputDevice::Touch);
    SDL_Event touchMouse{};  // the mouse event SDL makes of the touch does not count as a mouse
    touchMouse.type = SDL_MOUSEMOTION;
    touchMouse.motion.which = SDL_TOUCH_MOUSEID;
    f.Send(touchMouse);
    f.world.Frame();
    EXPECT_EQ(f.in().lastDevice(), InputDevice::Touch);
    f.Send(Key(SDLK_a, true));
    f.world.Frame();
    EXPECT_EQ(f.in().lastDevice(), InputDevice::KeyboardMouse);
}
