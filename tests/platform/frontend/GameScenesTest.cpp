// The game's own scenes in the window: the main menu with its consent screen, a mission on foot
// and from the car. Offscreen by default; under Xvfb with SDL_VIDEODRIVER=x11 in a real X window.
// With BACKROADS_SCREENSHOT_DIR set, the pictures are kept there for a person to look at.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "content/BuildList.h"
#include "content/MissionLayout.h"
#include "missions/Getter.h"
#include "platform/core/GameObject.h"
#include "platform/frontend/FrontEnd.h"
#include "platform/render/Camera.h"
#include "platform/render/UiLayout.h"
#include "support/HeadlessWorld.h"

using namespace br;
namespace path = br::content::mission::path;

namespace {

// Pixels lie row by row with four bytes each, so pixel (x, y) starts at (y * width + x) * 4. Both
// measures below read the first three bytes and ignore the fourth.
struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    // Counts distinct colours by packing the three bytes of each pixel into one number and letting
    // the set drop repeats. An empty picture gives 0, so a blank or failed capture stays under the
    // tests' threshold of 400.
    int colours() const {
        std::set<std::uint32_t> seen;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4)
            seen.insert(rgba[i] | rgba[i + 1] << 8 | rgba[i + 2] << 16);
        return static_cast<int>(seen.size());
    }
    // Mean absolute difference per colour channel, on a scale of 0 to 255, inside the rectangle.
    // If every channel differs by 10, the result is 10. Only this picture's bounds clip the
    // rectangle and its width indexes both buffers, so the two shots must have the same size.
    double DifferenceIn(const Shot& o, const UiRect& r) const {
        const int x0 = std::max(0, static_cast<int>(r.x0)), x1 = std::min(width, static_cast<int>(r.x1));
        const int y0 = std::max(0, static_cast<int>(r.y0)), y1 = std::min(height, static_cast<int>(r.y1));
        double sum = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                for (int c = 0; c < 3; ++c) {
                    const size_t i = static_cast<size_t>((y * width + x) * 4 + c);
                    sum += std::abs(rgba[i] - o.rgba[i]);
                }
        // A rectangle that is empty or wholly outside the picture gives 0 instead of a division by
        // zero.
        return x1 > x0 && y1 > y0 ? sum / (3.0 * (x1 - x0) * (y1 - y0)) : 0;
    }
};

class GameScenes : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a value that is already set, which is how a run under Xvfb can
        // choose x11.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        world = std::make_unique<test::HeadlessWorld>();
        world->SetBuildList(content::BuildList());
    }
    void TearDown() override {
        // The window was opened on the world's engine, so it has to go before the world does.
        window.reset();
        world.reset();
    }
    bool Open() {
        frontend::WindowOptions o;
        o.width = 1280;
        o.height = 720;
        o.vsync = false;
        std::string error;
        window = frontend::Window::Open(world->engine(), o, &error);
        // SetUp has made sure that the variable exists, so the string is never built from a null
        // pointer.
        if (!window)
            skipReason = "no OpenGL 3.3 window on SDL's '" + std::string(std::getenv("SDL_VIDEODRIVER")) +
                         "' driver: " + error;
        return window != nullptr;
    }
    // Runs game time in fixed steps, whatever the real clock says: 1.5 seconds are 90 frames.
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i) {
            window->Frame(1.0f / 60.0f);
            window->Present();
        }
    }
    Shot Take(const std::string& keepAs = "") {
        Shot s;
        window->Frame(1.0f / 60.0f);
        // The pixels are read before Present, because the back buffer's content is undefined once
        // the buffers have been swapped.
        s.rgba = window->ReadPixels(s.width, s.height);
        if (const char* dir = std::getenv("BACKROADS_SCREENSHOT_DIR"); dir && *dir && !keepAs.empty()) {
            std::filesystem::create_directories(dir);
            window->SaveScreenshot((std::filesystem::path(dir) / keepAs).string());
        }
        window->Present();
        return s;
    }
    // Returns the first match that is active together with its parents; null means that it is
    // absent or hidden.
    GameObject* ActiveNamed(const std::string& name) {
        for (const auto& o : world->scene().objects())
            if (o->name == name && o->activeInHierarchy()) return o.get();
        return nullptr;
    }
    UiRect RectOf(const GameObject* obj) {
        // The UI is laid out at the window's own size, so that the rectangle can be applied to the
        // pixels of a Shot. Only an Image item counts; without one the result is empty.
        const UiFrame f = BuildUiFrame(world->engine(), static_cast<float>(window->width()),
                                       static_cast<float>(window->height()));
        for (const UiDrawItem& i : f.items)
            if (i.object == obj && i.kind == UiDrawKind::Image) return i.rect;
        return {};
    }

    std::unique_ptr<test::HeadlessWorld> world;
    std::unique_ptr<frontend::Window> window;
    std::string skipReason;
};

}  // namespace

