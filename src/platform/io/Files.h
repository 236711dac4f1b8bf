#pragma once
// Whole-file access. Writes replace the old file atomically: a temporary file in the same folder
// is written, flushed and synced, renamed over the target, and the folder is synced, so a crash
// leaves either the old or the new contents, never a mix.
#include <cstddef>
#include <optional>
#include <string>

namespace br {

enum class FileFault { None, OpenFails, WriteFails, DiskFull, SyncFails, RenameFails };

struct [[nodiscard]] FileResult {
    bool ok = false;
    std::string error;  // what went wrong, for the log
    explicit operator bool() const { return ok; }
};

class Files {
public:
    static bool Exists(const std::string& path);
    // Contents, or nothing when the file is missing, unreadable or larger than `maxBytes`.
    [[nodiscard]] static std::optional<std::string> ReadAll(const std::string& path,
                                                            std::size_t maxBytes = 64u << 20,
                                                            std::string* error = nullptr);
    static FileResult WriteAtomic(const std::string& path, const std::string& contents);
    static FileResult Delete(const std::string& path);
    // Creates the folder and its parents when missing.
    static FileResult EnsureFolder(const std::string& path);
    // Joins a folder and a file name with the platform's separator.
    static std::string Join(const std::string& folder, const std::string& name);

    // Tests: makes the next atomic writes fail at the given point (None restores normal writes).
    static void InjectFaultForTests(FileFault fault);
};

}  // namespace br
