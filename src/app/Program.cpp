/*
 * Turns parsed options into one run of the game and one exit code. Run first settles what lies
 * outside the engine, in an order that matters: signal handlers, data folder, its lock, the
 * clean-up of leftovers, then the screenshot path and the input script. Only then does it make the
 * engine, load the start scene and enter the window loop, or the headless loop when there is no
 * window to be had. Both loops look between frames at gSignal, the caller's hook and the end of
 * the requested length or script.
 */
#include "app/Program.h"

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/Autoplay.h"
#include "content/BuildList.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/InputScript.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/io/FolderLock.h"
#if BACKROADS_WITH_FRONTEND
#include "platform/frontend/FrontEnd.h"
#endif

namespace br::app {
namespace {
// The type that a signal handler may write without a data race with the code it interrupts. Zero
// means that no signal has come.
volatile std::sig_atomic_t gSignal = 0;

// Only stores the number, since little else is allowed in a handler; the loops act on it between
// frames.
extern "C" void OnSignal(int sig) {
    gSignal = sig;
}

// Ends the loop after the current frame on SIGINT and SIGTERM; restores the old handlers after.
class SignalGuard {
public:
    SignalGuard() {
        // Clears what an earlier Run in the same process may have left. It comes before the
        // handlers are installed, so a signal arriving right after them is not wiped out.
        gSignal = 0;
        // The flags stay zero, without SA_RESTART, so a blocking system call cut short by one of
        // these signals can fail with EINTR.
        struct sigaction sa {};
        sa.sa_handler = OnSignal;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, &oldInt_);
        sigaction(SIGTERM, &sa, &oldTerm_);
    }
    ~SignalGuard() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
    }
    // A copy would put the old handlers back when it died, while the first guard was still in use.
    SignalGuard(const SignalGuard&) = delete;
    SignalGuard& operator=(const SignalGuard&) = delete;

private:
    struct sigaction oldInt_ {
    }, oldTerm_{};
};

// The scene to start with: a build name, or an index written as digits.
std::optional<int> StartScene(const SceneManager& scenes, const std::string& wanted) {
    if (wanted.empty()) return 0;
    // Names go before indices, so a scene named "2" would win over the scene at index 2.
    if (int byName = scenes.IndexOf(wanted); byName >= 0) return byName;
    // Three digits at most keep stoi in range, and a minus sign is not accepted. "007" means index
    // 7; an index past the end falls through to the error, which lists the names.
    if (wanted.size() <= 3 && wanted.find_first_not_of("0123456789") == std::string::npos) {
        int index = std::stoi(wanted);
        if (index < scenes.sceneCountInBuild()) return index;
    }
    std::string names;
    for (const auto& def : scenes.buildList()) names += (names.empty() ? "" : ", ") + def.name;
    Log::Error("--scene: no scene '" + wanted + "' in the build (it holds " +
               std::to_string(scenes.sceneCountInBuild()) + ": " + names + ")");
    return std::nullopt;
}

int ExitCodeOf(const Engine& engine) {
    // A signal outweighs the game's own code and follows the shell's convention: SIGINT, 2, gives
    // 130 and SIGTERM, 15, gives 143.
    if (gSignal) return 128 + static_cast<int>(gSignal);
    if (!engine.quitRequested()) return 0;
    const int code = engine.exitCode();
    // The system keeps only the low eight bits of an exit code, so 256 would reach the parent as 0
    // and look like success.
    if (code < 0 || code > 255) {
        Log::Warning("The game quit with code " + std::to_string(code) +
                     ", which no program can return; exiting with 1");
        return 1;
    }
    return code;
}

int RunHeadless(Engine& engine, const Options& options, const InputScriptPlayer* player,
                const FrameHook& afterFrame) {
    const float dt = 1.0f / options.fps;
    // Rounded to whole frames: 2.5 s at 60 fps is 150 frames, and 0.01 s at 30 fps is none. The
    // largest values the command line allows give 10000000000 frames, too many for an int. -1
    // means no set length.
    const long long frames =
        options.seconds ? std::llround(static_cast<double>(*options.seconds) * options.fps) : -1;
    long long done = 0;
    for (;; ++done) {
        // Checked before the step, so a length of zero runs no frame. With a length set, the end
        // of the script is ignored; with neither, only a signal, a quit or the hook ends the loop.
        if (frames >= 0 && done >= frames) break;
        if (frames < 0 && player && player->finished()) break;
        if (gSignal || engine.quitRequested()) break;
        engine.Step(dt);
        if (afterFrame && !afterFrame(engine)) {
            // The break skips the loop's own increment, and this frame has been run: a stop after
            // the tenth frame must log 10.
            ++done;
            break;
        }
    }
    Log::Info("backroads: headless run ended after " + std::to_string(done) + " frames (" +
              std::to_string(engine.time().unscaledTime) + " s)");
    return ExitCodeOf(engine);
}

