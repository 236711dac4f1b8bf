// The window front end on SDL's offscreen video driver (Mesa, no X server), or on whatever driver
// SDL_VIDEODRIVER names (x11 under Xvfb). Skips when no OpenGL 3.3 context can be had.
#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "TestScene.h"
#include "platform/frontend/FrontEnd.h"
#include "platform/image/Picture.h"
#include "platform/io/Files.h"
#include "platform/io/PlayerOptions.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/UiLayout.h"
#include "support/HeadlessWorld.h"

using namespace br;

namespace {

struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;

    const unsigned char* at(int x, int y) const { return &rgba[static_cast<size_t>((y * width + x) * 4)]; }
    int colours() const {
        std::set<std::uint32_t> seen;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            seen.insert(rgba[i] | rgba[i + 1] << 8 | rgba[i + 2] << 16);
        return static_cast<int>(seen.size());
    }
    // Mean absolute difference per channel over a rectangle, 0 to 255.
    double DifferenceIn(const Shot& o, int x0, int y0, int x1, int y1) const {
        double sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                for (int c = 0; c < 3; ++c) sum += std::abs(at(x, y)[c] - o.at(x, y)[c]);
        return sum / (3.0 * (x1 - x0) * (y1 - y0));
    }
    double MeanIn(int x0, int y0, int x1, int y1, int channel) const {
        double sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) sum += at(x, y)[channel];
        return sum / ((x1 - x0) * (y1 - y0));
    }
};

Shot Decode(const std::string& path) {
    Shot shot;
    const auto bytes = Files::ReadAll(path);
    if (!bytes) return shot;
    auto picture = DecodePng(*bytes, PictureLimits{}, nullptr);
    if (!picture) return shot;
    shot.width = picture->width;
    shot.height = picture->height;
    shot.rgba = std::move(picture->rgba);
    return shot;
}

// GL objects alive in the current context, found by asking after every name up to a bound well past
// what the window's renderers hand out: a renderer that forgets one leaves the count higher.
int LiveGlObjects() {
    constexpr GLuint kNames = 4096;
    int live = 0;
    for (GLuint n = 1; n < kNames; ++n)
        live += glIsTexture(n) + glIsBuffer(n) + glIsVertexArray(n) + glIsFramebuffer(n) + glIsProgram(n) +
                glIsShader(n);
    return live;
}

// The test scene loaded in `world`, for a window on SDL's offscreen driver unless one was chosen
// (x11 under Xvfb stays): no display and no sound card needed.
void LoadForAWindow(test::HeadlessWorld& world, test::TestScene& scene) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    world.LoadWith([&scene](Scene& s) { scene.Build(s); });
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = std::make_unique<test::HeadlessWorld>();
        LoadForAWindow(*world, scene);
        frontend::WindowOptions o;
        o.width = 640;
        o.height = 360;
        o.vsync = false;
        std::string error;
        window = frontend::Window::Open(world->engine(), o, &error);
        if (!window)
            GTEST_SKIP() << "no OpenGL 3.3 window on SDL's '" << std::getenv("SDL_VIDEODRIVER")
                         << "' driver: " << error;
    }
    void TearDown() override {
        window.reset();
        world.reset();
    }

    Shot Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            EXPECT_TRUE(window->Frame(1.0f / 60.0f));
            window->Present();
        }
        Shot p;
        EXPECT_TRUE(window->Frame(1.0f / 60.0f));
        p.rgba = window->ReadPixels(p.width, p.height);
        window->Present();
        return p;
    }

    // Keeps a copy for a person to look at when BACKROADS_SCREENSHOT_DIR is set.
    void Keep(const std::string& name) {
        const char* dir = std::getenv("BACKROADS_SCREENSHOT_DIR");
        if (!dir || !*dir) return;
        std::filesystem::create_directories(dir);
        std::string error;
        EXPECT_TRUE(window->SaveScreenshot((std::filesystem::path(dir) / name).string(), &error)) << error;
    }

    void ClickAt(float x, float y) {
        window->SetSyntheticPointer(frontend::SyntheticPointer{x, y, false});
        Run(0);
        window->SetSyntheticPointer(frontend::SyntheticPointer{x, y, true});
        Run(0);
        window->SetSyntheticPointer(frontend::SyntheticPointer{x, y, false});
        Run(0);
        window->SetSyntheticPointer(std::nullopt);
    }

    std::unique_ptr<test::HeadlessWorld> world;
    test::TestScene scene;
    std::unique_ptr<frontend::Window> window;
};

}  // namespace

