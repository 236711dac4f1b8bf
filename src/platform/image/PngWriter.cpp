/*
 * Turns RGBA pixels into a PNG held in memory and, when a path is given, hands the finished bytes
 * to an atomic file write. EncodePng checks the sizes and owns the libpng structs, while Encode
 * makes the calls that write the picture. The output reaches a string through a write callback, so
 * a failed encode ends before a file is touched.
 */
#include "platform/image/PngWriter.h"

#include <png.h>

#include <csetjmp>

namespace br {
namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

void NoFlush(png_structp) {}

// Kept free of C++ objects with destructors: libpng reports errors by longjmp.
bool Encode(png_structp png, png_infop info, int width, int height, const unsigned char* rgba,
            std::string* out) {
    // An error in one of the libpng calls below jumps back to this point with a non-zero value, so
    // this has to run before the first of them.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 6);
    png_write_info(png, info);
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) png_write_row(png, rgba + stride * static_cast<size_t>(y));
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::optional<std::string> EncodePng(int width, int height, const std::vector<unsigned char>& rgba,
                                     std::string* error) {
    // The sign tests come first because a negative size cast to size_t would become huge. The
    // exact match keeps the row pointers in Encode inside the buffer: a 2x3 picture needs 24
    // bytes.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        if (error)
            *error = "picture size " + std::to_string(width) + "x" + std::to_string(height) +
                     " does not match its " + std::to_string(rgba.size()) + " bytes";
        return std::nullopt;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        if (error) *error = "libpng could not start";
        return std::nullopt;
    }
    png_infop info = png_create_info_struct(png);
    std::string out;
    const bool ok = info && Encode(png, info, width, height, rgba.data(), &out);
    // Reached on success and failure alike; when the info struct could not be made, only the write
    // struct is there to destroy.
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!ok) {
        if (error) *error = "libpng failed to encode the picture";
        return std::nullopt;
    }
    return out;
}

FileResult WritePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba) {
    std::string error;
    std::optional<std::string> bytes = EncodePng(width, height, rgba, &error);
    if (!bytes) return {false, error};
    return Files::WriteAtomic(path, *bytes);
}

}  // namespace br
