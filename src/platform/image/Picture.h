#pragma once
// Decoding of pictures the program does not control (downloads, cache files): PNG or JPEG, told
// apart by their first bytes, never by a file name. Width, height and pixel count are checked
// against the limits from the header, before any pixel memory is taken; a truncated or corrupt
// picture is refused with the reason, never half-decoded.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace br {

// Straight RGBA8, rows from the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

struct PictureLimits {
    int maxWidth = 2048;
    int maxHeight = 2048;
    std::size_t maxPixels = 2048u * 2048u;
};

enum class PictureFormat { Unknown, Png, Jpeg };

PictureFormat SniffPicture(std::string_view bytes);

// Nothing, with the reason in `error`, for anything that is not a whole PNG or JPEG within the
// limits.
std::optional<Picture> DecodePicture(std::string_view bytes, const PictureLimits& limits = {},
                                     std::string* error = nullptr);
std::optional<Picture> DecodePng(std::string_view bytes, const PictureLimits& limits, std::string* error);
std::optional<Picture> DecodeJpeg(std::string_view bytes, const PictureLimits& limits, std::string* error);

// Whether a picture of this size fits the limits (the reason in `error` when not).
bool FitsLimits(long long width, long long height, const PictureLimits& limits, std::string* error);

}  // namespace br
