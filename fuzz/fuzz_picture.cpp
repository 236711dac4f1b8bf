// Feeds arbitrary bytes to the picture decoder, as a download or a cache file would. Whatever the
// bytes, it must return normally; a picture it accepts must be within the limits, hold exactly
// width x height RGBA pixels, and come back unchanged through the cache's PNG encoding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/image/Picture.h"
#include "platform/image/PngWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Small limits keep each run quick while still reaching every path past the size check.
    const br::PictureLimits limits{.maxWidth = 512, .maxHeight = 512, .maxPixels = 128u * 1024u};
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::optional<br::Picture> picture = br::DecodePicture(bytes, limits);
    if (!picture) return 0;
    if (picture->width <= 0 || picture->height <= 0 || picture->width > limits.maxWidth ||
        picture->height > limits.maxHeight ||
        static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height) >
            limits.maxPixels ||
        picture->rgba.size() != static_cast<std::size_t>(picture->width) * picture->height * 4)
        std::abort();
    std::optional<std::string> png = br::EncodePng(picture->width, picture->height, picture->rgba);
    if (!png) std::abort();
    std::optional<br::Picture> back = br::DecodePng(*png, limits, nullptr);
    if (!back || back->width != picture->width || back->height != picture->height ||
        back->rgba != picture->rgba)
        std::abort();
    return 0;
}
