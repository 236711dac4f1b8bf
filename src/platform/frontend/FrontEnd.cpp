#include "platform/frontend/FrontEnd.h"

#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/frontend/internal/AudioOut.h"
#include "platform/frontend/internal/GlTextures.h"
#include "platform/frontend/internal/UiRenderer.h"
#include "platform/frontend/internal/WindowInput.h"
#include "platform/frontend/internal/WorldRenderer.h"
#include "platform/image/PngWriter.h"
#include "platform/io/PlayerOptions.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/UiLayout.h"
#include "platform/ui/CoversPlay.h"

namespace br::frontend {

struct Window::Impl {
    Engine& engine;
    WindowOptions options;
    Uint32 subsystems = 0;
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    std::unique_ptr<GlTextures> textures;
    std::unique_ptr<WorldRenderer> world;
    std::unique_ptr<UiRenderer> ui;
    std::shared_ptr<WindowInput> input;
    AudioOut audio;
    UiPointer pointer;
    UiFrame lastUi;
    std::optional<SyntheticPointer> synthetic;
    bool focused = true;
    bool quit = false;
    bool relative = false;
    bool escapePressed = false, focusLost = false;
    bool fullscreenSetting = false;  // the player's setting as last applied
    std::string qualitySetting;      // the same for the graphics quality
    std::int64_t frames = 0;
    FrameStats stats;
    GLsync lastFrame = nullptr;  // fence after the last swap

    Impl(Engine& e, const WindowOptions& o) : engine(e), options(o) {}
    ~Impl();
    bool Start(std::string* error);
    void HandleEvent(const SDL_Event& e);
    void UpdatePointerLock();
    bool fullscreenNow() const {
        return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    }
    void SetFullscreen(bool on) {
        if (window && on != fullscreenNow())
            SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    }
    void FollowQualitySetting();
};

namespace {

bool InitSubsystem(Uint32 flag, Uint32& inited) {
    if (SDL_InitSubSystem(flag) != 0) return false;
    inited |= flag;
    return true;
}

}  // namespace

bool Window::Impl::Start(std::string* error) {
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (!InitSubsystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS, subsystems)) {
        if (error) *error = std::string("no video: ") + SDL_GetError();
        return false;
    }
    if (!InitSubsystem(SDL_INIT_GAMECONTROLLER, subsystems))
        Log::Warning(std::string("Front end: no gamepads (") + SDL_GetError() + ")");

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // Full screen when asked on the command line or kept from an earlier run.
    fullscreenSetting = PlayerOptions::Get().fullScreen;
    if (options.fullscreen || fullscreenSetting) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int w = std::clamp(options.width, 64, 16384), h = std::clamp(options.height, 64, 16384);
    window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window) {
        if (error) *error = std::string("no window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window, 320, 180);
    gl = SDL_GL_CreateContext(window);
    if (!gl) {
        if (error) *error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window, gl);
    if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!options.vsync) SDL_GL_SetSwapInterval(0);

    glewExperimental = GL_TRUE;
    const GLenum glew = glewInit();
    // Under EGL (the offscreen driver, Wayland) GLEW finds no GLX display yet loads every function.
    if ((glew != GLEW_OK && glew != GLEW_ERROR_NO_GLX_DISPLAY) || !glCreateShader || !glGenVertexArrays) {
        if (error) *error = "OpenGL functions could not be loaded (GLEW error " + std::to_string(glew) + ")";
        return false;
    }
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major * 10 + minor < 33) {
        if (error)
            *error = "OpenGL " + std::to_string(major) + "." + std::to_string(minor) + " is older than 3.3";
        return false;
    }
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    Log::Info(std::string("Front end: ") + SDL_GetCurrentVideoDriver() + ", OpenGL " + std::to_string(major) +
              "." + std::to_string(minor) + " on " + (renderer ? renderer : "an unknown renderer"));

    textures = std::make_unique<GlTextures>();
    world = std::make_unique<WorldRenderer>();
    const RenderQuality quality =
        options.quality ? *options.quality : ResolveQuality(renderer ? renderer : "");
    if (!world->Init(quality, error)) return false;
    qualitySetting = PlayerOptions::Get().quality;  // after the first start has stored its level
    ui = std::make_unique<UiRenderer>();
    if (!ui->Init(window, gl, error)) return false;

    input = std::make_shared<WindowInput>();
    input->mouseSensitivity = options.mouseSensitivity;
    engine.input().AddSource(input);

    if (options.audio) {
        std::string why;
        if (!InitSubsystem(SDL_INIT_AUDIO, subsystems))
            why = SDL_GetError();
        else
            audio.Open(&why);
        if (!audio.open()) Log::Warning("Front end: no sound device (" + why + "); playing silently");
    }
    return true;
}

Window::Impl::~Impl() {
    if (input) engine.input().RemoveSource(input.get());
    input.reset();  // closes the gamepad while SDL still runs
    audio.Close();
    if (window && relative) SDL_SetRelativeMouseMode(SDL_FALSE);
    if (gl) SDL_GL_MakeCurrent(window, gl);
    if (lastFrame) glDeleteSync(lastFrame);
    ui.reset();
    textures.reset();
    world.reset();
    if (gl) SDL_GL_DeleteContext(gl);
    if (window) SDL_DestroyWindow(window);
    if (subsystems) SDL_QuitSubSystem(subsystems);
    if (RenderWorld* rw = engine.FindSystem<RenderWorld>()) rw->focused = true;
}

