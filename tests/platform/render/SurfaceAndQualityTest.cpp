#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "platform/io/Files.h"
#include "platform/io/PlayerOptions.h"
#include "platform/render/RenderQuality.h"
#include "platform/render/SurfaceTextures.h"
#include "support/HeadlessWorld.h"

using namespace br;

namespace {

int Channel(const Texture& t, int x, int y, int c) {
    return t.rgba[(static_cast<size_t>(y) * static_cast<size_t>(t.width) + static_cast<size_t>(x)) * 4 +
                  static_cast<size_t>(c)];
}

// Mean colour step between neighbouring pixels at column (or row) i and i + 1, wrapping.
double Step(const Texture& t, int i, bool rows) {
    double sum = 0;
    const int n = rows ? t.width : t.height;
    for (int k = 0; k < n; ++k)
        for (int c = 0; c < 3; ++c)
            sum += rows ? std::abs(Channel(t, k, i, c) - Channel(t, k, (i + 1) % t.height, c))
                        : std::abs(Channel(t, i, k, c) - Channel(t, (i + 1) % t.width, k, c));
    return sum / (n * 3);
}

}  // namespace

TEST(Surfaces, EverySurfaceRepeatsWithoutASeamAndIsMadeOnce) {
    for (int i = 0; i < kSurfaceCount; ++i) {
        const Surface s = static_cast<Surface>(i);
        SCOPED_TRACE(i);
        const auto picture = SurfaceTexture(s);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture, SurfaceTexture(s));  // cached for the run
        ASSERT_GT(picture->width, 0);
        EXPECT_EQ(picture->height, picture->width);
        EXPECT_FALSE(picture->name.empty());
        // Painted when first needed, once.
        EXPECT_TRUE(picture->rgba.empty()) << "painted before anything needed the pixels";
        PaintPending(*picture);
        ASSERT_EQ(picture->rgba.size(), static_cast<size_t>(picture->width * picture->height) * 4);
        const unsigned char* pixels = picture->rgba.data();
        PaintPending(*picture);
        EXPECT_EQ(picture->rgba.data(), pixels);
        EXPECT_EQ(picture->rgba, GenerateSurface(s, picture->width).rgba);
        EXPECT_GT(SurfaceTile(s).x, 0);
        EXPECT_GT(SurfaceTile(s).y, 0);
        // The step across the wrap, both ways, is no larger than the steps inside the picture.
        for (bool rows : {false, true}) {
            const int n = rows ? picture->height : picture->width;
            double inside = 0;
            for (int k = 0; k < n - 1; ++k) inside = std::max(inside, Step(*picture, k, rows));
            EXPECT_LE(Step(*picture, n - 1, rows), inside + 1.0) << (rows ? "rows" : "columns");
        }
    }
}

TEST(Surfaces, PaintAndWindowsKeepTheirOwnColourWhileTheRestIsTinted) {
    // Alpha 0 marks what the mesh's colour leaves alone.
    auto untinted = [](const Texture& t, float u, float v) {
        const int x = std::min(static_cast<int>(u * static_cast<float>(t.width)), t.width - 1);
        const int y = std::min(static_cast<int>((1 - v) * static_cast<float>(t.height)), t.height - 1);
        return Channel(t, x, y, 3) == 0;
    };
    const Texture road = GenerateSurface(Surface::Road, 256);
    EXPECT_TRUE(untinted(road, 0.042f, 0.5f));  // edge line
    EXPECT_TRUE(untinted(road, 0.5f, 0.1f));    // a dash of the centre line
    EXPECT_FALSE(untinted(road, 0.5f, 0.4f));   // the gap between dashes
    EXPECT_FALSE(untinted(road, 0.25f, 0.5f));  // the lane
    const Texture wall = GenerateSurface(Surface::Plaster, 128);
    EXPECT_TRUE(untinted(wall, 0.42f, 0.5f));   // glass
    EXPECT_FALSE(untinted(wall, 0.05f, 0.5f));  // between windows
    EXPECT_FALSE(untinted(wall, 0.5f, 0.1f));   // below the sill
    const Texture grass = GenerateSurface(Surface::Grass, 64);
    for (size_t i = 3; i < grass.rgba.size(); i += 4) ASSERT_EQ(grass.rgba[i], 255);
}

TEST(RenderQuality, SoftwareRasterisersGetLowAndNamesReadBack) {
    struct Case {
        const char* renderer;
        RenderQuality want;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", RenderQuality::Low},
        {"softpipe", RenderQuality::Low},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", RenderQuality::High},
        {"AMD Radeon RX 6600 (radeonsi, navi23)", RenderQuality::High},
        {"", RenderQuality::High},
    };
    for (const Case& c : cases) EXPECT_EQ(QualityForRenderer(c.renderer), c.want) << c.renderer;
    for (RenderQuality q : kRenderQualities) EXPECT_EQ(ParseQuality(QualityName(q)), q);
    EXPECT_EQ(ParseQuality(" High \r"), RenderQuality::High);
    EXPECT_EQ(ParseQuality("ultra"), std::nullopt);
    // More quality never means less detail.
    EXPECT_LE(DetailsOf(RenderQuality::Low).shadowMapSize, DetailsOf(RenderQuality::High).shadowMapSize);
    EXPECT_LE(DetailsOf(RenderQuality::Low).roundSegments, DetailsOf(RenderQuality::High).roundSegments);
}

TEST(RenderQuality, PickedAtTheFirstStartIntoThePlayersSettingsThenTheStoredChoiceHolds) {
    test::HeadlessWorld world;
    EXPECT_EQ(ResolveQuality("llvmpipe"), RenderQuality::Low);
    EXPECT_EQ(PlayerOptions::Get().quality, "low");
    world.Relaunch();
    EXPECT_EQ(PlayerOptions::Get().quality, "low") << "stored in the settings file";
    // The player's choice stays, whatever the renderer says.
    ASSERT_TRUE(SaveQualitySetting(RenderQuality::High));
    world.Relaunch();
    EXPECT_EQ(ResolveQuality("llvmpipe"), RenderQuality::High);
    EXPECT_FALSE(Files::Exists((world.dataDir() / "graphics.cfg").string()));
}

// A level kept by earlier builds in the data folder is taken over once; a damaged one is left alone.
TEST(RenderQuality, ADataFolderSettingOfEarlierBuildsIsTakenOverOnce) {
    struct Case {
        const char* name;
        const char* file;
        RenderQuality want;  // on a software renderer
        bool removed;
    } cases[] = {
        {"Readable", "# kept by hand\nquality=medium\n", RenderQuality::Medium, true},
        {"Damaged", "quality=shiny\n", RenderQuality::Low, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::HeadlessWorld world;
        const std::string path = (world.dataDir() / "graphics.cfg").string();
        ASSERT_TRUE(Files::WriteAtomic(path, c.file).ok);
        EXPECT_EQ(ResolveQuality("llvmpipe"), c.want);
        EXPECT_EQ(Files::Exists(path), !c.removed);
        if (!c.removed) {
            EXPECT_EQ(Files::ReadAll(path).value_or(""), c.file);
        }
        EXPECT_EQ(world.LogContains("holds no quality=low|medium|high line"), !c.removed);
        world.Relaunch();
        EXPECT_EQ(PlayerOptions::Get().quality, QualityName(c.want));
        // Once the settings hold a level, the old file is not read again.
        ASSERT_TRUE(Files::WriteAtomic(path, "quality=high\n").ok);
        EXPECT_EQ(ResolveQuality("llvmpipe"), c.want);
    }
}
