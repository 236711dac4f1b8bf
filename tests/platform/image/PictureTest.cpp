/*
 * Feeds byte strings to the decoder and checks what it accepts, what it refuses and which reason
 * it gives. The format is told from the bytes themselves, then one decode call returns size and
 * RGBA for both formats. The refusal cases share one loop that looks for a reason in the error
 * text, and the last test passes its own limits so that each bound can fail alone.
 */
#include "platform/image/Picture.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "support/SamplePictures.h"

using namespace br;
using namespace br::test;

TEST(Picture, PngAndJpegAreToldApartByContentAndDecodeToRgba) {
    struct Case {
        const char* what;
        std::string bytes;
        PictureFormat format;
        int width, height;
        std::array<int, 4> firstPixel;
        int colourTolerance;  // JPEG is lossy; alpha is exact in both
    };
    const std::vector<Case> cases = {
        {"PNG", SamplePng(5, 3, {10, 20, 30, 128}), PictureFormat::Png, 5, 3, {10, 20, 30, 128}, 0},
        {"JPEG", SampleJpeg(), PictureFormat::Jpeg, 16, 8, {200, 40, 40, 255}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(SniffPicture(c.bytes), c.format);
        std::optional<Picture> p = DecodePicture(c.bytes);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->width, c.width);
        EXPECT_EQ(p->height, c.height);
        // Four bytes per pixel with no row padding: the 5 x 3 PNG must give 60 bytes. It is an
        // ASSERT because the loop below indexes the buffer.
        ASSERT_EQ(p->rgba.size(), static_cast<size_t>(c.width * c.height * 4));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(p->rgba[i], c.firstPixel[i], c.colourTolerance) << "channel " << i;
        EXPECT_EQ(p->rgba[3], c.firstPixel[3]);
    }
}

TEST(Picture, EverythingButAWholePictureWithinTheLimitsIsRefused) {
    const std::string png = SamplePng(8, 8);
    const std::string jpeg = SampleJpeg();
    std::string corruptPng = png;
    // A PNG ends with a 12-byte end chunk, and the 4 bytes before it are the data chunk's
    // checksum, so 20 bytes from the end is still compressed data.
    corruptPng[png.size() - 20] ^= 0x5a;  // inside the picture data: its checksum no longer holds
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"empty", "", "neither a PNG nor a JPEG"},
        {"text", "<html>not found</html>", "neither a PNG nor a JPEG"},
        {"GIF", "GIF89a\x01\x00\x01\x00\x00\x00\x00;", "neither a PNG nor a JPEG"},
        {"PNG signature only", png.substr(0, 8), "not a readable PNG"},
        {"PNG cut in its data", png.substr(0, png.size() / 2), "not a readable PNG"},
        {"PNG without its end", png.substr(0, png.size() - 12), "not a readable PNG"},
        {"PNG with a bad checksum", corruptPng, "not a readable PNG"},
        {"PNG of 30000 x 30000", PngDeclaring(30000, 30000), "outside the limits"},
        {"PNG of 2049 x 1", PngDeclaring(2049, 1), "outside the limits"},
        {"PNG of 0 x 5", PngDeclaring(0, 5), "not a readable PNG"},
        {"JPEG cut short", jpeg.substr(0, jpeg.size() - 40), "not a readable JPEG"},
        {"JPEG header only", jpeg.substr(0, 20), "not a readable JPEG"},
        {"JPEG of 30000 x 30000", JpegDeclaring(30000, 30000), "outside the limits"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(DecodePicture(c.bytes, {}, &error)) << c.what;
        // Each reason is only a part of the message, so the wording around it may change without
        // breaking the cases.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(Picture, LimitsBoundWidthHeightAndPixelsApart) {
    const PictureLimits limits{.maxWidth = 64, .maxHeight = 64, .maxPixels = 1000};
    EXPECT_TRUE(DecodePicture(SamplePng(64, 10), limits));
    EXPECT_FALSE(DecodePicture(SamplePng(65, 1), limits));
    EXPECT_FALSE(DecodePicture(SamplePng(1, 65), limits));
    std::string error;
    // Both sides fit within 64, so only the pixel bound of 1000 can refuse this one.
    EXPECT_FALSE(DecodePicture(SamplePng(40, 40), limits, &error)) << "1600 pixels";
    EXPECT_NE(error.find("40 x 40"), std::string::npos) << error;
}
