#include "platform/io/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

namespace br {
namespace {
FileFault gFault = FileFault::None;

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

std::optional<std::string> Files::ReadAll(const std::string& path, std::size_t maxBytes, std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = ErrnoText("cannot open", path);
        return std::nullopt;
    }
    std::string out;
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (error) *error = ErrnoText("cannot read", path);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
            if (error) *error = "'" + path + "' is larger than " + std::to_string(maxBytes) + " bytes";
            ::close(fd);
            return std::nullopt;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

FileResult Files::WriteAtomic(const std::string& path, const std::string& contents) {
    const std::string folder = FolderOf(path);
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

std::string Files::Join(const std::string& folder, const std::string& name) {
    return (std::filesystem::path(folder) / name).string();
}

void Files::InjectFaultForTests(FileFault fault) {
    gFault = fault;
}

}  // namespace br