void Window::Impl::HandleEvent(const SDL_Event& e) {
    ui->ProcessEvent(e);
    input->HandleEvent(e);
    switch (e.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != SDL_GetWindowID(window)) break;
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit = true;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                focused = false;
                focusLost = true;
                input->ReleaseAll();
                pointer.Release();
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused = true;
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_ESCAPE && !e.key.repeat) escapePressed = true;
            if (e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
                // The player's choice, kept for the next launch like the settings screen's.
                PlayerOptions& o = PlayerOptions::Get();
                o.fullScreen = !fullscreenNow();
                fullscreenSetting = o.fullScreen;
                SetFullscreen(o.fullScreen);
                (void)o.Save();
            }
            break;
        default:
            break;
    }
}

void Window::Impl::FollowQualitySetting() {
    const std::string& want = PlayerOptions::Get().quality;
    if (want == qualitySetting) return;
    qualitySetting = want;
    const std::optional<RenderQuality> level = ParseQuality(want);
    if (!level || *level == world->quality()) return;
    // The new level's renderer is built beside the old one, so a level that cannot be had here
    // leaves the old one drawing; the old one frees its GL objects as it goes.
    auto next = std::make_unique<WorldRenderer>();
    std::string why;
    if (!next->Init(*level, &why)) {
        Log::Warning("Front end: graphics quality " + want + " cannot be drawn here (" + why + "); keeping " +
                     QualityName(world->quality()));
        return;
    }
    world = std::move(next);
}

void Window::Impl::UpdatePointerLock() {
    // The game's lock holds while play runs and the middle of the window shows the world; a
    // panel there (a tutorial, a pause or sell screen) or frozen play frees the pointer to click.
    const bool gameLock = engine.input().pointerLocked() && engine.time().timeScale >= 0.01f &&
                          !lastUi.CoversCentre() && !CoversPlay::Shown();
    const bool want = focused && !synthetic && (gameLock || input->lookingWithMouse());
    if (want == relative) return;
    if (SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE) == 0 || !want) relative = want;
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

std::unique_ptr<Window> Window::Open(Engine& engine, const WindowOptions& options, std::string* error) {
    auto impl = std::make_unique<Impl>(engine, options);
    std::string why;
    if (!impl->Start(&why)) {
        if (error) *error = why;
        return nullptr;
    }
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

bool Window::Frame(float dt) {
    Impl& m = *impl_;
    SDL_GL_MakeCurrent(m.window, m.gl);
    SDL_Event e;
    while (SDL_PollEvent(&e)) m.HandleEvent(e);

    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m.window, &w, &h);
    RenderWorld& rw = m.engine.System<RenderWorld>();
    rw.screenWidth = std::max(w, 1);
    rw.screenHeight = std::max(h, 1);
    rw.focused = m.focused;
    // The settings screen changed full screen: follow it at once.
    if (const bool want = PlayerOptions::Get().fullScreen; want != m.fullscreenSetting) {
        m.fullscreenSetting = want;
        m.SetFullscreen(want);
    }
    // And the graphics quality: this frame is drawn at the new level.
    m.FollowQualitySetting();
    m.UpdatePointerLock();

    std::optional<PointerOverride> forced;
    if (m.synthetic) forced = PointerOverride{m.synthetic->x, m.synthetic->y, m.synthetic->down};
    const UiRenderer::Pointer p = m.ui->BeginFrame(m.relative, forced);
    // The click lands on what the player saw: the UI as laid out at the end of the last frame.
    m.pointer.Update(m.lastUi, p.position, p.down);
    // Escape and the loss of focus press the scene's shortcut buttons (a mission's pause).
    if (m.escapePressed) PressShortcut(m.lastUi, ShortcutEvent::Escape);
    if (m.focusLost) PressShortcut(m.lastUi, ShortcutEvent::FocusLost);
    m.escapePressed = m.focusLost = false;

    m.engine.Step(dt);
    m.audio.Sync(m.engine);

    m.world->Draw(m.engine, w, h, *m.textures);
    const Vector2 size = m.ui->displaySize();
    m.lastUi = BuildUiFrame(m.engine, size.x, size.y, m.pointer.look());
    m.ui->Draw(m.lastUi, m.world->minimaps(), size.x > 0 ? static_cast<float>(w) / size.x : 1.0f,
               *m.textures);
    if (++m.frames % 120 == 0) m.textures->Collect();

    const DrawStats& ds = m.world->stats();
    m.stats.cameras = ds.cameras;
    m.stats.meshesDrawn = ds.meshesDrawn;
    m.stats.meshesCulled = ds.meshesCulled;
    m.stats.drawCalls = ds.drawCalls;
    m.stats.triangles = ds.triangles;
    m.stats.shadowMapSize = ds.shadowMapSize;
    m.stats.quality = m.world->quality();
    m.stats.uiItems = static_cast<int>(m.lastUi.items.size());
    m.stats.uiClicks = m.pointer.clicksDelivered();
    return !m.quit;
}

