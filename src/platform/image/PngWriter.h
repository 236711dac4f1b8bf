#pragma once
// PNG encoding of RGBA8 pictures (screenshots, generated textures).
#include <optional>
#include <string>
#include <vector>

#include "platform/io/Files.h"

namespace br {

// Rows from the top; `rgba` holds width * height * 4 bytes. Nothing when the sizes do not match
// or libpng fails (the reason goes to `error`).
std::optional<std::string> EncodePng(int width, int height, const std::vector<unsigned char>& rgba,
                                     std::string* error = nullptr);
// Encodes and writes the file atomically.
FileResult WritePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba);

}  // namespace br