#if BACKROADS_WITH_FRONTEND
// The exit code, or nothing when no window could be opened.
std::optional<int> RunInWindow(Engine& engine, const Options& options, const InputScriptPlayer* player,
                               const FrameHook& afterFrame) {
    frontend::WindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.fullscreen = options.fullscreen;
    // A script plays the same in a window as headless: the clock then advances by fixed frames.
    if (player) wo.fixedStep = 1.0f / options.fps;
    if (!options.screenshotPath.empty()) {
        wo.screenshotPath = options.screenshotPath;
        wo.screenshotSeconds = options.seconds.value_or(0);
        // With fixed steps the picture falls on the same frame in every run, however fast the
        // machine draws.
        wo.fixedStep = 1.0f / options.fps;
    }
    const double until = options.seconds ? static_cast<double>(*options.seconds) : -1;
    // The callback returns true to go on. As in the headless loop, a set length takes precedence
    // over the end of the script.
    int code = frontend::RunWindowed(engine, wo, [&] {
        if (gSignal) return false;
        if (afterFrame && !afterFrame(engine)) return false;
        // Sixty steps of 1/60 s may add up to slightly less than 1. The small allowance keeps that
        // rounding from costing an extra frame.
        if (until >= 0) return engine.time().unscaledTime + 1e-6 < until;
        return !(player && player->finished());
    });
    // Code 2 without a quit request is taken as no window, which lets Run fall back to headless. A
    // game that itself quit with 2 keeps its code.
    if (code == 2 && !engine.quitRequested()) return std::nullopt;
    // Tested here as well because ExitCodeOf is called only after a quit request, and a signal can
    // end the loop without one.
    if (gSignal) return 128 + static_cast<int>(gSignal);
    return engine.quitRequested() ? ExitCodeOf(engine) : code;
}
#endif
}  // namespace

