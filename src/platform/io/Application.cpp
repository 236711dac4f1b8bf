#include "platform/io/Application.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/io/Files.h"

extern char** environ;

namespace br {
namespace {
std::optional<std::string> gDataPath;
std::optional<std::string> gConfigPath;
std::optional<std::string> gModel;
std::optional<RuntimePlatform> gPlatform;
std::function<void(const std::string&)> gOpener;
std::optional<std::string> gResources;

std::string DefaultDataPath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/backroads";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/backroads";
    return "./backroads-data";
}

std::string DefaultConfigPath() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/backroads";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.config/backroads";
    return "./backroads-config";
}

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}
}  // namespace

std::string Application::persistentDataPath() {
    std::string path = gDataPath ? *gDataPath : DefaultDataPath();
    if (auto r = Files::EnsureFolder(path); !r) Log::Error(r.error);
    return path;
}
void Application::SetPersistentDataPath(std::optional<std::string> folder) {
    gDataPath = std::move(folder);
}
std::string Application::configPath() {
    return gConfigPath ? *gConfigPath : DefaultConfigPath();
}
void Application::SetConfigPath(std::optional<std::string> folder) {
    gConfigPath = std::move(folder);
}

std::string Application::deviceModel() {
    if (gModel) return *gModel;
    struct utsname u {};
    if (::uname(&u) == 0 && u.machine[0]) return std::string("Linux ") + u.machine + " PC";
    return "Linux PC";
}
void Application::SetDeviceModel(std::optional<std::string> model) {
    gModel = std::move(model);
}
RuntimePlatform Application::platform() {
    return gPlatform ? *gPlatform : RuntimePlatform::LinuxPlayer;
}
void Application::SetPlatform(std::optional<RuntimePlatform> p) {
    gPlatform = p;
}

bool Application::IsOpenableUrl(const std::string& url) {
    for (char ch : url)
        if (static_cast<unsigned char>(ch) < 0x21 || ch == 0x7f) return false;  // no spaces or controls
    return StartsWith(url, "https://") || StartsWith(url, "http://") || StartsWith(url, "market://") ||
           StartsWith(url, "itms-apps://") || StartsWith(url, "amzn://");
}

bool Application::OpenURL(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Log::Warning("OpenURL: refused '" + Log::Printable(url) +
                     "': only http, https and store links are opened");
        return false;
    }
    if (gOpener) {
        gOpener(url);
        return true;
    }
    // xdg-open takes exactly one argument; the scheme check above means it never starts with '-'.
    char prog[] = "xdg-open";
    std::string arg = url;
    char* argv[] = {prog, arg.data(), nullptr};
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    int rc = posix_spawnp(&pid, prog, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        Log::Warning("OpenURL: could not start xdg-open for '" + Log::Printable(url) + "'");
        return false;
    }
    // Reap it when it ends, so that it does not linger as a zombie; the opener returns quickly.
    if (pid > 0) std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return true;
}

void Application::SetUrlOpenerForTests(std::function<void(const std::string&)> opener) {
    gOpener = std::move(opener);
}

void Application::Quit(int exitCode) {
    if (Engine* e = Engine::Current()) e->RequestQuit(exitCode);
}

void Application::ResetOverrides() {
    gDataPath.reset();
    gConfigPath.reset();
    gModel.reset();
    gPlatform.reset();
    gOpener = nullptr;
    gResources.reset();
}

std::string Resources::root() {
    if (gResources) return *gResources;
    if (const char* env = std::getenv("BACKROADS_RESOURCES"); env && *env) return env;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        if (auto near = ResourcesNear(exe.string())) return *near;
    }
    // A program run from its build folder: the source tree's.
    return BACKROADS_DEFAULT_RESOURCES;
}

std::optional<std::string> Resources::ResourcesNear(const std::string& program) {
    const std::filesystem::path folder = std::filesystem::path(program).parent_path();
    // Beside a copied program, then where cmake --install puts them (cmake/Install.cmake).
    for (const std::filesystem::path& candidate :
         {folder / "resources", (folder / ".." / "share" / "backroads").lexically_normal()}) {
        std::error_code ec;
        if (std::filesystem::is_directory(candidate, ec)) return candidate.string();
    }
    return std::nullopt;
}

void Resources::SetRoot(std::optional<std::string> folder) {
    gResources = std::move(folder);
}

namespace {
// The resource's file under the root, or nothing (with a warning) for a path that is not a plain
// relative path inside the resources folder.
std::optional<std::string> ResourceFile(const std::string& path) {
    std::filesystem::path rel(path);
    if (path.empty() || rel.is_absolute()) {
        Log::Warning("Resources: refused '" + path + "': not a relative resource path");
        return std::nullopt;
    }
    for (auto& part : rel) {
        if (part == "..") {
            Log::Warning("Resources: refused '" + path + "': it leaves the resources folder");
            return std::nullopt;
        }
    }
    return Resources::root() + "/" + path;
}

std::optional<std::string> ReadResource(const std::string& path, const std::string& file,
                                        std::size_t maxBytes) {
    std::string error;
    auto data = Files::ReadAll(file, maxBytes, &error);
    if (!data) Log::Warning("Resources: cannot load '" + path + "': " + error);
    return data;
}
}  // namespace

std::optional<std::string> Resources::LoadText(const std::string& path) {
    auto base = ResourceFile(path);
    if (!base) return std::nullopt;
    for (const char* ext : {"", ".json", ".txt"}) {
        std::string candidate = *base + ext;
        if (Files::Exists(candidate)) return ReadResource(path, candidate, 4u << 20);
    }
    Log::Warning("Resources: no resource '" + path + "' in '" + root() + "'");
    return std::nullopt;
}

std::optional<std::string> Resources::LoadBytes(const std::string& path, std::size_t maxBytes) {
    auto file = ResourceFile(path);
    if (!file) return std::nullopt;
    if (!Files::Exists(*file)) {
        Log::Warning("Resources: no resource '" + path + "' in '" + root() + "'");
        return std::nullopt;
    }
    return ReadResource(path, *file, maxBytes);
}

bool Resources::Exists(const std::string& path) {
    std::filesystem::path rel(path);
    if (path.empty() || rel.is_absolute()) return false;
    for (auto& part : rel)
        if (part == "..") return false;
    const std::string base = root() + "/" + path;
    for (const char* ext : {"", ".json", ".txt"})
        if (Files::Exists(base + ext)) return true;
    return false;
}

}  // namespace br
