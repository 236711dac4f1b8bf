#include "platform/io/PlainFiles.h"

#include <sys/stat.h>

#include <cerrno>

namespace br {

PathKind PlainFiles::KindOf(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? PathKind::Missing : PathKind::Other;
    return S_ISREG(st.st_mode) ? PathKind::Regular : PathKind::Other;
}

std::optional<std::string> PlainFiles::Read(const std::string& path, std::size_t maxBytes,
                                            std::string* error) {
    // A symlink is refused at the open, and the type checked on the descriptor itself: no window
    // between a check and the open.
    ReadResult r = Files::Read(path, maxBytes, SymlinkPolicy::Refuse);
    if (!r) {
        if (error) *error = std::move(r.error);
        return std::nullopt;
    }
    return std::move(r.data);
}

FileResult PlainFiles::Write(const std::string& path, const std::string& contents) {
    // The atomic write itself leaves a target that is not a regular file alone.
    return Files::WriteAtomic(path, contents);
}

}  // namespace br
