#pragma once
// The window front end: a window with an OpenGL 3.3 core context (Mesa's software renderer will
// do), the world drawn through the scene's cameras, the UI model drawn over it, the audio model's
// sources on the sound device, and keyboard, mouse and gamepad fed into the input model. It only
// reads the scenes and feeds input; no game rule lives here. This header is free of SDL, OpenGL
// and ImGui.
//
// Keys of the window itself: F11 toggles full screen. Escape reaches the game like any key and
// presses the scene's shortcut button (UiLayout.h: a mission's pause button); losing the window's
// focus presses the shortcut buttons that ask for it, shows in Screen::focused() (RenderWorld.h)
// and releases every key.
// The pointer is locked (hidden, mouse movement read as looking) while the input model asks for
// it, the window has focus, play is not frozen (time scale 0.01 or more) and the middle of the
// window shows the world rather than a panel (UiFrame::CoversCentre); while it is free, clicks go
// to the UI. Holding the right mouse button looks around too, without the game's lock.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/RenderQuality.h"

namespace br {
class Engine;
}

namespace br::frontend {

struct WindowOptions {
    int width = 1280;  // window size (ignored in full screen, which uses the desktop's)
    int height = 720;
    bool fullscreen = false;
    std::string title = "Backroads";
    // With a path: run until `screenshotSeconds` of frame time have passed, write a PNG of the
    // frame drawn then, and end. Frame time is counted with the fixed step, so the moment does not
    // depend on the machine's speed (and a frozen game still gets its picture).
    std::string screenshotPath;
    float screenshotSeconds = 0;
    // Each frame advances the engine by exactly this many seconds instead of the measured frame
    // time (screenshots always do; 0: measured, capped at 0.1 s).
    float fixedStep = 0;
    bool vsync = true;
    bool audio = true;
    // A forced level of detail (benchmarks, tests); otherwise the stored setting, or at the first
    // start the renderer's own (RenderQuality.h). Either holds until the setting changes.
    std::optional<RenderQuality> quality;
    float mouseSensitivity = 0.02f;  // look axis units per pixel (the walking body turns 7 degrees a unit)
};

// A pointer state forced by tests and tools in window pixels (y down), applied after the back
// end has read the real mouse.
struct SyntheticPointer {
    float x = 0, y = 0;
    bool down = false;
};

struct FrameStats {
    int cameras = 0;
    int meshesDrawn = 0;
    int meshesCulled = 0;
    int drawCalls = 0;  // of the world, all passes
    long long triangles = 0;
    int shadowMapSize = 0;  // pixels per side of the sun's shadow map drawn this frame; 0: none
    RenderQuality quality = RenderQuality::Low;  // follows the player's setting from the next frame
    int uiItems = 0;
    int uiClicks = 0;  // clicks delivered to buttons and toggles since the window opened
};

class Window {
public:
    // Opens the window (SDL's video driver picks X11, Wayland, or "offscreen" when
    // SDL_VIDEODRIVER says so). Null, with the reason in `error`, when no window or no OpenGL 3.3
    // context can be had. The engine must outlive the window.
    static std::unique_ptr<Window> Open(Engine& engine, const WindowOptions& options,
                                        std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // One frame: window events, UI pointer, input, the engine's step of `dt` seconds, sound, and
    // drawing into the back buffer. False once the player has closed the window.
    bool Frame(float dt);
    // Shows the drawn frame, after the one before it has been finished, so frames never pile up
    // in the driver where the swap does not wait. Returns the seconds the swap itself took.
    double Present();
    // Waits until the GPU (or Mesa's software rasteriser) has finished the frame (benchmarks).
    void Finish();
    // The back buffer as drawn by the last Frame, rows from the top, RGBA.
    std::vector<unsigned char> ReadPixels(int& width, int& height);
    bool SaveScreenshot(const std::string& path, std::string* error = nullptr);

    void SetSyntheticPointer(std::optional<SyntheticPointer> pointer);
    void SetFullscreen(bool on);
    bool fullscreen() const;
    int width() const;  // drawable size in pixels
    int height() const;
    bool audioOpen() const;
    FrameStats stats() const;

    struct Impl;

private:
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Whether a window could be opened here: a display (DISPLAY or WAYLAND_DISPLAY) or SDL_VIDEODRIVER
// set to a driver other than "dummy".
bool DisplayAvailable();

// Runs the game in a window until the player closes it, the game quits, `perFrameHook` returns
// false (it runs after every frame's step) or the screenshot is written. Returns the engine's exit
// code, 0 when the player closed the window, 1 when the screenshot could not be written, and 2
// when no window could be opened (logged; the caller may run headless instead).
int RunWindowed(Engine& engine, const WindowOptions& options, std::function<bool()> perFrameHook = {});

}  // namespace br::frontend
