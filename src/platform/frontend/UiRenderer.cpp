/*
 * Draws the UI model and the minimap frames through ImGui's background draw list, using ImGui as a
 * painter and mouse reader rather than for its widgets. Init creates the ImGui context and both
 * back ends, events go in through ProcessEvent, BeginFrame opens a frame and returns the pointer,
 * and Draw fills the list, closes the frame and renders it. BeginFrame and Draw must therefore
 * come in pairs, in that order. Each method that talks to ImGui first makes this object's context
 * current. Textures come from the GlTextures cache passed to Draw.
 */
#include "platform/frontend/internal/UiRenderer.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>

#include "platform/core/Log.h"

namespace br::frontend {

namespace {

constexpr float kInvisibleAlpha = 0.05f;

// Clamps before packing, because IM_COL32 gives each channel 8 bits and a larger value would spill
// into its neighbour. 0.5 becomes 128.
ImU32 ToImColor(Color c) {
    auto b = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

// ImGui's OpenGL back end expects the texture name itself in the pointer-sized id; nothing is ever
// dereferenced.
ImTextureID TextureId(GLuint id) {
    return reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(id));
}

// A font that the system ships, at a size large enough to scale down cleanly.
const char* const kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
};
// Glyphs are rasterised once at this size and scaled when drawn, so a 24 pixel text uses them at
// half size.
constexpr float kAtlasPixels = 48.0f;

// A stretch of text without a break: one word, one run of spaces or one newline. The pointers look
// into the TextRun's string, so a Word must not outlive the item it was cut from.
struct Word {
    const char* begin;
    const char* end;
    ImU32 color;
    float width;
    bool space;
    bool newline;
};

}  // namespace

UiRenderer::~UiRenderer() {
    Shutdown();
}

// On failure everything started so far is taken down again through Shutdown, so the caller need
// not clean up.
bool UiRenderer::Init(SDL_Window* window, SDL_GLContext context, std::string* error) {
    window_ = window;
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no imgui.ini next to the player's files
    io.LogFilename = nullptr;
    // Pairs of first and last code point, ended by 0. The array is static because ImGui keeps only
    // the pointer and reads it when the atlas is built, which can be after this function has
    // returned.
    static const ImWchar ranges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2010, 0x205E,
                                     0x20A0, 0x20CF, 0x2190, 0x21FF, 0};
    for (const char* path : kFontFiles) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) continue;
        ImFontConfig cfg;
        cfg.OversampleH = 2;
        cfg.OversampleV = 2;
        font_ = io.Fonts->AddFontFromFileTTF(path, kAtlasPixels, &cfg, ranges);
        if (font_) break;
    }
    if (!font_) {
        Log::Warning(
            "Front end: DejaVu Sans not found (package fonts-dejavu-core); texts use the built-in font");
        ImFontConfig cfg;
        cfg.SizePixels = 13;
        font_ = io.Fonts->AddFontDefault(&cfg);
    }
    sdlBackend_ = ImGui_ImplSDL2_InitForOpenGL(window, context);
    // Starts only when the SDL back end did. The two flags record what really runs, and Shutdown
    // stops just that.
    glBackend_ = sdlBackend_ && ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!glBackend_) {
        if (error) *error = "ImGui's SDL or OpenGL 3 back end did not start";
        Shutdown();
        return false;
    }
    return true;
}

// The context pointer marks whether there is anything to do, so a second call, or the destructor
// after a failed Init, does nothing. The back ends go before the ImGui context they are attached
// to, and the OpenGL one needs its GL context still alive.
void UiRenderer::Shutdown() {
    if (!context_) return;
    ImGui::SetCurrentContext(context_);
    if (glBackend_) ImGui_ImplOpenGL3_Shutdown();
    if (sdlBackend_) ImGui_ImplSDL2_Shutdown();
    glBackend_ = sdlBackend_ = false;
    ImGui::DestroyContext(context_);
    context_ = nullptr;
    font_ = nullptr;
}

void UiRenderer::ProcessEvent(const SDL_Event& event) {
    ImGui::SetCurrentContext(context_);
    ImGui_ImplSDL2_ProcessEvent(&event);
}

