/*
 * Names the drawing levels, gives each its figures, and decides which level a run uses.
 * ResolveQuality ties this together: it asks LoadQualitySetting for the level in the shared
 * PlayerOptions, and that first takes over an old settings file when the options hold none. Only
 * when no valid level comes back does the renderer's text decide, and that choice is saved. The
 * level is stored as text, so it is written through QualityName and read through ParseQuality.
 */
#include "platform/render/RenderQuality.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Log.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"
#include "platform/io/PlayerOptions.h"

namespace br {
namespace {

constexpr const char* kOldFile = "graphics.cfg";

std::string Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, so each byte is taken as unsigned char; bytes
    // outside ASCII may be negative as plain char.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string OldSettingPath() {
    return Files::Join(Application::persistentDataPath(), kOldFile);
}

// Earlier builds kept the level in its own file in the data folder. While the player's settings
// hold none, a readable one is taken over into them and removed once they are written; a damaged
// one is reported and left for the player, and the renderer's level is used.
void MigrateDataFolderSetting(PlayerOptions& options) {
    const std::string path = OldSettingPath();
    if (!Files::Exists(path)) return;
    std::optional<RenderQuality> found;
    if (const std::optional<std::string> text = Files::ReadAll(path, 4096)) {
        std::string_view rest = *text;
        while (!rest.empty() && !found) {
            const size_t end = rest.find('\n');
            // A last line without a newline gives npos: substr then takes all that remains and
            // rest becomes empty, which ends the loop. Trim also drops the carriage return of a
            // CRLF line.
            std::string_view line = Trim(rest.substr(0, end));
            rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
            // The key must be lower case with no space before the equals sign, while the value may
            // vary in case and outer spaces: "quality= High" gives High. An unknown value leaves
            // found empty, so later lines are still tried.
            if (line.substr(0, 8) == "quality=") found = ParseQuality(line.substr(8));
        }
    }
    if (!found) {
        Log::Warning("Graphics: " + path + " holds no quality=low|medium|high line; left as it is");
        return;
    }
    options.quality = QualityName(*found);
    if (!options.Save()) return;  // kept, so the next start tries again
    (void)Files::Delete(path);
    Log::Info(std::string("Graphics: quality ") + QualityName(*found) + " taken over from " + path +
              " into " + PlayerOptions::FilePath());
}

}  // namespace

QualityDetails DetailsOf(RenderQuality quality) {
    switch (quality) {
        case RenderQuality::Low:
            // A small map near the eye: the shadow pass costs a software rasteriser its map's pixels.
            return {.shadowMapSize = 512,
                    .shadowRange = 30,
                    .shadowTaps = 1,
                    .clouds = true,
                    .roundSegments = 12,
                    .detailPixels = 3.0f};
        case RenderQuality::Medium:
            // Each step up doubles the map's side and so quadruples its pixels, while the range
            // grows less: 30 / 512, 50 / 1024 and 80 / 2048 come to about 5.9, 4.9 and 3.9 cm per
            // pixel.
            return {.shadowMapSize = 1024,
                    .shadowRange = 50,
                    .shadowTaps = 1,
                    .clouds = true,
                    .roundSegments = 16,
                    .detailPixels = 1.5f};
        case RenderQuality::High:
            return {.shadowMapSize = 2048,
                    .shadowRange = 80,
                    .shadowTaps = 4,
                    .clouds = true,
                    .roundSegments = 24,
                    .detailPixels = 0.75f};
    }
    // Reached only by a value outside the enum; the struct's defaults then mean no shadows and no
    // clouds.
    return {};
}

const char* QualityName(RenderQuality quality) {
    switch (quality) {
        case RenderQuality::Low:
            return "low";
        case RenderQuality::Medium:
            return "medium";
        case RenderQuality::High:
            return "high";
    }
    return "low";
}

std::optional<RenderQuality> ParseQuality(std::string_view name) {
    // Comparing with QualityName keeps reading and writing on the same words. Only whole names
    // match, so "med" gives nothing.
    const std::string n = Lower(Trim(name));
    for (RenderQuality q : kRenderQualities)
        if (n == QualityName(q)) return q;
    return std::nullopt;
}

RenderQuality QualityForRenderer(std::string_view renderer) {
    const std::string r = Lower(renderer);
    // The names are looked for anywhere in the text, so "llvmpipe (LLVM, 256 bits)" gives Low. An
    // empty or unknown text falls through to High.
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software", "swiftshader", "lavapipe"})
        if (r.find(soft) != std::string::npos) return RenderQuality::Low;
    return RenderQuality::High;
}

std::optional<RenderQuality> LoadQualitySetting() {
    PlayerOptions& options = PlayerOptions::Get();
    // Only an empty setting starts the takeover, which fills options.quality for the parse below.
    // A filled but unknown value gives nothing, and ResolveQuality then replaces it.
    if (options.quality.empty()) MigrateDataFolderSetting(options);
    return ParseQuality(options.quality);
}

bool SaveQualitySetting(RenderQuality quality) {
    PlayerOptions& options = PlayerOptions::Get();
    options.quality = QualityName(quality);
    return options.Save();  // logged when it cannot; the level still holds for this run
}

RenderQuality ResolveQuality(std::string_view renderer) {
    if (std::optional<RenderQuality> stored = LoadQualitySetting()) return *stored;
    const RenderQuality q = QualityForRenderer(renderer);
    (void)SaveQualitySetting(q);
    Log::Info(std::string("Graphics: quality ") + QualityName(q) + " picked for " + std::string(renderer));
    return q;
}

}  // namespace br
