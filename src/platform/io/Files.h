#pragma once
// Whole-file access. Writes replace the old file atomically: a temporary file in the same folder
// is written, flushed and synced, renamed over the target, and the folder is synced, so a crash
// leaves either the old or the new contents, never a mix.
#include <cstddef>
#include <optional>
#include <string>

namespace br {

enum class FileFault { None, OpenFails, WriteFails, DiskFull, SyncFails, RenameFails };

enum class ReadStatus { Ok, Missing, NotRegular, TooLarge, Failed };
// Whether a read goes through a symlink at the path itself, or refuses it (NotRegular).
enum class SymlinkPolicy { Follow, Refuse };

struct [[nodiscard]] ReadResult {
    ReadStatus status = ReadStatus::Failed;
    std::string data;   // the contents when Ok
    std::string error;  // what went wrong, for the log
    explicit operator bool() const { return status == ReadStatus::Ok; }
};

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
    // Reads a regular file. The path is opened without blocking and checked on the open descriptor,
    // so a FIFO, device or folder at the path is refused (NotRegular) and never waited on.
    [[nodiscard]] static ReadResult Read(const std::string& path, std::size_t maxBytes = 64u << 20,
                                         SymlinkPolicy links = SymlinkPolicy::Follow);
    // Refuses (and leaves alone) a target that exists and is not a regular file: a symlink, a
    // device node, a FIFO or a folder.
    static FileResult WriteAtomic(const std::string& path, const std::string& contents);
    static FileResult Delete(const std::string& path);
    // Creates the folder and its parents when missing.
    static FileResult EnsureFolder(const std::string& path);
    // Renames the file to "<path>.bad-<n>" (n one above the highest there) and removes all but the
    // `keep` newest of those. `movedTo` gets the new name.
    static FileResult MoveAside(const std::string& path, int keep, std::string* movedTo = nullptr);
    // Removes what interrupted atomic writes of other processes left in `folder` (temporaries named
    // "<name>.tmp<pid>-<n>" with a pid not ours). Only safe while this process holds the folder's
    // FolderLock, so that no other live program is writing there. Returns how many went.
    static int RemoveLeftoverTemporaries(const std::string& folder);
    // Joins a folder and a file name with the platform's separator.
    static std::string Join(const std::string& folder, const std::string& name);

    // Tests: makes the next atomic writes fail at the given point (None restores normal writes and
    // reads).
    static void InjectFaultForTests(FileFault fault);
    // Tests: reads of exactly `path` fail with `error` (an errno value) until cleared with an empty path.
    static void InjectReadFaultForTests(const std::string& path, int error);
};

}  // namespace br