// Settles the mouse state between the back ends' NewFrame and ImGui's own, since ImGui takes its
// input for the frame in that last call. Later steps win: back end, SDL fallback, forced pointer,
// then the lock, which leaves a forced pointer alone.
UiRenderer::Pointer UiRenderer::BeginFrame(bool pointerLocked,
                                           const std::optional<PointerOverride>& override) {
    ImGui::SetCurrentContext(context_);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // The back end reads the mouse only while the window has the keyboard focus; a window without
    // a window manager may never get it, so fall back to where SDL last saw the mouse.
    if (!ImGui::IsMousePosValid(&io.MousePos) && SDL_GetMouseFocus() == window_) {
        int x = 0, y = 0;
        const Uint32 buttons = SDL_GetMouseState(&x, &y);
        io.MousePos = ImVec2(static_cast<float>(x), static_cast<float>(y));
        // Joined with the state already there, so a press the back end has noted is not wiped out.
        io.MouseDown[0] = io.MouseDown[0] || (buttons & SDL_BUTTON(SDL_BUTTON_LEFT)) != 0;
    }
    if (override) {
        io.MousePos = ImVec2(override->x, override->y);
        io.MouseDown[0] = override->down;
    }
    // This is ImGui's mark for no mouse. The returned position then stays unset, while the button
    // state is still reported.
    if (pointerLocked && !override) io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    ImGui::NewFrame();
    Pointer p;
    p.down = io.MouseDown[0];
    if (ImGui::IsMousePosValid(&io.MousePos)) p.position = Vector2{io.MousePos.x, io.MousePos.y};
    return p;
}

Vector2 UiRenderer::displaySize() const {
    ImGui::SetCurrentContext(context_);
    const ImVec2 s = ImGui::GetIO().DisplaySize;
    return {s.x, s.y};
}

// Lays out in three passes: cut the runs into words, gather words into lines, then place the
// lines. The whole block is centred vertically in the rectangle, and the alignment applies to each
// line on its own.
void UiRenderer::DrawText(ImDrawList& list, const UiDrawItem& item) {
    const float size = item.fontPixels;
    const float wrap = item.rect.width();
    // Words with their colours, then greedy lines no wider than the rectangle.
    std::vector<Word> words;
    for (const TextRun& run : item.runs) {
        const ImU32 col = ToImColor(run.color);
        const char* p = run.text.data();
        const char* end = p + run.text.size();
        while (p < end) {
            const char* q = p;
            if (*p == '\n') {
                words.push_back({p, p + 1, col, 0, false, true});
                ++p;
                continue;
            }
            const bool space = *p == ' ';
            while (q < end && *q != '\n' && (*q == ' ') == space) ++q;
            // Measured at the final size and without wrapping, as the line breaking is done below.
            // A word never spans two runs, so a line may also break where the colour changes.
            const float w = font_->CalcTextSizeA(size, FLT_MAX, 0, p, q).x;
            words.push_back({p, q, col, w, space, false});
            p = q;
        }
    }
    struct Line {
        size_t first, last;  // [first, last)
        float width;
    };
    std::vector<Line> lines;
    Line cur{0, 0, 0};
    for (size_t i = 0; i < words.size(); ++i) {
        const Word& w = words[i];
        if (w.newline) {
            cur.last = i;
            lines.push_back(cur);
            cur = {i + 1, i + 1, 0};
            continue;
        }
        // With a width of 100, a word of 60, a space of 5 and a word of 50 come to 115, so the
        // line closes at 60 and the second word starts the next. The half pixel absorbs rounding.
        // A word wider than the rectangle stays whole on its own line, because an empty line is
        // never closed here.
        if (!w.space && cur.width + w.width > wrap + 0.5f && cur.last > cur.first) {
            // Trailing spaces do not count towards the width of a wrapped line.
            size_t last = i;
            float width = cur.width;
            while (last > cur.first && words[last - 1].space) width -= words[--last].width;
            lines.push_back({cur.first, last, width});
            cur = {i, i, 0};
        }
        // A wrap starts its line with a word, so this catches spaces after a newline. The very
        // first line keeps its leading spaces.
        if (w.space && cur.last == cur.first && !lines.empty()) {  // no leading space on a wrapped line
            cur.first = cur.last = i + 1;
            continue;
        }
        cur.width += w.width;
        cur.last = i + 1;
    }
    lines.push_back(cur);

    const float lineHeight = size * 1.15f;
    const float total = lineHeight * static_cast<float>(lines.size());
    // Size 20 in a rectangle 100 high: two lines of 23 make 46, so the text starts 27 + 1.5 pixels
    // below the top. A block taller than the rectangle sticks out equally above and below.
    float y = item.rect.y0 + (item.rect.height() - total) * 0.5f + (lineHeight - size) * 0.5f;
    for (const Line& line : lines) {
        float x = item.rect.x0;
        if (item.align == Text::Align::Center)
            x += (item.rect.width() - line.width) * 0.5f;
        else if (item.align == Text::Align::Right)
            x += item.rect.width() - line.width;
        for (size_t i = line.first; i < line.last; ++i) {
            const Word& w = words[i];
            // Only the drawn position is rounded to whole pixels; x keeps its fraction, so
            // rounding errors do not add up along the line.
            if (!w.space)
                list.AddText(font_, size, ImVec2(std::round(x), std::round(y)), w.color, w.begin, w.end);
            x += w.width;
        }
        y += lineHeight;
    }
}

