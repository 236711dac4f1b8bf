#include "platform/io/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

namespace br {
namespace {
struct Held {
    int fd = -1;
    int holders = 0;
};

std::mutex gMutex;
std::map<std::string, Held>& Registry() {
    static std::map<std::string, Held> held;
    return held;
}

std::string KeyOf(const std::string& folder) {
    std::error_code ec;
    auto canonical = std::filesystem::canonical(folder, ec);
    return ec ? std::string() : canonical.string();
}
}  // namespace

std::optional<FolderLock> FolderLock::Acquire(const std::string& folder, FolderLockFailure* failure,
                                              std::string* error) {
    auto fail = [&](FolderLockFailure why, std::string text) -> std::optional<FolderLock> {
        if (failure) *failure = why;
        if (error) *error = std::move(text);
        return std::nullopt;
    };
    const std::string key = KeyOf(folder);
    if (key.empty()) return fail(FolderLockFailure::Failed, "no folder '" + folder + "'");
    std::lock_guard<std::mutex> guard(gMutex);
    Held& held = Registry()[key];
    if (held.holders == 0) {
        int fd = ::open(key.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            Registry().erase(key);
            return fail(FolderLockFailure::Failed, "cannot open '" + key + "': " + std::strerror(errno));
        }
        int rc;
        do {
            rc = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            const int err = errno;
            ::close(fd);
            Registry().erase(key);
            if (err == EWOULDBLOCK)
                return fail(FolderLockFailure::HeldElsewhere, "'" + key + "' is in use by another program");
            return fail(FolderLockFailure::Failed, "cannot lock '" + key + "': " + std::strerror(err));
        }
        held.fd = fd;
    }
    ++held.holders;
    if (failure) *failure = FolderLockFailure::None;
    return FolderLock(key);
}

bool FolderLock::HeldFor(const std::string& folder) {
    const std::string key = KeyOf(folder);
    std::lock_guard<std::mutex> guard(gMutex);
    auto it = Registry().find(key);
    return !key.empty() && it != Registry().end() && it->second.holders > 0;
}

FolderLock::FolderLock(FolderLock&& other) noexcept : key_(std::move(other.key_)) {
    other.key_.clear();
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        Release();
        key_ = std::move(other.key_);
        other.key_.clear();
    }
    return *this;
}

FolderLock::~FolderLock() {
    Release();
}

void FolderLock::Release() {
    if (key_.empty()) return;
    std::lock_guard<std::mutex> guard(gMutex);
    auto it = Registry().find(key_);
    if (it != Registry().end() && --it->second.holders == 0) {
        ::close(it->second.fd);  // closing the only descriptor drops the flock
        Registry().erase(it);
    }
    key_.clear();
}

}  // namespace br
