#pragma once
// One program per data folder: an advisory lock (flock) on the folder itself, held for as long as
// the FolderLock lives. The kernel drops it when the process ends, however it ends, so a crash
// never leaves a stale lock. The folder's own descriptor is locked, so no lock file is left in it.
//
// Within one process the lock is shared: taking it again for a folder this process already holds
// succeeds (tests run the program in-process on the fixture's folder); it is released with the
// last holder. Another process that holds it makes Acquire fail with HeldElsewhere.
#include <optional>
#include <string>

namespace br {

enum class FolderLockFailure { None, HeldElsewhere, Failed };

class FolderLock {
public:
    // The lock of `folder`, which must exist; nothing with why in `error` otherwise.
    static std::optional<FolderLock> Acquire(const std::string& folder, FolderLockFailure* failure = nullptr,
                                             std::string* error = nullptr);
    // Whether this process holds the lock of `folder`.
    static bool HeldFor(const std::string& folder);

    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

private:
    explicit FolderLock(std::string key) : key_(std::move(key)) {}
    void Release();
    std::string key_;  // the folder's canonical path; empty once moved from
};

}  // namespace br