void UiRenderer::Draw(const UiFrame& frame, const std::vector<MinimapView>& minimaps, float framebufferScale,
                      GlTextures& textures) {
    ImGui::SetCurrentContext(context_);
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    // Minimap frames and markers go under the UI, like the map itself.
    const float fb = framebufferScale > 0 ? framebufferScale : 1.0f;
    for (const MinimapView& m : minimaps) {
        // Minimap views are in framebuffer pixels and the draw list in window units. At scale 2, a
        // map at x 200 with size 300 spans 100 to 250.
        const ImVec2 a(m.x / fb, m.y / fb), b((m.x + m.size) / fb, (m.y + m.size) / fb);
        list.AddRect(a, b, IM_COL32(20, 20, 20, 230), 0, 0, std::max(2.0f, m.size / fb * 0.015f));
        if (m.hasMarker) {
            const ImVec2 c((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
            // Angle 0 points up and a growing angle turns clockwise, since y runs downwards. The
            // two tail corners lie 2.5 radians, about 143 degrees, to either side of the tip.
            const float r = (b.x - a.x) * 0.05f, rad = m.markerAngle * Mathf::Deg2Rad;
            auto at = [&](float ang, float len) {
                return ImVec2(c.x + std::sin(rad + ang) * len, c.y - std::cos(rad + ang) * len);
            };
            list.AddTriangleFilled(at(0, r * 1.4f), at(2.5f, r), at(-2.5f, r), IM_COL32(255, 220, 40, 255));
            list.AddTriangle(at(0, r * 1.4f), at(2.5f, r), at(-2.5f, r), IM_COL32(20, 20, 20, 255), 1.5f);
        }
    }
    for (const UiDrawItem& item : frame.items) {
        const ImVec2 a(item.rect.x0, item.rect.y0), b(item.rect.x1, item.rect.y1);
        switch (item.kind) {
            case UiDrawKind::Image: {
                const float fill = std::clamp(item.fillAmount, 0.0f, 1.0f);
                // An image this faint (the on-screen look pad) shows nothing worth its fill.
                if (fill <= 0 || item.color.a < kInvisibleAlpha) break;
                // The fill cuts the picture off from the right instead of squeezing it: at 0.25,
                // an image 200 wide shows its left quarter in 50 units.
                const ImVec2 end(a.x + (b.x - a.x) * fill, b.y);
                if (const GLuint tex = textures.Get(item.texture))
                    list.AddImage(TextureId(tex), a, end, ImVec2(0, 0), ImVec2(fill, 1),
                                  ToImColor(item.color));
                else
                    list.AddRectFilled(a, end, ToImColor(item.color));
                break;
            }
            case UiDrawKind::ButtonFace: {
                // A face 30 high gets corners of 6; from a height of 50 the radius stays at 10.
                const float round = std::min(item.rect.height() * 0.2f, 10.0f);
                list.AddRectFilled(a, b, ToImColor(item.color), round);
                list.AddRect(a, b, ToImColor({0.2f, 0.2f, 0.25f, item.color.a}), round, 0, 1.5f);
                break;
            }
            case UiDrawKind::ToggleBox: {
                const float side = std::min(item.rect.height(), item.rect.width()) * 0.8f;
                const ImVec2 ba(a.x + item.rect.height() * 0.1f, a.y + (item.rect.height() - side) * 0.5f);
                const ImVec2 bb(ba.x + side, ba.y + side);
                list.AddRectFilled(ba, bb, ToImColor({1, 1, 1, item.color.a * 0.9f}), side * 0.15f);
                list.AddRect(ba, bb, ToImColor({0.15f, 0.15f, 0.2f, item.color.a}), side * 0.15f, 0, 2);
                if (item.checked) {
                    // The tick's three corners as fractions of the box: left end, low point, upper
                    // right end.
                    const ImVec2 p1(ba.x + side * 0.2f, ba.y + side * 0.55f),
                        p2(ba.x + side * 0.42f, ba.y + side * 0.78f),
                        p3(ba.x + side * 0.82f, ba.y + side * 0.25f);
                    const ImU32 col = ToImColor({0.1f, 0.55f, 0.2f, item.color.a});
                    list.AddLine(p1, p2, col, side * 0.14f);
                    list.AddLine(p2, p3, col, side * 0.14f);
                }
                break;
            }
            case UiDrawKind::Text:
                DrawText(list, item);
                break;
        }
    }
    // Closes the frame opened by BeginFrame; the draw data is valid only from here until the next
    // one.
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace br::frontend
