#pragma once
// Draws the world of the loaded scenes through their cameras: every visible mesh renderer with
// diffuse light from the sun and ambient light from the sky, the sky gradient behind, haze towards
// the horizon, and the minimap's top-down view in its corner. One shader for the meshes, one for
// the sky; the five shapes are built once. Needs the window's GL context to be current.
#include <GL/glew.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/frontend/internal/GlTextures.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderMath.h"

namespace br::frontend {

struct DrawStats {
    int cameras = 0;
    int meshesDrawn = 0;
    int meshesCulled = 0;
};

// Where a minimap was drawn this frame (window pixels, y down), for its frame and marker.
struct MinimapView {
    float x = 0, y = 0, size = 0;
    float markerAngle = 0;  // degrees clockwise from the map's top: the followed object's heading
    bool hasMarker = false;
};

class WorldRenderer {
public:
    WorldRenderer() = default;
    WorldRenderer(const WorldRenderer&) = delete;
    WorldRenderer& operator=(const WorldRenderer&) = delete;
    ~WorldRenderer();

    bool Init(std::string* error);
    // Draws into the current framebuffer of `width` x `height` pixels.
    void Draw(Engine& engine, int width, int height, GlTextures& textures);
    const DrawStats& stats() const { return stats_; }
    const std::vector<MinimapView>& minimaps() const { return minimaps_; }

private:
    struct ShapeBuffers {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
        float radius = 0;
    };
    struct Environment;
    struct View {
        Matrix4x4 view, projection, viewProjection;
        Vector3 eye;
        std::uint32_t cullingMask = 0xFFFFFFFFu;
        bool orthographic = false;
        float farClip = 1000;
    };
    struct Queued {
        const MeshRenderer* mesh;
        Matrix4x4 model;
        float distance;
    };

    void DrawView(const View& view, const Environment& env, CameraClear clear, Color background,
                  GlTextures& textures, double time);
    void DrawSky(const View& view, const Environment& env);
    void DrawMesh(const Queued& q, const View& view, GlTextures& textures, double time);
    const Matrix4x4& WorldMatrix(const Transform& t, double time);
    Pose PoseOf(const PoseDriver& d);

    GLuint meshProgram_ = 0, skyProgram_ = 0, skyVao_ = 0;
    ShapeBuffers shapes_[5];
    struct {
        GLint mvp, model, normal, color, useTex, tex, uvScale, unlit, sunDir, sunColor, skyTop, horizon,
            ground, ambient, eye, fogDist;
    } u_{};
    struct {
        GLint invViewProj, top, horizon, ground, sunDir, sunColor, eye;
    } us_{};
    std::unordered_map<const Transform*, Matrix4x4> worldCache_;
    std::unordered_map<const PoseDriver*, Pose> poseCache_;
    std::vector<Queued> opaque_, transparent_;
    std::vector<MinimapView> minimaps_;
    DrawStats stats_;
};

}  // namespace br::frontend
