#include "platform/render/RenderQuality.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Log.h"
#include "platform/io/Application.h"
#include "platform/io/Files.h"

namespace br {
namespace {

constexpr const char* kFile = "graphics.cfg";

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string SettingPath() {
    return Files::Join(Application::persistentDataPath(), kFile);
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
    const std::string n = Lower(Trim(name));
    for (RenderQuality q : kRenderQualities)
        if (n == QualityName(q)) return q;
    return std::nullopt;
}

RenderQuality QualityForRenderer(std::string_view renderer) {
    const std::string r = Lower(renderer);
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software", "swiftshader", "lavapipe"})
        if (r.find(soft) != std::string::npos) return RenderQuality::Low;
    return RenderQuality::High;
}

std::optional<RenderQuality> LoadQualitySetting() {
    const std::string path = SettingPath();
    if (!Files::Exists(path)) return std::nullopt;
    const std::optional<std::string> text = Files::ReadAll(path, 4096);
    if (text) {
        std::string_view rest = *text;
        while (!rest.empty()) {
            const size_t end = rest.find('\n');
            std::string_view line = Trim(rest.substr(0, end));
            rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
            if (line.substr(0, 8) != "quality=") continue;
            if (auto q = ParseQuality(line.substr(8))) return q;
        }
    }
    Log::Warning(std::string("Graphics: ") + path +
                 " holds no quality=low|medium|high line; using the renderer's own level");
    return std::nullopt;
}

bool SaveQualitySetting(RenderQuality quality) {
    const FileResult r =
        Files::WriteAtomic(SettingPath(), std::string("quality=") + QualityName(quality) + "\n");
    if (!r.ok) Log::Warning("Graphics: quality setting not saved: " + r.error);
    return r.ok;
}

RenderQuality ResolveQuality(std::string_view renderer) {
    if (!Files::Exists(SettingPath())) {
        const RenderQuality q = QualityForRenderer(renderer);
        SaveQualitySetting(q);
        Log::Info(std::string("Graphics: quality ") + QualityName(q) + " picked for " +
                  std::string(renderer));
        return q;
    }
    // A damaged setting is left as it is for the player to mend; this run uses the renderer's level.
    return LoadQualitySetting().value_or(QualityForRenderer(renderer));
}

}  // namespace br
