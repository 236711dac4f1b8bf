/*
 * Picks a decoder by the leading bytes of the data and holds the size check that the decoders
 * share. DecodePicture hands the bytes, limits and error string on unchanged, so the chosen
 * decoder words its own failures; only unrecognised data is reported here.
 */
#include "platform/image/Picture.h"

namespace br {

PictureFormat SniffPicture(std::string_view bytes) {
    static constexpr unsigned char kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Plain char may be signed, in which case 0xff would compare as -1.
    auto at = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= sizeof kPng) {
        bool png = true;
        for (size_t i = 0; i < sizeof kPng; ++i) png = png && at(i) == kPng[i];
        if (png) return PictureFormat::Png;
    }
    if (bytes.size() >= 3 && at(0) == 0xff && at(1) == 0xd8 && at(2) == 0xff) return PictureFormat::Jpeg;
    return PictureFormat::Unknown;
}

bool FitsLimits(long long width, long long height, const PictureLimits& limits, std::string* error) {
    // The sign tests come first, so the casts never see a negative number. The product may equal
    // maxPixels: with the defaults 2048 x 2048 passes, while 2049 x 1 fails on width.
    if (width <= 0 || height <= 0 || width > limits.maxWidth || height > limits.maxHeight ||
        static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) > limits.maxPixels) {
        if (error)
            *error = "a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                     " pixels is outside the limits (" + std::to_string(limits.maxWidth) + " x " +
                     std::to_string(limits.maxHeight) + ", " + std::to_string(limits.maxPixels) + " pixels)";
        return false;
    }
    return true;
}

std::optional<Picture> DecodePicture(std::string_view bytes, const PictureLimits& limits,
                                     std::string* error) {
    switch (SniffPicture(bytes)) {
        case PictureFormat::Png:
            return DecodePng(bytes, limits, error);
        case PictureFormat::Jpeg:
            return DecodeJpeg(bytes, limits, error);
        case PictureFormat::Unknown:
            break;
    }
    if (error) *error = "neither a PNG nor a JPEG picture";
    return std::nullopt;
}

}  // namespace br
