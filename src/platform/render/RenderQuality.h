#pragma once
// How much the front end draws: shadows, clouds, round-shape detail and how far small things are
// drawn. The level is the player's settings' graphics quality (PlayerOptions::quality); at the
// first start it is picked from the renderer the window reports (low for software rasterisers, high
// for a hardware GPU) and stored there, so a player's later choice stays.
#include <optional>
#include <string>
#include <string_view>

namespace br {

enum class RenderQuality { Low, Medium, High };
inline constexpr RenderQuality kRenderQualities[] = {RenderQuality::Low, RenderQuality::Medium,
                                                     RenderQuality::High};

struct QualityDetails {
    int shadowMapSize = 0;  // pixels per side of the sun's shadow map; 0: no shadows
    float shadowRange = 0;  // metres around the eye that the map covers
    int shadowTaps = 1;     // filtered lookups per pixel (each a 2 x 2 comparison)
    bool clouds = false;
    int roundSegments = 16;     // segments of spheres, capsules and cylinders up close
    float detailPixels = 2.0f;  // shapes smaller than this on screen are skipped
};

QualityDetails DetailsOf(RenderQuality quality);
const char* QualityName(RenderQuality quality);
std::optional<RenderQuality> ParseQuality(std::string_view name);
// The level for a renderer by its GL_RENDERER text: software rasterisers get Low.
RenderQuality QualityForRenderer(std::string_view renderer);

// The stored level; nothing when the settings hold none. A "graphics.cfg" left in the data folder
// by earlier builds is taken over into the settings and removed.
std::optional<RenderQuality> LoadQualitySetting();
bool SaveQualitySetting(RenderQuality quality);
// The stored level, or at the first start the renderer's own, stored for next time.
RenderQuality ResolveQuality(std::string_view renderer);

}  // namespace br