TEST_F(WindowTest, DrawsTheWorldAndTheUiAndWritesAScreenshot) {
    EXPECT_EQ(window->width(), 640);
    EXPECT_EQ(window->height(), 360);
    const Shot withPanel = Run(10);
    Keep("frontend-world-ui.png");
    ASSERT_EQ(withPanel.width, 640);
    EXPECT_GT(withPanel.colours(), 200) << "the frame is blank or nearly one colour";
    EXPECT_GT(window->stats().meshesDrawn, 10);
    EXPECT_GT(window->stats().meshesCulled, 0);  // houses behind the camera
    EXPECT_EQ(world->engine().System<RenderWorld>().screenWidth, 640);

    // The written file holds the same picture.
    const std::string path = (world->dataDir() / "shot.png").string();
    std::string error;
    ASSERT_TRUE(window->SaveScreenshot(path, &error)) << error;
    const Shot file = Decode(path);
    ASSERT_EQ(file.width, 640);
    ASSERT_EQ(file.height, 360);
    EXPECT_EQ(file.rgba, withPanel.rgba);

    // The panel (the middle 260 x 150 of a 640 x 360 window) covers the world; around it the
    // picture stays the same.
    scene.panel->SetActive(false);
    const Shot without = Run(0);
    EXPECT_GT(withPanel.DifferenceIn(without, 200, 110, 440, 250), 25.0);
    EXPECT_LT(withPanel.DifferenceIn(without, 0, 0, 120, 60), 1.0);  // sky in the top-left corner
    // The sky is bluish above, the ground below is not.
    EXPECT_GT(without.MeanIn(0, 0, 640, 20, 2), without.MeanIn(0, 0, 640, 20, 0));
    // The loading bar's fill is orange on its left and only its dark back on its right.
    EXPECT_GT(without.MeanIn(80, 342, 200, 346, 0), 200);
    EXPECT_LT(without.MeanIn(470, 342, 560, 346, 0), 100);
    // An image too faint to see (the on-screen look pad's 0.04) is not drawn at all.
    scene.bar->color.a = 0.04f;
    const Shot faint = Run(0);
    scene.bar->gameObject().SetActive(false);
    const Shot hidden = Run(0);
    EXPECT_LT(faint.DifferenceIn(hidden, 80, 342, 200, 346), 0.01);
}

TEST_F(WindowTest, TheDrivingCameraAndTheMinimapChangeThePicture) {
    scene.panel->SetActive(false);
    const Shot onFoot = Run(3);
    scene.inCar->gameObject().SetActive(true);
    const Shot inCar = Run(1);
    Keep("frontend-vehicle-camera.png");
    EXPECT_GT(onFoot.DifferenceIn(inCar, 0, 0, 640, 360), 10.0);
    EXPECT_EQ(window->stats().cameras, 1);  // the higher camera covers the one on foot: drawn alone

    scene.inCar->gameObject().SetActive(false);
    scene.minimap->SetActive(true);
    const Shot withMap = Run(1);
    Keep("frontend-minimap.png");
    // Top-left corner: 28% of the height, 2.5% from the edges.
    EXPECT_GT(withMap.DifferenceIn(onFoot, 12, 12, 100, 100), 10.0);
    EXPECT_LT(withMap.DifferenceIn(onFoot, 400, 0, 640, 100), 1.0);
}

TEST_F(WindowTest, ClicksInTheWindowReachTheButtonsListeners) {
    // The Accept button spans UI units 30..100 above the panel's bottom edge (150 below the
    // centre); the window is half the reference height, so it sits 15..50 pixels above y = 255.
    const float x = 320, y = 180 + 75 - 32.5f;
    Run(1);
    ClickAt(x, y);
    EXPECT_EQ(scene.clicks, 1);
    EXPECT_EQ(window->stats().uiClicks, 1);

    ClickAt(40, 40);  // on the world: nothing
    EXPECT_EQ(scene.clicks, 1);

    scene.button->interactable = false;
    Run(1);
    ClickAt(x, y);
    EXPECT_EQ(scene.clicks, 1);

    scene.button->interactable = true;
    scene.modal->SetActive(true);  // a dialog's backdrop over everything
    Run(1);
    ClickAt(x, y);
    EXPECT_EQ(scene.clicks, 1);
    scene.modal->SetActive(false);
    Run(1);
    ClickAt(x, y);
    EXPECT_EQ(scene.clicks, 2);
}

