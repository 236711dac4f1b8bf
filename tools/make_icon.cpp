// Draws the program's icon at build time: a road winding up a green hill under a dusk sky.
// Usage: br_make_icon OUT.png [SIZE]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/image/PngWriter.h"

namespace {
// Each pixel is computed from its position alone, so the loops share nothing but the output
// buffer. Later layers overwrite earlier ones: sky, hill, road, then centre dashes. Colours stay
// floats from 0 to 1 until they become bytes, and the finished RGBA buffer goes to the PNG writer
// in one call.
struct Rgb {
    float r, g, b;
};

// With t from 0 to 1 the result stays between a and b, which keeps the later byte conversion in
// range.
Rgb Mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.png [SIZE]\n", argv[0]);
        return 64;
    }
    const int size = argc > 2 ? std::atoi(argv[2]) : 64;
    // Text that is not a number becomes 0 in atoi and is rejected here too.
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "%s: SIZE must be 16 to 1024\n", argv[0]);
        return 64;
    }
    const Rgb skyTop{0.16f, 0.20f, 0.45f}, skyLow{0.95f, 0.62f, 0.35f};
    const Rgb hill{0.22f, 0.55f, 0.25f}, hillDark{0.12f, 0.36f, 0.16f}, road{0.35f, 0.32f, 0.30f};
    std::vector<unsigned char> rgba(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;  // v grows downwards
            Rgb c = Mix(skyTop, skyLow, v);
            // The ridge falls from v = 0.43 at the left edge to about 0.67 at the right, so 1 -
            // ridge stays well above zero.
            const float ridge = 0.55f - 0.12f * std::cos(u * 3.1f);
            if (v > ridge) {
                c = Mix(hill, hillDark, (v - ridge) / (1 - ridge));
                // The road: a band that narrows towards the ridge and sways from side to side.
                const float depth = (v - ridge) / (1 - ridge);
                const float centre = 0.5f + 0.18f * std::sin(depth * 5.0f) * (1 - depth * 0.5f);
                const float half = 0.02f + 0.16f * depth;
                if (std::fabs(u - centre) < half) c = road;
                // Depth times 9 gives nine dashes, each painted for the first half of its step.
                if (std::fabs(u - centre) < half * 0.08f && std::fmod(depth * 9, 1.0f) < 0.5f)
                    c = {0.95f, 0.9f, 0.6f};
            }
            unsigned char* p = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
            // The cast truncates: 0.16 gives 40.8, stored as 40.
            p[0] = static_cast<unsigned char>(c.r * 255);
            p[1] = static_cast<unsigned char>(c.g * 255);
            p[2] = static_cast<unsigned char>(c.b * 255);
            p[3] = 255;
        }
    }
    br::FileResult written = br::WritePng(argv[1], size, size, rgba);
    if (!written) {
        std::fprintf(stderr, "%s: %s\n", argv[0], written.error.c_str());
        return 73;
    }
    return 0;
}