double Window::Present() {
    Impl& m = *impl_;
    SDL_GL_MakeCurrent(m.window, m.gl);
    // One frame in flight at most: Mesa's software rasteriser on a swap that does not block would
    // otherwise queue frames (and their memory) without end.
    if (m.lastFrame) {
        glClientWaitSync(m.lastFrame, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
        glDeleteSync(m.lastFrame);
        m.lastFrame = nullptr;
    }
    const Uint64 before = SDL_GetPerformanceCounter();
    SDL_GL_SwapWindow(m.window);
    const double took = static_cast<double>(SDL_GetPerformanceCounter() - before) /
                        static_cast<double>(SDL_GetPerformanceFrequency());
    m.lastFrame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    return took;
}

void Window::Finish() {
    SDL_GL_MakeCurrent(impl_->window, impl_->gl);
    glFinish();
}

std::vector<unsigned char> Window::ReadPixels(int& width, int& height) {
    SDL_GL_MakeCurrent(impl_->window, impl_->gl);
    SDL_GL_GetDrawableSize(impl_->window, &width, &height);
    std::vector<unsigned char> rows(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (rows.empty()) return rows;
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // OpenGL reads bottom-up; pictures go top-down, opaque.
    const size_t stride = static_cast<size_t>(width) * 4;
    std::vector<unsigned char> out(rows.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(out.data() + stride * static_cast<size_t>(y),
                    rows.data() + stride * static_cast<size_t>(height - 1 - y), stride);
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return out;
}

bool Window::SaveScreenshot(const std::string& path, std::string* error) {
    int w = 0, h = 0;
    std::vector<unsigned char> px = ReadPixels(w, h);
    FileResult r = WritePng(path, w, h, px);
    if (!r.ok && error) *error = r.error;
    return r.ok;
}

void Window::SetSyntheticPointer(std::optional<SyntheticPointer> pointer) {
    impl_->synthetic = pointer;
}

void Window::SetFullscreen(bool on) {
    impl_->SetFullscreen(on);
}

bool Window::fullscreen() const {
    return impl_->fullscreenNow();
}

int Window::width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

bool Window::audioOpen() const {
    return impl_->audio.open();
}

FrameStats Window::stats() const {
    return impl_->stats;
}

bool DisplayAvailable() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (set("SDL_VIDEODRIVER")) return std::strcmp(std::getenv("SDL_VIDEODRIVER"), "dummy") != 0;
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

int RunWindowed(Engine& engine, const WindowOptions& options, std::function<bool()> perFrameHook) {
    std::string error;
    std::unique_ptr<Window> window = Window::Open(engine, options, &error);
    if (!window) {
        Log::Error("Front end: cannot open a window: " + error);
        return 2;
    }
    const bool shooting = !options.screenshotPath.empty();
    const float fixed = options.fixedStep > 0 ? options.fixedStep : (shooting ? 1.0f / 60.0f : 0.0f);
    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    double elapsed = 0;
    // Frames last at least one refresh of the display (or one fixed step) of wall time unless the
    // swap waits for the display: it can only with a swap interval set, and then it takes a while.
    // SDL's offscreen driver and a compositor without vsync return at once; a software renderer
    // under X sets no interval and spends a few milliseconds copying the picture in the swap,
    // without waiting for any refresh. Screenshots run as fast as they can.
    const bool swapCanWait = SDL_GL_GetSwapInterval() != 0;
    SDL_DisplayMode mode{};
    const int refresh =
        SDL_GetWindowDisplayMode(SDL_GL_GetCurrentWindow(), &mode) == 0 && mode.refresh_rate > 0
            ? mode.refresh_rate
            : 60;
    const double period = fixed > 0 ? static_cast<double>(fixed) : 1.0 / std::clamp(refresh, 30, 500);
    constexpr double kSwapWaited = 0.002;
    while (true) {
        const Uint64 now = SDL_GetPerformanceCounter();
        const float measured = static_cast<float>(static_cast<double>(now - last) / ticks);
        last = now;
        const float dt = fixed > 0 ? fixed : std::clamp(measured, 0.0f, 0.1f);
        if (!window->Frame(dt)) return 0;
        elapsed += dt;
        const bool hookStops = perFrameHook && !perFrameHook();
        if (shooting && elapsed + 1e-6 >= options.screenshotSeconds) {
            std::string why;
            if (!window->SaveScreenshot(options.screenshotPath, &why)) {
                Log::Error("Front end: screenshot '" + options.screenshotPath + "' not written: " + why);
                return 1;
            }
            Log::Info("Front end: screenshot written to " + options.screenshotPath);
            return 0;
        }
        const double swap = window->Present();
        if (engine.quitRequested()) return engine.exitCode();
        if (hookStops) return 0;
        if (!shooting && (!swapCanWait || swap < kSwapWaited)) {
            const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / ticks;
            if (spent < period) SDL_Delay(static_cast<Uint32>((period - spent) * 1000.0));
        }
    }
}

}  // namespace br::frontend