TEST_F(WindowTest, AClickThroughTheSystemsEventQueueReachesTheButton) {
    // The pointer is moved for real, which only a real window system does.
    if (std::string(SDL_GetCurrentVideoDriver()) != "x11")
        GTEST_SKIP() << "needs a real X window: run under Xvfb with SDL_VIDEODRIVER=x11";
    SDL_Window* sdlWindow = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdlWindow, nullptr);
    Run(2);
    SDL_WarpMouseInWindow(sdlWindow, 320, 222);
    Run(3);
    auto button = [&](bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(sdlWindow);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = 320;
        e.button.y = 222;
        SDL_PushEvent(&e);
    };
    button(true);
    Run(1);
    button(false);
    Run(2);
    EXPECT_EQ(scene.clicks, 1);
}

TEST_F(WindowTest, EscapeAndFocusLossPressTheShortcutButton) {
    auto* shortcut = scene.button->gameObject().AddComponent<ShortcutButton>();
    SDL_Window* sdlWindow = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdlWindow, nullptr);
    Run(1);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = SDL_GetWindowID(sdlWindow);
    key.key.keysym.sym = SDLK_ESCAPE;
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&key);
    Run(0);
    EXPECT_EQ(scene.clicks, 1);
    EXPECT_TRUE(Screen::focused());

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = SDL_GetWindowID(sdlWindow);
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    Run(0);
    EXPECT_FALSE(Screen::focused());
    EXPECT_EQ(scene.clicks, 1);  // this button only answers Escape
    shortcut->onFocusLost = true;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&focus);
    Run(0);
    EXPECT_TRUE(Screen::focused());
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    Run(0);
    EXPECT_EQ(scene.clicks, 2);
}

TEST(RunWindowed, WritesTheScreenshotAfterTheGivenSecondsAndEnds) {
    test::HeadlessWorld world;
    test::TestScene scene;
    LoadForAWindow(world, scene);
    int frames = 0;
    frontend::WindowOptions o;
    o.width = 320;
    o.height = 180;
    o.screenshotPath = (world.dataDir() / "after.png").string();
    o.screenshotSeconds = 0.5f;
    const int code = frontend::RunWindowed(world.engine(), o, [&] {
        ++frames;
        return true;
    });
    if (code == 2) GTEST_SKIP() << "no OpenGL 3.3 window here";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(frames, 30);  // 0.5 s at the fixed 1/60 s step
    EXPECT_NEAR(world.engine().time().unscaledTime, 0.5, 1e-4);
    const Shot shot = Decode(o.screenshotPath);
    EXPECT_EQ(shot.width, 320);
    EXPECT_GT(shot.colours(), 100);

    // A frozen game still gets its picture (frame time, not game time, counts).
    Time::SetTimeScale(0);
    o.screenshotPath = (world.dataDir() / "frozen.png").string();
    EXPECT_EQ(frontend::RunWindowed(world.engine(), o), 0);
    EXPECT_TRUE(std::filesystem::exists(o.screenshotPath));
    // A picture that cannot be written ends with 1; the hook can end the run early with 0.
    o.screenshotPath = (world.dataDir() / "no-such-folder" / "x.png").string();
    EXPECT_EQ(frontend::RunWindowed(world.engine(), o), 1);
    o.screenshotPath.clear();
    frames = 0;
    EXPECT_EQ(frontend::RunWindowed(world.engine(), o, [&] { return ++frames < 3; }), 0);
    EXPECT_EQ(frames, 3);
}

// Without a fixed step a frame lasts at least one refresh of the display, whatever the swap does:
// wait for the display, return at once (the offscreen driver) or copy the picture without waiting
// (a software renderer under X, which sets no swap interval).
TEST(RunWindowed, FramesLastAtLeastOneRefreshOfTheDisplay) {
    test::HeadlessWorld world;
    test::TestScene scene;
    LoadForAWindow(world, scene);
    frontend::WindowOptions o;                // big enough that copying the picture in a swap takes a while
    constexpr int kWarmUp = 3, kFrames = 30;  // the first frames also build the renderer's objects
    int frames = 0;
    int refresh = 0;
    std::chrono::steady_clock::time_point first;
    std::chrono::duration<double> spent{};
    const int code = frontend::RunWindowed(world.engine(), o, [&] {
        if (++frames == kWarmUp) {
            first = std::chrono::steady_clock::now();
            SDL_DisplayMode mode{};
            if (SDL_GetWindowDisplayMode(SDL_GL_GetCurrentWindow(), &mode) == 0) refresh = mode.refresh_rate;
        }
        if (frames < kWarmUp + kFrames) return true;
        spent = std::chrono::steady_clock::now() - first;
        return false;
    });
    if (code == 2) GTEST_SKIP() << "no OpenGL 3.3 window here";
    const double period = 1.0 / std::clamp(refresh > 0 ? refresh : 60, 30, 500);
    // Delays are whole milliseconds, rounded down, so a frame may fall a little short of the period.
    EXPECT_GE(spent.count(), kFrames * period * 0.9) << "refresh " << refresh << " Hz";
}

