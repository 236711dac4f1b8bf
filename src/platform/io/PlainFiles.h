#pragma once
// Files in a folder that someone else may have put things into (the data folder's caches): only
// regular files are read or replaced. A symlink, folder, FIFO or device at the path is left alone
// and refused with the reason, so nothing is read or written through it.
#include <cstddef>
#include <optional>
#include <string>

#include "platform/io/Files.h"

namespace br {

enum class PathKind { Missing, Regular, Other };

class PlainFiles {
public:
    // What is at `path` itself (a symlink is Other, whatever it points to).
    static PathKind KindOf(const std::string& path);
    // Contents of a regular file of at most `maxBytes`; never opens a FIFO, device or symlink.
    static std::optional<std::string> Read(const std::string& path, std::size_t maxBytes,
                                           std::string* error = nullptr);
    // Replaces a regular file atomically (Files::WriteAtomic) or creates a missing one.
    static FileResult Write(const std::string& path, const std::string& contents);
};

}  // namespace br
