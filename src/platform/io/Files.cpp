#include "platform/io/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace br {
namespace {
FileFault gFault = FileFault::None;
std::string gReadFaultPath;
int gReadFault = 0;

std::string ErrnoText(const std::string& what, const std::string& path) {
    return what + " '" + path + "': " + std::strerror(errno);
}

std::string FolderOf(const std::string& path) {
    auto parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

bool WriteFully(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}
}  // namespace

bool Files::Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

ReadResult Files::Read(const std::string& path, std::size_t maxBytes, SymlinkPolicy links) {
    ReadResult out;
    auto fail = [&](ReadStatus status, std::string why) {
        out.status = status;
        out.error = std::move(why);
        return std::move(out);
    };
    // Non-blocking, so that opening a FIFO without a writer returns at once; the type is checked
    // on the descriptor itself, not by a look at the path before opening.
    const int noFollow = links == SymlinkPolicy::Refuse ? O_NOFOLLOW : 0;
    int fd = !gReadFaultPath.empty() && path == gReadFaultPath
                 ? (errno = gReadFault, -1)
                 : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | noFollow);
    if (fd < 0 && noFollow && errno == ELOOP)
        return fail(ReadStatus::NotRegular, "'" + path + "' is a symbolic link");
    if (fd < 0)
        return fail(errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed,
                    ErrnoText("cannot open", path));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        std::string why = ErrnoText("cannot read", path);
        ::close(fd);
        return fail(ReadStatus::Failed, why);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(ReadStatus::NotRegular, "'" + path + "' is not a regular file");
    }
    auto tooLarge = [&] {
        return fail(ReadStatus::TooLarge,
                    "'" + path + "' is larger than " + std::to_string(maxBytes) + " bytes");
    };
    // A file that says it is too large is refused before any of it is read.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return tooLarge();
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::string why = ErrnoText("cannot read", path);
            ::close(fd);
            return fail(ReadStatus::Failed, why);
        }
        if (n == 0) break;
        if (out.data.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            out.data.clear();
            return tooLarge();
        }
        out.data.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    out.status = ReadStatus::Ok;
    return out;
}

std::optional<std::string> Files::ReadAll(const std::string& path, std::size_t maxBytes, std::string* error) {
    ReadResult r = Read(path, maxBytes);
    if (!r) {
        if (error) *error = std::move(r.error);
        return std::nullopt;
    }
    return std::move(r.data);
}

FileResult Files::WriteAtomic(const std::string& path, const std::string& contents) {
    const std::string folder = FolderOf(path);
    // rename() would replace a symlink or a device node at the path with the new file.
    if (struct stat st{}; ::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return {false, "'" + path + "' is not a regular file; it is left as it is"};
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    const std::string tmp =
        path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(rng() % 1000000);

    int fd = gFault == FileFault::OpenFails
                 ? (errno = EACCES, -1)
                 : ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return {false, ErrnoText("cannot create", tmp)};

    auto fail = [&](const std::string& msg) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return FileResult{false, msg};
    };
    if (gFault == FileFault::WriteFails) return (errno = EIO, fail(ErrnoText("cannot write", tmp)));
    if (gFault == FileFault::DiskFull) return (errno = ENOSPC, fail(ErrnoText("cannot write", tmp)));
    if (!WriteFully(fd, contents.data(), contents.size())) return fail(ErrnoText("cannot write", tmp));
    if (gFault == FileFault::SyncFails) return (errno = EIO, fail(ErrnoText("cannot sync", tmp)));
    if (::fsync(fd) != 0) return fail(ErrnoText("cannot sync", tmp));
    if (::close(fd) != 0) {
        ::unlink(tmp.c_str());
        return {false, ErrnoText("cannot close", tmp)};
    }
    if (gFault == FileFault::RenameFails || ::rename(tmp.c_str(), path.c_str()) != 0) {
        if (gFault == FileFault::RenameFails) errno = EXDEV;
        std::string msg = ErrnoText("cannot replace", path);
        ::unlink(tmp.c_str());
        return {false, msg};
    }
    // The rename is only durable once the folder's entry is on disk.
    int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return {true, {}};
}

FileResult Files::Delete(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return {false, ErrnoText("cannot delete", path)};
    return {true, {}};
}

FileResult Files::EnsureFolder(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) return {false, "cannot create folder '" + path + "': " + ec.message()};
    return {true, {}};
}

FileResult Files::MoveAside(const std::string& path, int keep, std::string* movedTo) {
    namespace fs = std::filesystem;
    const fs::path target(path);
    const std::string prefix = target.filename().string() + ".bad-";
    std::vector<unsigned long> taken;
    std::error_code ec;
    fs::directory_iterator it(target.parent_path().empty() ? fs::path(".") : target.parent_path(), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        taken.push_back(std::stoul(digits));
    }
    std::sort(taken.begin(), taken.end());
    const unsigned long next = taken.empty() ? 1 : taken.back() + 1;
    const std::string aside = path + ".bad-" + std::to_string(next);
    if (::rename(path.c_str(), aside.c_str()) != 0) return {false, ErrnoText("cannot move aside", path)};
    if (movedTo) *movedTo = aside;
    taken.push_back(next);
    for (std::size_t i = 0; i + static_cast<std::size_t>(std::max(keep, 1)) < taken.size(); ++i)
        ::unlink((path + ".bad-" + std::to_string(taken[i])).c_str());
    return {true, {}};
}

int Files::RemoveLeftoverTemporaries(const std::string& folder) {
    namespace fs = std::filesystem;
    const std::string ours = std::to_string(::getpid());
    int removed = 0;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        // "<name>.tmp<pid>-<n>", as WriteAtomic names them.
        const std::string name = it->path().filename().string();
        const std::size_t at = name.rfind(".tmp");
        if (at == std::string::npos || at == 0) continue;
        const std::string tail = name.substr(at + 4);
        const std::size_t dash = tail.find('-');
        if (dash == std::string::npos || dash == 0 || dash + 1 == tail.size() ||
            tail.find_first_not_of("0123456789-") != std::string::npos ||
            tail.find('-', dash + 1) != std::string::npos)
            continue;
        if (tail.substr(0, dash) == ours) continue;  // a write of this process may be under way
        std::error_code ignored;
        if (it->is_regular_file(ignored) && !it->is_symlink(ignored) && fs::remove(it->path(), ignored))
            ++removed;
    }
    return removed;
}

std::string Files::Join(const std::string& folder, const std::string& name) {
    return (std::filesystem::path(folder) / name).string();
}

void Files::InjectFaultForTests(FileFault fault) {
    gFault = fault;
    if (fault == FileFault::None) gReadFaultPath.clear();
}

void Files::InjectReadFaultForTests(const std::string& path, int error) {
    gReadFaultPath = path;
    gReadFault = error;
}

}  // namespace br
