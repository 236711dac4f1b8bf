/*
 * Encodes raw RGBA and reads it back through the decoder, then checks that a buffer whose length
 * does not fit the stated size is refused, in memory and on disk.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/image/Picture.h"
#include "platform/image/PngWriter.h"
#include "support/HeadlessWorld.h"

using namespace br;

TEST(PngWriter, EncodedPicturesDecodeToTheSamePixels) {
    const int w = 7, h = 3;
    std::vector<unsigned char> rgba(static_cast<size_t>(w * h * 4));
    // 37 shares no factor with 256, so all 84 bytes differ and a swapped row or channel would
    // show.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<unsigned char>(i * 37 % 256);
    std::optional<std::string> png = EncodePng(w, h, rgba);
    ASSERT_TRUE(png);
    ASSERT_GE(png->size(), 8u);
    EXPECT_EQ(png->substr(1, 3), "PNG");

    std::optional<Picture> back = DecodePng(*png, {}, nullptr);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 7);
    EXPECT_EQ(back->height, 3);
    EXPECT_EQ(back->rgba, rgba);
}

TEST(PngWriter, MismatchedSizesAreRefusedAndFilesAreWritten) {
    test::HeadlessWorld world;
    std::string error;
    EXPECT_FALSE(EncodePng(4, 4, std::vector<unsigned char>(10), &error));
    EXPECT_NE(error.find("4x4"), std::string::npos);
    // An empty buffer does match 0 x 4, so it is the zero width that is refused.
    EXPECT_FALSE(EncodePng(0, 4, {}));
    const std::string path = (world.dataDir() / "shot.png").string();
    FileResult r = WritePng(path, 2, 2, std::vector<unsigned char>(16, 200));
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_GT(std::filesystem::file_size(path), 8u);
    // 3 x 2 needs 24 bytes, but 16 are given.
    EXPECT_FALSE(WritePng(path, 3, 2, std::vector<unsigned char>(16, 200)).ok);
}
