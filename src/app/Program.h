#pragma once
// The program `backroads`: command line, then a window where there is a display (unless
// --headless) or a headless run at a fixed frame rate, optionally playing an input script.
//
// Exit codes: 0 for a clean end (the time or the script ran out, the window was closed, or the
// game quit with code 0); the game's own code when it quits with one; and
//   64  bad command line (unknown flag, bad value, unknown --scene)
//   65  malformed input script (the log names the line)
//   66  input script that cannot be read
//   70  the run could not go on (no scene to start with, an unexpected failure)
//   73  data folder that cannot be created (the default one too)
//   75  another backroads is running on the same data folder (it holds the folder's lock)
//   128+N  ended by signal N (SIGINT, SIGTERM) after finishing the current frame
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/SceneCatalogue.h"

namespace br {
class Engine;
}

namespace br::app {

inline constexpr int kExitUsage = 64;
inline constexpr int kExitBadScript = 65;
inline constexpr int kExitNoScript = 66;
inline constexpr int kExitCannotRun = 70;
inline constexpr int kExitNoDataFolder = 73;
inline constexpr int kExitDataFolderInUse = 75;

// Which road --autoplay plays: the missions', the challenges', or the coins' (the garage's first
// coin-priced vehicle, or one store item).
enum class AutoplayRoad { Mission, Challenge, Garage, Store };

struct Options {
    bool headless = false;
    float fps = 60;
    std::optional<float> seconds;  // frames = round(seconds x fps)
    std::string scriptPath;
    std::string dataDir;
    std::string scene;      // build name or index to start with (default: index 0)
    bool autoplay = false;  // play the road from the splash to mission 1 unlocked, then end
    AutoplayRoad autoplayRoad = AutoplayRoad::Mission;  // or to challenge 2 unlocked, or a purchase
    // Window.
    bool fullscreen = false;
    int width = 1280;
    int height = 720;
    std::string screenshotPath;  // with --seconds: a PNG of the frame after that much game time
};

// Parses the command line. Returns an exit code when the program should end now (--help,
// --version: 0, printed to `out`; a bad command line: kExitUsage, with the reason on `err`).
std::optional<int> ParseCommandLine(int argc, const char* const* argv, Options& options, std::ostream& out,
                                    std::ostream& err);

// Called after every frame of the run (headless or in the window) once the first scene is
// loaded; the run ends after a frame in which it returns false. For companions of a run such as
// a play driver.
using FrameHook = std::function<bool(Engine&)>;

// Runs the program with these options over this build list; returns the exit code.
int Run(const Options& options, std::vector<SceneDefinition> buildList, FrameHook afterFrame = {});

// main(): ParseCommandLine, then Run over the game's build list.
int Main(int argc, const char* const* argv);

}  // namespace br::app
