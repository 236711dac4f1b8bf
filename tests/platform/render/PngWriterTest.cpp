/*
 * Encodes small RGBA pictures as PNG, decodes one again with libpng's simplified read calls and
 * compares it byte for byte, then passes buffers that do not fit their stated size and expects a
 * refusal.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>

#include "platform/render/PngWriter.h"
#include "support/HeadlessWorld.h"

using namespace br;

TEST(PngWriter, EncodedPicturesDecodeToTheSamePixels) {
    const int w = 7, h = 3;
    std::vector<unsigned char> rgba(static_cast<size_t>(w * h * 4));
    // 37 shares no factor with 256, so the 84 bytes all differ and a swapped channel or row would
    // show.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<unsigned char>(i * 37 % 256);
    std::optional<std::string> png = EncodePng(w, h, rgba);
    ASSERT_TRUE(png);
    ASSERT_GE(png->size(), 8u);
    EXPECT_EQ(png->substr(1, 3), "PNG");

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, png->data(), png->size()));
    // Set between the two read calls: it fixes the output layout, and PNG_IMAGE_SIZE derives 7 * 3
    // * 4 = 84 bytes from it.
    image.format = PNG_FORMAT_RGBA;
    EXPECT_EQ(image.width, 7u);
    EXPECT_EQ(image.height, 3u);
    std::vector<unsigned char> back(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, back.data(), 0, nullptr));
    EXPECT_EQ(back, rgba);
}

TEST(PngWriter, MismatchedSizesAreRefusedAndFilesAreWritten) {
    test::HeadlessWorld world;
    std::string error;
    EXPECT_FALSE(EncodePng(4, 4, std::vector<unsigned char>(10), &error));
    EXPECT_NE(error.find("4x4"), std::string::npos);
    EXPECT_FALSE(EncodePng(0, 4, {}));
    const std::string path = (world.dataDir() / "shot.png").string();
    FileResult r = WritePng(path, 2, 2, std::vector<unsigned char>(16, 200));
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_GT(std::filesystem::file_size(path), 8u);
    // 3 x 2 pixels need 24 bytes, but 16 are given.
    EXPECT_FALSE(WritePng(path, 3, 2, std::vector<unsigned char>(16, 200)).ok);
}
