#pragma once
// Draws the world of the loaded scenes through their cameras: every visible mesh renderer lit by
// the sun (with a shadow map fitted round the main view) and by the sky's ambient light, the sky
// gradient with its sun disc and a few clouds behind, haze towards the horizon, and the minimap's
// top-down view in its corner. Meshes of one shape and picture go in one instanced draw; round
// shapes take fewer segments the smaller they are on screen, and shapes too small to see are
// skipped. Needs the window's GL context to be current.
#include <GL/glew.h>

#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/frontend/internal/GlTextures.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderMath.h"
#include "platform/render/RenderQuality.h"

namespace br::frontend {

struct DrawStats {
    int cameras = 0;
    int meshesDrawn = 0;
    int meshesCulled = 0;
    int drawCalls = 0;  // every draw of the world (shadow pass, views, sky, clouds, minimap)
    long long triangles = 0;
    int shadowMapSize = 0;  // pixels per side of the sun's shadow map drawn this frame; 0: none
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

    bool Init(RenderQuality quality, std::string* error);
    // Draws into the current framebuffer of `width` x `height` pixels.
    void Draw(Engine& engine, int width, int height, GlTextures& textures);
    const DrawStats& stats() const { return stats_; }
    const std::vector<MinimapView>& minimaps() const { return minimaps_; }
    RenderQuality quality() const { return quality_; }

private:
    static constexpr int kLods = 3;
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
        float pixelsPerRadian = 0;  // screen pixels per unit of radius over distance (detail cuts)
        bool shadows = false;
        bool clouds = false;
    };
    // One instance as the shaders read it.
    struct Instance {
        float model[16];
        float color[4];
        float params[4];  // texture repeat (u, v), flags, unused
    };
    struct Queued {
        Matrix4x4 model;
        float color[4];  // linear
        float params[4];
        float distance;
        float order;  // batches are drawn by their nearest member's order
        int shape, lod;
        GLuint texture;
        bool mirrored;
    };
    struct Batch {
        int shape, lod;
        GLuint texture;
        bool mirrored;
        GLint first;
        GLsizei count;
    };

    void DrawView(const View& view, const Environment& env, CameraClear clear, Color background,
                  GlTextures& textures, double time);
    void RenderShadowMap(const View& main, const Environment& env, double time);
    void DrawSky(const View& view, const Environment& env);
    void Gather(const View& view, bool forShadow, GlTextures* textures, double time);
    void AddClouds(const View& view, double time);
    void BuildBatches(std::vector<Queued>& queue, std::vector<Batch>& out, bool merge);
    void DrawBatches(const std::vector<Batch>& batches, bool colour);
    const Matrix4x4& WorldMatrix(const Transform& t, double time);
    Pose PoseOf(const PoseDriver& d);
    bool InitShadowMap(int size);

    RenderQuality quality_ = RenderQuality::Low;
    QualityDetails details_;
    GLuint meshProgram_ = 0, depthProgram_ = 0, skyProgram_ = 0, skyVao_ = 0;
    GLuint instanceVbo_ = 0;
    std::array<std::array<ShapeBuffers, kLods>, kMeshShapeCount> shapes_{};
    GLuint shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    int shadowTaps_ = 0;  // lookups the mesh program makes (0: it has no shadows)
    Matrix4x4 shadowMatrix_;
    float shadowTexelWorld_ = 0;
    bool shadowReady_ = false;
    struct {
        GLint viewProj, view, sunDir, sunColor, skyTop, horizon, ground, ambient, shadowMatrix, shadowOffset,
            tex, shadowMap, useTex, shadowTexel, haze, hazeDensity;
    } u_{};
    GLint depthViewProj_ = -1;
    struct {
        GLint invViewProj, top, horizon, ground, sunDir, sunColor;
    } us_{};
    std::unordered_map<const Transform*, Matrix4x4> worldCache_;
    std::unordered_map<const PoseDriver*, Pose> poseCache_;
    std::vector<Queued> opaque_, transparent_;
    std::vector<Instance> instances_;
    std::vector<Batch> batches_, transparentBatches_;
    std::vector<MinimapView> minimaps_;
    DrawStats stats_;
};

}  // namespace br::frontend
