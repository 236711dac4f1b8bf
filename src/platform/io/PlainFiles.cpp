#include "platform/io/PlainFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace br {

PathKind PlainFiles::KindOf(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? PathKind::Missing : PathKind::Other;
    return S_ISREG(st.st_mode) ? PathKind::Regular : PathKind::Other;
}

std::optional<std::string> PlainFiles::Read(const std::string& path, std::size_t maxBytes,
                                            std::string* error) {
    auto fail = [&](std::string why) -> std::optional<std::string> {
        if (error) *error = "'" + path + "' " + why;
        return std::nullopt;
    };
    // No-follow and non-blocking, then the descriptor itself is checked: no window between a check
    // and the open.
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(errno == ELOOP ? "is a symbolic link"
                                   : std::string("cannot be opened: ") + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("is not a regular file");
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return fail("is larger than " + std::to_string(maxBytes) + " bytes");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::string out;
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return fail(std::string("cannot be read: ") + std::strerror(errno));
        }
        if (n == 0) break;
        if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            return fail("is larger than " + std::to_string(maxBytes) + " bytes");
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

FileResult PlainFiles::Write(const std::string& path, const std::string& contents) {
    if (KindOf(path) == PathKind::Other)
        return {false, "'" + path + "' is not a regular file; left as it is"};
    return Files::WriteAtomic(path, contents);
}

}  // namespace br
