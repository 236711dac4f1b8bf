#pragma once
// Draws the laid-out UI model (UiLayout.h) with Dear ImGui's draw lists over the world, and reads
// the pointer through ImGui's SDL back end. Texts use DejaVu Sans when the system has it, else
// ImGui's built-in font, scaled to each text's pixel size.
#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/frontend/internal/GlTextures.h"
#include "platform/frontend/internal/WorldRenderer.h"
#include "platform/render/UiLayout.h"

struct ImFont;
struct ImDrawList;
struct ImGuiContext;

namespace br::frontend {

// A pointer forced by a test or a tool, applied after the back end has read the real mouse.
struct PointerOverride {
    float x = 0, y = 0;
    bool down = false;
};

class UiRenderer {
public:
    UiRenderer() = default;
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;
    ~UiRenderer();

    bool Init(SDL_Window* window, SDL_GLContext context, std::string* error);
    void Shutdown();
    void ProcessEvent(const SDL_Event& event);

    // Starts ImGui's frame and returns the pointer as the UI sees it: its position in window
    // pixels (none while the pointer is locked or outside the window) and its main button.
    struct Pointer {
        std::optional<Vector2> position;
        bool down = false;
    };
    Pointer BeginFrame(bool pointerLocked, const std::optional<PointerOverride>& override);
    // Window size in UI pixels (ImGui's display size).
    Vector2 displaySize() const;
    // Draws the frame, the minimap frames and markers, and renders ImGui into the current framebuffer.
    void Draw(const UiFrame& frame, const std::vector<MinimapView>& minimaps, float framebufferScale,
              GlTextures& textures);

private:
    void DrawText(ImDrawList& list, const UiDrawItem& item);

    ImGuiContext* context_ = nullptr;
    ImFont* font_ = nullptr;
    bool sdlBackend_ = false, glBackend_ = false;
    SDL_Window* window_ = nullptr;
};

}  // namespace br::frontend