TEST_F(GameScenes, TheMainMenuShowsItsConsentScreenOverTheWorld) {
    world->Load(0);  // from the splash, as the program starts
    if (!Open()) GTEST_SKIP() << skipReason;
    GameObject* consent = nullptr;
    // Up to 600 frames. The panel is looked for only once the menu is the active scene, so an
    // object of that name in the splash would not count.
    for (int i = 0; i < 60 * 10 && !consent; ++i) {
        window->Frame(1.0f / 60.0f);
        window->Present();
        if (world->engine().scenes().activeName() == "MainMenu") consent = ActiveNamed("Consent");
    }
    ASSERT_NE(consent, nullptr) << "no consent screen within 10 s; scene "
                                << world->engine().scenes().activeName();
    Seconds(1.5f);  // the fade has uncovered the menu
    const Shot menu = Take("game-main-menu-consent.png");
    EXPECT_GT(menu.colours(), 400) << "blank or nearly one colour";
    // Measured while the panel is still shown, since hiding it below takes it out of the picture.
    const UiRect panel = RectOf(consent);
    ASSERT_FALSE(panel.empty());
    consent->SetActive(false);
    const Shot behind = Take();
    EXPECT_GT(menu.DifferenceIn(behind, panel), 15.0)
        << "the consent panel does not stand out from what is behind it";
}

TEST_F(GameScenes, AMissionOnFootAndFromTheCar) {
    world->Load(5);
    if (!Open()) GTEST_SKIP() << skipReason;
    Seconds(0.5f);
    ASSERT_TRUE(world->Click(path::kTutorialContinue));
    Seconds(1.0f);
    const Shot onFoot = Take("game-mission-on-foot.png");
    EXPECT_GT(onFoot.colours(), 400);
    EXPECT_GT(window->stats().meshesDrawn, 40);
    ASSERT_NE(Camera::main(), nullptr);
    EXPECT_EQ(&Camera::main()->gameObject(), world->engine().FindByPath(path::kPlayerCamera));

    // Get in as the player would: standing at the car (the probe's flag) and pressing E.
    Getter* getter = Getter::instance();
    ASSERT_NE(getter, nullptr);
    // A key event names its window by ID, and SDL gives the window through the current GL context.
    SDL_Window* sdlWindow = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdlWindow, nullptr);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = SDL_GetWindowID(sdlWindow);
    key.key.keysym.sym = SDLK_e;
    key.key.keysym.scancode = SDL_SCANCODE_E;
    SDL_PushEvent(&key);
    for (int i = 0; i < 10 && !getter->inCar; ++i) {
        // Raised again before each frame, so the key press still finds it set if a frame clears
        // it.
        getter->nearCar = true;
        window->Frame(1.0f / 60.0f);
        window->Present();
    }
    // SDL copies a pushed event, so the same struct can be turned into the release.
    key.type = SDL_KEYUP;
    SDL_PushEvent(&key);
    ASSERT_TRUE(getter->inCar);
    Seconds(1.0f);
    const Shot driving = Take("game-mission-car.png");
    EXPECT_GT(driving.colours(), 400);
    EXPECT_EQ(&Camera::main()->gameObject(), world->engine().FindByPath(path::kVehicleCamera));
    EXPECT_GT(driving.DifferenceIn(onFoot, {0, 0, 1280, 720}), 10.0);
}
