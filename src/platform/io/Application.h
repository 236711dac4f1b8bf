#pragma once
// What the game asks of the machine it runs on: where its data lives, the device it runs on,
// opening outside links, quitting. Tests and settings can override every answer.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace br {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer };

class Application {
public:
    // The folder for the player's files: the override when set, else $XDG_DATA_HOME/backroads,
    // else ~/.local/share/backroads. Created on first use.
    static std::string persistentDataPath();
    static void SetPersistentDataPath(std::optional<std::string> folder);
    // The folder for the player's settings: the override when set, else $XDG_CONFIG_HOME/backroads
    // (an absolute path), else ~/.config/backroads, else ./backroads-config. Not created here.
    static std::string configPath();
    static void SetConfigPath(std::optional<std::string> folder);

    // The device's model text ("Linux <machine> PC" by default, the machine from uname, e.g.
    // "Linux x86_64 PC") and platform; overridable.
    static std::string deviceModel();
    static void SetDeviceModel(std::optional<std::string> model);
    static RuntimePlatform platform();
    static void SetPlatform(std::optional<RuntimePlatform> p);

    // Opens an outside link with the desktop's opener, spawned directly (no shell). Only http,
    // https and the store schemes (market, itms-apps, amzn) are accepted; anything else is refused
    // with a log line. Returns whether the opener was started.
    static bool OpenURL(const std::string& url);
    // Tests: links are handed to this instead of being opened (null: open for real).
    static void SetUrlOpenerForTests(std::function<void(const std::string&)> opener);
    static bool IsOpenableUrl(const std::string& url);

    // Asks the program to end after the current frame.
    static void Quit(int exitCode = 0);

    // Puts every override back to its default (tests).
    static void ResetOverrides();
};

// Read-only game resources under the resources folder: $BACKROADS_RESOURCES, else "resources"
// beside the program, else "../share/backroads" from the program's folder (an installed program),
// else the source tree's (a program run from its build folder).
class Resources {
public:
    static std::string root();
    static void SetRoot(std::optional<std::string> folder);
    // The resources folder that belongs to the program at `program`, if there is one.
    static std::optional<std::string> ResourcesNear(const std::string& program);
    // Text of the resource at `path` (without extension; ".json" and ".txt" are tried). Paths
    // that leave the resources folder are refused. Nothing, with a warning naming the path, when
    // missing, unreadable or larger than 4 MiB.
    static std::optional<std::string> LoadText(const std::string& path);
    // Bytes of the resource at exactly `path` (pictures, sounds), up to `maxBytes`; the same checks
    // and log lines as LoadText.
    static std::optional<std::string> LoadBytes(const std::string& path, std::size_t maxBytes = 32u << 20);
    // Whether LoadText would find something at `path` (no log line).
    static bool Exists(const std::string& path);
};

}  // namespace br