int Run(const Options& options, std::vector<SceneDefinition> buildList, FrameHook afterFrame) {
    SignalGuard signals;

    // A closed log pipe must cost the log, not the run (and the save at its end).
    std::signal(SIGPIPE, SIG_IGN);

    std::string dataFolder;
    if (!options.dataDir.empty()) {
        std::error_code ec;
        // Made absolute so that a later change of the working directory cannot move the player's
        // files; if that fails, the path is used as given.
        std::filesystem::path folder = std::filesystem::absolute(options.dataDir, ec);
        if (ec) folder = options.dataDir;
        if (auto made = Files::EnsureFolder(folder.string()); !made) {
            Log::Error("--data-dir: " + made.error);
            return kExitNoDataFolder;
        }
        Application::SetPersistentDataPath(folder.string());
        dataFolder = folder.string();
    } else {
        dataFolder = Application::persistentDataPath();  // made on the way, or logged
        if (std::error_code ec; !std::filesystem::is_directory(dataFolder, ec)) {
            Log::Error("The data folder '" + dataFolder + "' cannot be made; use --data-dir");
            return kExitNoDataFolder;
        }
    }
    FolderLockFailure lockFailure = FolderLockFailure::None;
    std::string lockError;
    // Held in a local of Run, outside the try block that owns the engine, so the engine is
    // destroyed before the lock object is.
    std::optional<FolderLock> folderLock = FolderLock::Acquire(dataFolder, &lockFailure, &lockError);
    if (!folderLock) {
        if (lockFailure == FolderLockFailure::HeldElsewhere) {
            Log::Error("Another backroads is running on the data folder " + dataFolder +
                       "; end it first or use another --data-dir");
            return kExitDataFolderInUse;
        }
        Log::Error("The data folder cannot be locked: " + lockError);
        return kExitNoDataFolder;
    }
    // No other program writes here now: what interrupted writes left behind can go.
    Files::RemoveLeftoverTemporaries(dataFolder);

    if (!options.screenshotPath.empty()) {
        // The PNG replaces a regular file only: never a device node, a symlink or a folder.
        struct stat st {};
        // lstat looks at a symlink itself and not at its target. A path that does not exist makes
        // it fail, which is the normal case and passes.
        if (::lstat(options.screenshotPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            Log::Error("--screenshot: '" + options.screenshotPath + "' exists and is not a regular file");
            return kExitUsage;
        }
    }

    std::shared_ptr<InputScriptPlayer> player;
    if (!options.scriptPath.empty()) {
        std::string why;
        auto text = Files::ReadAll(options.scriptPath, 1u << 20, &why);
        if (!text) {
            Log::Error("--script: cannot read the input script: " + why);
            return kExitNoScript;
        }
        std::string error;
        auto script = InputScript::Parse(*text, options.scriptPath, &error);
        if (!script) {
            Log::Error("--script: " + error);
            return kExitBadScript;
        }
        player = std::make_shared<InputScriptPlayer>(std::move(*script));
    }

    // Must be tested before the list is moved into the engine below.
    if (buildList.empty()) {
        Log::Error("The build holds no scenes; nothing to run");
        return kExitCannotRun;
    }

    try {
        Engine engine;
        engine.scenes().SetBuildList(std::move(buildList));
        auto start = StartScene(engine.scenes(), options.scene);
        if (!start) return kExitUsage;
        if (player) engine.input().AddSource(player);
        std::shared_ptr<Autoplay> autoplay;
        // Started before the first scene is loaded, so the wall time in the autoplay's summary
        // includes that load.
        const auto wallStart = std::chrono::steady_clock::now();
        if (options.autoplay) {
            autoplay = std::make_shared<Autoplay>(options.autoplayRoad);
            engine.input().AddSource(autoplay);
            // The autoplay ends the run once the road is done; the caller's hook still runs.
            afterFrame = [autoplay, hook = std::move(afterFrame)](Engine& e) {
                // The caller's hook is asked first, and its false ends the run even if the road is
                // not done.
                if (hook && !hook(e)) return false;
                return !autoplay->finished();
            };
        }
        engine.scenes().LoadSceneNow(*start);

        bool headless = options.headless;
        // ParseCommandLine refuses this pair too, but Run also accepts options that were filled in
        // some other way.
        if (!options.screenshotPath.empty() && headless) {
            Log::Error("--screenshot: needs a window, and this run is headless");
            return kExitCannotRun;
        }
#if BACKROADS_WITH_FRONTEND
        // An ordinary run can do without a display and goes on headless; a screenshot cannot, so
        // it ends with an error.
        if (!headless && !frontend::DisplayAvailable()) {
            if (!options.screenshotPath.empty()) {
                Log::Error("--screenshot: no display found (SDL_VIDEODRIVER=offscreen gives one)");
                return kExitCannotRun;
            }
            Log::Info("backroads: no display found; running headless");
            headless = true;
        }
        std::optional<int> code;
        if (!headless) {
            code = RunInWindow(engine, options, player.get(), afterFrame);
            if (!code) {
                if (!options.screenshotPath.empty()) {
                    Log::Error("--screenshot: no window could be opened");
                    return kExitCannotRun;
                }
                Log::Warning("backroads: no window could be opened; running headless");
            }
        }
#else
        std::optional<int> code;
        if (!options.screenshotPath.empty()) {
            Log::Error("--screenshot: this build has no window front end");
            return kExitCannotRun;
        }
        if (!headless) Log::Info("backroads: this build has no window front end; running headless");
#endif
        // An empty code means that no loop has run yet, so the engine, with its start scene
        // loaded, goes to the headless loop.
        if (!code) code = RunHeadless(engine, options, player.get(), afterFrame);
        if (autoplay) {
            double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
            std::cout << autoplay->Summary(wall) << std::endl;
            // Only a clean 0 is replaced, so a signal's or the game's own code survives.
            // Screenshot runs are exempt, as their length is set by --seconds and not by the road.
            if (*code == 0 && !autoplay->succeeded() && options.screenshotPath.empty()) {
                Log::Error(std::string("autoplay: the road did not reach ") + autoplay->goal() +
                           " (last scene: " + autoplay->stage() + ")");
                return kExitCannotRun;
            }
        }
        return *code;
    } catch (const std::exception& e) {
        // By now the engine has been destroyed by the unwinding, while the folder lock is still
        // held.
        Log::Error(std::string("backroads: the run stopped: ") + e.what());
        return kExitCannotRun;
    }
}

int Main(int argc, const char* const* argv) {
    Options options;
    // Help, version and usage errors end here, before the data folder is made or locked, so they
    // also work while another copy is running.
    if (auto code = ParseCommandLine(argc, argv, options, std::cout, std::cerr)) return *code;
    return Run(options, content::BuildList());
}

}  // namespace br::app