TEST(RunWindowed, DisplayAvailableReadsTheEnvironment) {
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    } saved[] = {{"SDL_VIDEODRIVER", "", false}, {"DISPLAY", "", false}, {"WAYLAND_DISPLAY", "", false}};
    for (Saved& s : saved)
        if (const char* v = std::getenv(s.name)) s = {s.name, v, true};
    struct Case {
        const char* driver;
        const char* display;
        const char* wayland;
        bool available;
    } cases[] = {{nullptr, nullptr, nullptr, false},    {nullptr, ":0", nullptr, true},
                 {nullptr, nullptr, "wayland-0", true}, {"offscreen", nullptr, nullptr, true},
                 {"dummy", ":0", nullptr, false},       {nullptr, "", nullptr, false}};
    for (const Case& c : cases) {
        auto put = [](const char* name, const char* v) { v ? setenv(name, v, 1) : unsetenv(name); };
        put("SDL_VIDEODRIVER", c.driver);
        put("DISPLAY", c.display);
        put("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(frontend::DisplayAvailable(), c.available)
            << (c.driver ? c.driver : "-") << " " << (c.display ? c.display : "-");
    }
    for (const Saved& s : saved) s.set ? setenv(s.name, s.value.c_str(), 1) : unsetenv(s.name);
}

TEST_F(WindowTest, FullScreenFollowsThePlayersSettingAndF11IsKeptForTheNextLaunch) {
    Run(1);
    EXPECT_FALSE(window->fullscreen());
    PlayerOptions::Get().fullScreen = true;  // as the options screen sets it
    Run(0);
    if (!window->fullscreen()) GTEST_SKIP() << "this video driver keeps its windows as they are";
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    key.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&key);
    Run(0);
    EXPECT_FALSE(window->fullscreen());
    EXPECT_FALSE(PlayerOptions::Get().fullScreen);
    ReadResult file = Files::Read(PlayerOptions::FilePath());
    ASSERT_TRUE(file) << "kept in the settings file";
    std::optional<PlayerOptions> kept = PlayerOptions::FromJson(file.data, nullptr);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->fullScreen);
}

TEST_F(WindowTest, GraphicsQualityFollowsThePlayersSettingInTheNextFrame) {
    scene.panel->SetActive(false);
    PlayerOptions& o = PlayerOptions::Get();
    o.quality = "low";  // as the options screen sets it
    Run(1);
    ASSERT_STREQ(QualityName(window->stats().quality), "low");
    const int liveAtLow = LiveGlObjects();
    std::map<RenderQuality, frontend::FrameStats> seen;
    for (RenderQuality q : {RenderQuality::High, RenderQuality::Medium, RenderQuality::Low}) {
        o.quality = QualityName(q);
        Run(0);
        const frontend::FrameStats s = window->stats();
        EXPECT_STREQ(QualityName(s.quality), QualityName(q));
        EXPECT_EQ(s.shadowMapSize, DetailsOf(q).shadowMapSize) << QualityName(q);
        seen[q] = s;
    }
    // Each level up draws rounder shapes and smaller things.
    EXPECT_GT(seen[RenderQuality::High].triangles, seen[RenderQuality::Medium].triangles);
    EXPECT_GT(seen[RenderQuality::Medium].triangles, seen[RenderQuality::Low].triangles);
    EXPECT_EQ(LiveGlObjects(), liveAtLow) << "the levels left behind freed what they made";

    // A level the renderer does not know, or none, leaves it drawing as it was.
    for (const char* unknown : {"ultra", ""}) {
        o.quality = unknown;
        Run(0);
        EXPECT_STREQ(QualityName(window->stats().quality), "low") << unknown;
        EXPECT_EQ(window->stats().triangles, seen[RenderQuality::Low].triangles) << unknown;
    }
    EXPECT_EQ(LiveGlObjects(), liveAtLow);
}
