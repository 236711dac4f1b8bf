// PNG decoding with libpng, bounded before allocation.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/image/Picture.h"

namespace br {
namespace {

struct Source {
    const unsigned char* data;
    size_t size;
    size_t pos;
};

struct Outcome {
    char message[200] = "";
    bool outsideLimits = false;
    int width = 0, height = 0;
};

void ReadBytes(png_structp png, png_bytep out, png_size_t n) {
    auto* s = static_cast<Source*>(png_get_io_ptr(png));
    if (n > s->size - s->pos) png_error(png, "the picture ends early");
    std::memcpy(out, s->data + s->pos, n);
    s->pos += n;
}

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
    auto* o = static_cast<Outcome*>(png_get_error_ptr(png));
    std::snprintf(o->message, sizeof o->message, "%s", message);
    png_longjmp(png, 1);
}

// libpng checks the limits itself in the header, before anything else is read, and names a size
// beyond them in a warning ahead of its error.
void OnWarning(png_structp png, png_const_charp message) {
    if (std::strstr(message, "exceeds user limit"))
        static_cast<Outcome*>(png_get_error_ptr(png))->outsideLimits = true;
}

// Width or height as the header (after the signature and the IHDR chunk's head) declares it.
long long DeclaredSize(std::string_view bytes, size_t at) {
    if (bytes.size() < at + 4) return 0;
    long long v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// Kept free of C++ objects with destructors: libpng reports errors by longjmp. The pixel buffer
// belongs to the caller.
bool Decode(png_structp png, png_infop info, Source* src, const PictureLimits* limits,
            std::vector<unsigned char>* pixels, Outcome* outcome) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_user_limits(png, static_cast<png_uint_32>(limits->maxWidth),
                        static_cast<png_uint_32>(limits->maxHeight));
    // Ancillary chunks (text, profiles) cannot pile up or claim large buffers.
    png_set_chunk_cache_max(png, 64);
    png_set_chunk_malloc_max(png, 1u << 20);
    png_set_read_fn(png, src, ReadBytes);
    png_read_info(png, info);

    png_uint_32 w = 0, h = 0;
    int depth = 0, colorType = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colorType, nullptr, nullptr, nullptr);
    outcome->width = static_cast<int>(w);
    outcome->height = static_cast<int>(h);
    if (!FitsLimits(w, h, *limits, nullptr)) {
        outcome->outsideLimits = true;
        return false;
    }
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const size_t stride = static_cast<size_t>(w) * 4;
    if (png_get_rowbytes(png, info) != stride) png_error(png, "unexpected row layout");

    pixels->assign(stride * h, 0);
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < h; ++y) png_read_row(png, pixels->data() + stride * y, nullptr);
    // The rest of the file must be there too: a cut-off picture is refused, not shown in part.
    png_read_end(png, nullptr);
    return true;
}

}  // namespace

std::optional<Picture> DecodePng(std::string_view bytes, const PictureLimits& limits, std::string* error) {
    Outcome outcome;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &outcome, OnError, OnWarning);
    if (!png) {
        if (error) *error = "libpng could not start";
        return std::nullopt;
    }
    png_infop info = png_create_info_struct(png);
    Source src{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0};
    Picture picture;
    const bool ok = info && Decode(png, info, &src, &limits, &picture.rgba, &outcome);
    const bool started = info != nullptr;
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!ok) {
        if (outcome.outsideLimits)
            FitsLimits(DeclaredSize(bytes, 16), DeclaredSize(bytes, 20), limits, error);
        else if (error)
            *error = std::string("not a readable PNG picture: ") + (started ? outcome.message : "no memory");
        return std::nullopt;
    }
    picture.width = outcome.width;
    picture.height = outcome.height;
    return picture;
}

}  // namespace br
