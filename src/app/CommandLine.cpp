// The only source that includes CLI11 (its header alone costs seconds of compile time).
#include <CLI/CLI.hpp>

#include <cmath>
#include <ostream>
#include <sstream>

#include "app/Program.h"

namespace br::app {

// Returns nothing when the game should run, otherwise the exit code to end with: 0 after help or
// version text on out, kExitUsage after a message on err. CLI11 writes straight into the bound
// fields of options, so after a refusal they may be partly filled and must not be used. Rules that
// join several options are checked after the parse, when the order on the command line no longer
// matters.
std::optional<int> ParseCommandLine(int argc, const char* const* argv, Options& options, std::ostream& out,
                                    std::ostream& err) {
    CLI::App cli{"Backroads: drive, walk, pick up and sell along the back roads.", "backroads"};
    cli.set_version_flag("--version", std::string("backroads ") + BACKROADS_VERSION);
    cli.add_flag("--headless", options.headless, "Run without a window, at a fixed frame rate");
    cli.add_option("--fps", options.fps, "Frames per second of a headless run (default 60)")
        ->check(CLI::Range(1.0f, 1000.0f));
    // Goes through a local because options.seconds is optional: "--seconds 0" asks for a run of no
    // length, while leaving the option out sets no limit. Only count() can tell the two apart.
    float seconds = 0;
    auto* secondsOpt =
        cli.add_option("--seconds", seconds,
                       "Stop after this many seconds of frame time (round(S x fps) frames, whatever "
                       "the game's time scale)")
            ->check(CLI::Range(0.0f, 1.0e7f));
    cli.add_option("--script", options.scriptPath,
                   "Play this input script (see README); without --seconds the "
                   "run ends when the script does");
    cli.add_option("--data-dir", options.dataDir,
                   "Folder for the player's files (default $XDG_DATA_HOME/backroads, else "
                   "~/.local/share/backroads)");
    cli.add_option("--scene", options.scene,
                   "Start with this scene of the build, by name or index (default 0)");
    std::string road;
    // The value may be left out. A bare --autoplay leaves road empty, so its presence is read from
    // count() below and autoplayRoad keeps its default.
    auto* autoplayOpt =
        cli.add_option(
               "--autoplay", road,
               "Play the road of one play by itself: consent, play, mission 0, cutscene, the mission, "
               "back to the mission selection; ends once mission 1 is unlocked (headless or in the window). "
               "'--autoplay challenge': the challenges instead, ending once challenge 2 is unlocked; "
               "'--autoplay garage': buys the garage's first coin-priced vehicle and drives off with it; "
               "'--autoplay store': buys one item of the store (both need the coins in the save file)")
            ->expected(0, 1);
    // Not passed on in options; it serves only to refuse contradictory combinations below.
    bool windowed = false;
    cli.add_flag("--fullscreen", options.fullscreen, "Open the window in full screen (F11 toggles)");
    cli.add_flag("--windowed", windowed, "Open a window (the default where there is a display)");
    cli.add_option("--width", options.width, "Window width in pixels (default 1280)")
        ->check(CLI::Range(320, 7680));
    cli.add_option("--height", options.height, "Window height in pixels (default 720)")
        ->check(CLI::Range(240, 4320));
    cli.add_option("--screenshot", options.screenshotPath,
                   "With --seconds S: write a PNG of the frame after S seconds and end (needs a window "
                   "or SDL's offscreen video driver)");
    cli.footer(
        "Exit codes: 0 clean end; the game's code when it quits with one; 64 bad command line; 65 malformed "
        "input script; 66 unreadable input script; 70 the run could not go on; 73 data folder cannot be "
        "created.");
    // CLI11 reports help and version requests as exceptions derived from ParseError, so their
    // handlers must stand before the general one, or --help would end as a usage error.
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << cli.help();
        return 0;
    } catch (const CLI::CallForAllHelp&) {
        out << cli.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        out << "backroads " << BACKROADS_VERSION << "\n";
        return 0;
    } catch (const CLI::ParseError& e) {
        err << "backroads: " << e.what() << "\nRun with --help for more information.\n";
        return kExitUsage;
    }

    // Gives the same two-line message and exit code as a parse error, so both kinds of refusal
    // look alike to the user.
    auto refuse = [&](const std::string& why) {
        err << "backroads: " << why << "\nRun with --help for more information.\n";
        return kExitUsage;
    };
    // The range checks let NaN through.
    if (!std::isfinite(options.fps))
        return refuse("--fps: " + std::to_string(options.fps) + " is not a frame rate");
    if (secondsOpt->count() > 0) {
        if (!std::isfinite(seconds))
            return refuse("--seconds: " + std::to_string(seconds) + " is not a number of seconds");
        options.seconds = seconds;
    }
    if (autoplayOpt->count() > 0) {
        // Set before the road's name is checked; an unknown name returns below, and the caller
        // then does not run.
        options.autoplay = true;
        if (road == "challenge")
            options.autoplayRoad = AutoplayRoad::Challenge;
        else if (road == "garage")
            options.autoplayRoad = AutoplayRoad::Garage;
        else if (road == "store")
            options.autoplayRoad = AutoplayRoad::Store;
        else if (!road.empty())
            return refuse("--autoplay: unknown road '" + road + "' (none, 'challenge', 'garage' or 'store')");
    }
    if (windowed && options.fullscreen) return refuse("--windowed and --fullscreen exclude each other");
    if (windowed && options.headless) return refuse("--windowed and --headless exclude each other");
    // Tests whether a length was given, not its value, so "--screenshot a.png --seconds 0" passes.
    if (!options.screenshotPath.empty() && !options.seconds)
        return refuse("--screenshot needs --seconds: the moment of the picture");
    if (!options.screenshotPath.empty() && options.headless)
        return refuse("--screenshot draws the frame and cannot run --headless");
    // An empty name would look to Run like no option at all and quietly select the default folder.
    // This catches, for example, --data-dir "$DIR" with DIR unset.
    if (options.dataDir.empty() && cli.count("--data-dir") > 0)
        return refuse("--data-dir: the folder name is empty");
    return std::nullopt;
}

}  // namespace br::app
