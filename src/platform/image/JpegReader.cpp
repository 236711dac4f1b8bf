// JPEG decoding with libjpeg, bounded before allocation.
#include <cstddef>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <csetjmp>

#include "platform/image/Picture.h"

namespace br {
namespace {

// Progressive pictures can ask for any number of scans, each a pass over the whole picture.
constexpr int kMaxScans = 64;

// The handlers cast libjpeg's err pointer back to this struct, so mgr has to stay the first
// member.
struct ErrorSink {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's own error_exit, which would end the process. It must not return, since
// libjpeg carries on as if the error had been dealt with.
[[noreturn]] void OnError(j_common_ptr c) {
    auto* sink = reinterpret_cast<ErrorSink*>(c->err);
    (*c->err->format_message)(c, sink->message);
    std::longjmp(sink->jump, 1);
}

// Warnings (corrupt data, a premature end) count as errors: libjpeg would fill the rest with grey.
void OnMessage(j_common_ptr c, int level) {
    // Negative levels are warnings; zero and above are trace messages, dropped here.
    if (level < 0) OnError(c);
}

void OnProgress(j_common_ptr c) {
    auto* d = reinterpret_cast<j_decompress_ptr>(c);
    // Scans count from 1, so the 64th still passes and the 65th jumps out.
    if (d->input_scan_number > kMaxScans) {
        auto* sink = reinterpret_cast<ErrorSink*>(c->err);
        std::snprintf(sink->message, sizeof sink->message, "more than %d scans", kMaxScans);
        std::longjmp(sink->jump, 1);
    }
}

struct Outcome {
    bool outsideLimits = false;
    int width = 0, height = 0;
};

// Kept free of C++ objects with destructors: errors arrive by longjmp. The pixel buffer belongs
// to the caller.
bool Decode(jpeg_decompress_struct* cinfo, ErrorSink* sink, jpeg_progress_mgr* progress,
            const unsigned char* data, size_t size, const PictureLimits* limits,
            std::vector<unsigned char>* pixels, Outcome* outcome) {
    // Has to come before the first libjpeg call: any later error lands here a second time and
    // leaves with false.
    if (setjmp(sink->jump)) return false;
    jpeg_create_decompress(cinfo);
    // Caps libjpeg's working memory at 96 MiB. This and the progress hook follow
    // jpeg_create_decompress because that call builds mem and clears the other fields except err
    // and client_data.
    cinfo->mem->max_memory_to_use = 96L << 20;
    progress->progress_monitor = OnProgress;
    cinfo->progress = progress;
    jpeg_mem_src(cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return false;
    outcome->width = static_cast<int>(cinfo->image_width);
    outcome->height = static_cast<int>(cinfo->image_height);
    if (!FitsLimits(cinfo->image_width, cinfo->image_height, *limits, nullptr)) {
        outcome->outsideLimits = true;
        return false;
    }
    // Set after the header is read, as jpeg_read_header resets it to a default. The fourth byte of
    // each pixel comes out opaque.
    cinfo->out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(cinfo);
    if (cinfo->output_components != 4 || cinfo->output_width != cinfo->image_width ||
        cinfo->output_height != cinfo->image_height) {
        std::snprintf(sink->message, sizeof sink->message, "unexpected output layout");
        return false;
    }
    const size_t stride = static_cast<size_t>(cinfo->output_width) * 4;
    pixels->assign(stride * cinfo->output_height, 0);
    while (cinfo->output_scanline < cinfo->output_height) {
        // libjpeg advances output_scanline itself, so it both picks the row and ends the loop.
        JSAMPROW row = pixels->data() + stride * cinfo->output_scanline;
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1) {
            std::snprintf(sink->message, sizeof sink->message, "the picture ends early");
            return false;
        }
    }
    // Reads on to the end marker; if that is missing, the warning goes through OnMessage and the
    // picture is refused.
    jpeg_finish_decompress(cinfo);
    return true;
}

}  // namespace

std::optional<Picture> DecodeJpeg(std::string_view bytes, const PictureLimits& limits, std::string* error) {
    jpeg_decompress_struct cinfo{};
    ErrorSink sink{};
    // Fills in every default handler, so the two overrides come after it, and err must be set
    // before Decode creates the decompressor.
    cinfo.err = jpeg_std_error(&sink.mgr);
    sink.mgr.error_exit = OnError;
    sink.mgr.emit_message = OnMessage;
    jpeg_progress_mgr progress{};
    Outcome outcome;
    Picture picture;
    const bool ok = Decode(&cinfo, &sink, &progress, reinterpret_cast<const unsigned char*>(bytes.data()),
                           bytes.size(), &limits, &picture.rgba, &outcome);
    // Runs on success and failure alike. The zeroed cinfo lets it do nothing if creation failed
    // before there was any memory to free.
    jpeg_destroy_decompress(&cinfo);
    if (!ok) {
        // Decode passed no error string, so the check is repeated here only to word the reason.
        if (outcome.outsideLimits)
            FitsLimits(outcome.width, outcome.height, limits, error);
        else if (error)
            *error = std::string("not a readable JPEG picture: ") +
                     (sink.message[0] ? sink.message : "bad header");
        return std::nullopt;
    }
    picture.width = outcome.width;
    picture.height = outcome.height;
    return picture;
}

}  // namespace br
