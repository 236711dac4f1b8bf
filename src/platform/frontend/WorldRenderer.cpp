/*
 * Draws a game world with OpenGL 3.3: instanced meshes, a sky, one shadow map and a minimap. Init
 * builds the programs and shape buffers once and has to succeed before Draw, which runs once a
 * frame. Draw turns the cameras into views, may render a shadow map for the first, then has
 * DrawView clear, gather, upload and draw each view in turn. Gather fills the opaque and
 * transparent queues, BuildBatches turns them into runs over one instance array, and DrawBatches
 * issues the draw calls. The queues, instance array and instance buffer are reused by every pass,
 * so a pass must finish drawing before the next one gathers.
 */
#include "platform/frontend/internal/WorldRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/frontend/internal/WorldShaders.h"
#include "platform/packages/camerarigs/CameraRig.h"
#include "platform/packages/minimap/Minimap.h"
#include "platform/render/Lighting.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/ShadowFit.h"
#include "platform/render/ShapeMesh.h"

namespace br::frontend {
namespace {

using namespace shaders;

// Shapes nearer than this many pixels of radius on screen use the finest segments, then the middle.
constexpr float kFineLodPixels = 80.0f;
constexpr float kMiddleLodPixels = 20.0f;
// Shapes reaching further than this (the ground, long roads and walls) are drawn after the rest:
// most of their pixels are hidden, and the depth test then rejects them before shading.
constexpr float kBackdropRadius = 50.0f;

// Returns 0 on failure, which GL never uses for a real shader, so callers can test the result
// directly. The log is cut to the 2048-byte buffer, and `error` may be null when the caller wants
// no text.
GLuint Compile(GLenum kind, const char* source, std::string* error) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = std::string("shader does not compile: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// The result is a program that the caller owns, or 0 with nothing left behind.
GLuint Link(const char* vs, const char* fs, std::string* error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // A deleted shader that is still attached lives on until its program goes, so this holds for
    // both outcomes of the link: deleting the program later frees the shaders too.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        if (error) *error = std::string("shaders do not link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// A mesh program for a number of shadow lookups (see WorldShaders.h).
GLuint LinkMesh(int shadowTaps, std::string* error) {
    // GLSL wants the version line before anything else, so the define is placed between it and the
    // shader body. The joined strings are temporaries that live until Link returns, which is long
    // enough for the pointers passed to it.
    const std::string head = "#version 330 core\n#define SHADOW_TAPS " + std::to_string(shadowTaps) + "\n";
    return Link((head + kMeshVertex).c_str(), (head + kMeshFragment).c_str(), error);
}

void Uniform(GLint loc, Vector3 v) {
    glUniform3f(loc, v.x, v.y, v.z);
}

// Display colours to linear light (gamma 2, as the shaders decode).
Vector3 Linear(Color c) {
    // Squaring stands in for the display curve: 0.5 on screen becomes 0.25 in linear light. Alpha
    // is dropped, so callers that need it carry it separately.
    return {c.r * c.r, c.g * c.g, c.b * c.b};
}

// The linear colour that the tone curve (1.6 c / (c + 0.6)) turns back into `c` on screen: the sky
// shows the scene's own colours, and haze of the same value meets it exactly.
Vector3 BeforeCurve(Color c) {
    // Solves y * y = 1.6 c / (c + 0.6) for c. For y = 0.5 this gives 0.15 / 1.35 = 0.111, and the
    // curve takes 0.111 back to 0.25, which is 0.5 on screen. The clamp keeps the divisor at 0.6
    // or more; without it a bright colour could reach zero or turn negative.
    auto one = [](float v) {
        const float y = std::clamp(v, 0.0f, 1.0f);
        return 0.6f * y * y / (1.6f - y * y);
    };
    return {one(c.r), one(c.g), one(c.b)};
}

// Integer arithmetic: with fine = 24 the three levels get 24, 16 and 6 segments. The middle level
// is held at 8 or more, so fine = 9 gives 8 rather than 6.
int LodSegments(int fine, int lod) {
    if (lod == 0) return fine;
    if (lod == 1) return std::max(fine * 2 / 3, 8);
    return 6;
}

// Only these shapes have curves that a segment count changes. Init uses the test to decide which
// levels need their own buffers and Gather to decide which meshes may use them, so both have to
// agree.
bool IsRound(MeshShape s) {
    return s == MeshShape::Sphere || s == MeshShape::Capsule || s == MeshShape::Cylinder;
}

}  // namespace

// Light and sky values worked out once per frame in Draw and shared by all its views. The sky
// colours are kept in two forms because lighting needs plain linear light, while the sky and haze
// have to come out of the tone curve as the chosen colours.
struct WorldRenderer::Environment {
    Vector3 sunDir;
    Vector3 sunColor;                          // linear
    Vector3 skyTop, horizon, ground;           // linear, for the ambient light
    Vector3 showTop, showHorizon, showGround;  // before the tone curve, for the sky and the haze
    float ambient;
    float fogDistance;
};

// Needs the GL context that Init used to be current. Shapes without levels of their own hold the
// same buffer names three times; GL ignores names that no longer exist, so the repeated deletes do
// nothing. The zero tests cover an Init that stopped halfway.
WorldRenderer::~WorldRenderer() {
    for (auto& lods : shapes_)
        for (ShapeBuffers& s : lods) {
            if (s.vao) glDeleteVertexArrays(1, &s.vao);
            if (s.vbo) glDeleteBuffers(1, &s.vbo);
            if (s.ibo) glDeleteBuffers(1, &s.ibo);
        }
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (meshProgram_) glDeleteProgram(meshProgram_);
    if (depthProgram_) glDeleteProgram(depthProgram_);
    if (skyProgram_) glDeleteProgram(skyProgram_);
}

// Returns false if a program fails to build, with the reason in `error`. A missing shadow map is
// no failure and only turns shadows off. Whatever was made before a failure stays in the members
// for the destructor.
bool WorldRenderer::Init(RenderQuality quality, std::string* error) {
    quality_ = quality;
    details_ = DetailsOf(quality);
    depthProgram_ = Link(kDepthVertex, kDepthFragment, error);
    skyProgram_ = Link(kSkyVertex, kSkyFragment, error);
    if (!depthProgram_ || !skyProgram_) return false;
    if (details_.shadowMapSize > 0 && !InitShadowMap(details_.shadowMapSize))
        Log::Warning("Front end: no shadow map of " + std::to_string(details_.shadowMapSize) +
                     " pixels here; drawing without shadows");
    // The lookup count is compiled into the mesh program, so the shadow map has to be tried first.
    // With no map the count is 0; with one it is at least 1, even if the quality settings say
    // less.
    shadowTaps_ = shadowFbo_ ? std::max(details_.shadowTaps, 1) : 0;
    meshProgram_ = LinkMesh(shadowTaps_, error);
    if (!meshProgram_) return false;
    auto loc = [&](const char* n) { return glGetUniformLocation(meshProgram_, n); };
    // The names are matched to the fields by position, so a new uniform must be added at the same
    // place here and in the struct. A uniform that the linker dropped gives -1, and GL ignores
    // values set at -1.
    u_ = {loc("uViewProj"),     loc("uView"),         loc("uSunDir"), loc("uSunColor"),
          loc("uSkyTop"),       loc("uHorizon"),      loc("uGround"), loc("uAmbient"),
          loc("uShadowMatrix"), loc("uShadowOffset"), loc("uTex"),    loc("uShadowMap"),
          loc("uUseTex"),       loc("uShadowTexel"),  loc("uHaze"),   loc("uHazeDensity")};
    depthViewProj_ = glGetUniformLocation(depthProgram_, "uViewProj");
    auto sloc = [&](const char* n) { return glGetUniformLocation(skyProgram_, n); };
    us_ = {sloc("uInvViewProj"), sloc("uTop"),    sloc("uHorizon"),
           sloc("uGround"),      sloc("uSunDir"), sloc("uSunColor")};

    glGenBuffers(1, &instanceVbo_);
    for (int shape = 0; shape < kMeshShapeCount; ++shape)
        for (int lod = 0; lod < kLods; ++lod) {
            const MeshShape kind = static_cast<MeshShape>(shape);
            if (lod > 0 && !IsRound(kind)) {
                // Boxes and the like look the same at any segment count, so the other levels
                // borrow the buffers of level 0. That level is already filled because the loop
                // starts with it.
                shapes_[static_cast<size_t>(shape)][static_cast<size_t>(lod)] =
                    shapes_[static_cast<size_t>(shape)][0];
                continue;
            }
            const MeshData data = BuildShapeMesh(kind, LodSegments(details_.roundSegments, lod));
            ShapeBuffers& b = shapes_[static_cast<size_t>(shape)][static_cast<size_t>(lod)];
            glGenVertexArrays(1, &b.vao);
            glGenBuffers(1, &b.vbo);
            glGenBuffers(1, &b.ibo);
            // The vertex array has to be bound before the rest: it records the index buffer
            // binding and, at each attribute pointer call, the array buffer bound at that moment.
            glBindVertexArray(b.vao);
            glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                         data.vertices.data(), GL_STATIC_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                         data.indices.data(), GL_STATIC_DRAW);
            constexpr GLsizei stride = sizeof(MeshVertex);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(offsetof(MeshVertex, px)));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(offsetof(MeshVertex, nx)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(offsetof(MeshVertex, u)));
            // The instance attributes come from the shared instance buffer; DrawBatches points them.
            for (GLuint a = 3; a <= 8; ++a) {
                // Attributes 3 to 6 take the four matrix columns, 7 the colour and 8 the
                // parameters. A divisor of 1 moves them on once per instance instead of once per
                // vertex.
                glEnableVertexAttribArray(a);
                glVertexAttribDivisor(a, 1);
            }
            b.count = static_cast<GLsizei>(data.indices.size());
            // Kept for culling: Gather scales the radius of level 0 by the mesh's placement.
            b.radius = data.boundingRadius;
        }
    glBindVertexArray(0);
    // The sky triangle reads no buffers, but the core profile still refuses to draw without a
    // vertex array bound.
    glGenVertexArrays(1, &skyVao_);
    Log::Info(std::string("Front end: quality ") + QualityName(quality_));
    return true;
}

// Makes the depth texture and its framebuffer. On failure both names are 0 again, and the rest of
// the class takes a zero shadowFbo_ to mean no shadows.
bool WorldRenderer::InitShadowMap(int size) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    // A request above the driver's limit is reduced rather than refused, so the real size may be
    // smaller than asked; shadowSize_ keeps the real one. Less than 256 pixels counts as failure.
    size = std::min(size, static_cast<int>(maxSize));
    if (size < 256) return false;
    glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    // Linear filtering of a depth comparison: each lookup blends four neighbouring tests.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling then returns the result of a comparison, 1 where the tested depth is not beyond the
    // stored one, instead of the depth itself.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    // There is no colour attachment. Left at their defaults, the draw and read buffers would name
    // one, and this GL version would then report the framebuffer as incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (!ok) {
        glDeleteFramebuffers(1, &shadowFbo_);
        glDeleteTextures(1, &shadowTex_);
        shadowFbo_ = shadowTex_ = 0;
        return false;
    }
    shadowSize_ = size;
    return true;
}

// A figure has many parts that share one driver, so its pose is taken once per frame and kept by
// the driver's address. Draw empties the cache, so all parts and passes of a frame see the same
// pose.
Pose WorldRenderer::PoseOf(const PoseDriver& d) {
    auto it = poseCache_.find(&d);
    if (it != poseCache_.end()) return it->second;
    const Pose p = d.current();
    poseCache_.emplace(&d, p);
    return p;
}

// Multiplies local placements up the parent chain and caches every step, so siblings share their
// parent's work. The key is the transform alone, not the time: calls between two clears of the
// cache must pass the same `time`.
const Matrix4x4& WorldRenderer::WorldMatrix(const Transform& t, double time) {
    if (auto it = worldCache_.find(&t); it != worldCache_.end()) return it->second;
    Quaternion rot = t.localRotation();
    // A figure's part turns by the pose of the figure it belongs to.
    for (const auto& c : t.gameObject().components()) {
        // The first mesh that names a body part settles the turn, and the loop stops there even
        // when no enabled driver is found; the part then keeps its local rotation. Children
        // inherit the turn through this matrix, so a lower limb follows the upper one.
        const auto* mr = dynamic_cast<const MeshRenderer*>(c.get());
        if (!mr || mr->part == BodyPart::None) continue;
        if (const auto* driver = t.gameObject().GetComponentInParent<PoseDriver>();
            driver && driver->enabled())
            rot = rot * Quaternion::Euler(PartRotation(mr->part, PoseOf(*driver), time));
        break;
    }
    Matrix4x4 m = Matrix4x4::TRS(t.localPosition(), rot, t.localScale());
    // Parent on the left: a point goes through the local placement first, then the parent's.
    if (const Transform* p = t.parent()) m = WorldMatrix(*p, time) * m;
    return worldCache_.emplace(&t, m).first->second;
}

void WorldRenderer::Draw(Engine& engine, int width, int height, GlTextures& textures) {
    stats_ = {};
    // Both caches are keyed by address and hold for this frame only. Kept longer, they would show
    // old positions, or give a new object the matrix of a destroyed one at the same address.
    worldCache_.clear();
    poseCache_.clear();
    minimaps_.clear();
    glViewport(0, 0, width, height);
    // glClear obeys the scissor rectangle and the depth mask, so state left by other drawing could
    // leave part of the window or the depth buffer uncleared.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // Nothing drawn by any camera shows as this dark slate (menus usually cover it).
    glClearColor(0.08f, 0.09f, 0.11f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    RenderWorld* rw = engine.FindSystem<RenderWorld>();
    // Without a render world the frame ends here as a plain cleared window, with statistics and
    // minimap list empty.
    if (!rw) return;

    Environment env;
    const Light* sun = rw->sun();
    // With no light in the scene a fixed sun is used, so the shading still has a direction and a
    // colour.
    env.sunDir =
        (sun ? sun->transform().forward() : Quaternion::Euler(50, -30, 0) * Vector3::forward()).normalized();
    const Color sunColor = sun ? sun->color : Color{1.0f, 0.96f, 0.88f, 1};
    env.sunColor = Linear(sunColor) * (sun ? std::max(sun->intensity, 0.0f) : 1.0f);
    const Sky defaults;
    const Sky* sky = rw->sky();
    const Sky& s = sky ? *sky : defaults;
    env.skyTop = Linear(s.top);
    env.horizon = Linear(s.horizon);
    env.ground = Linear(s.ground);
    env.showTop = BeforeCurve(s.top);
    env.showHorizon = BeforeCurve(s.horizon);
    env.showGround = BeforeCurve(s.ground);
    env.ambient = std::max(s.ambient, 0.0f) * 1.6f;
    env.fogDistance = std::max(s.fogDistance, 0.0f);
    const double time = engine.time().time;

    std::vector<Camera*> cameras = rw->CamerasToDraw();
    std::vector<View> views;
    // Exactly one view is added per camera, so views[i] belongs to cameras[i] in the drawing loop
    // below.
    for (Camera* cam : cameras) {
        View v;
        v.eye = cam->transform().position();
        v.view = cam->worldToCameraMatrix();
        v.projection = cam->projectionMatrix();
        // A camera that a rig brain drives takes the live rig's field of view.
        if (const auto* brain = cam->gameObject().GetComponent<CameraRigBrain>();
            brain && brain->enabled() && !brain->liveRig.empty() && !cam->orthographic)
            v.projection = Matrix4x4::Perspective(std::clamp(brain->fieldOfView, 1.0f, 179.0f), cam->aspect(),
                                                  std::max(cam->nearClipPlane, 1e-3f),
                                                  std::max(cam->farClipPlane, 0.01f));
        v.viewProjection = v.projection * v.view;
        v.cullingMask = cam->cullingMask;
        v.orthographic = cam->orthographic;
        // For a perspective view, at(1, 1) is the cotangent of half the vertical field: 1.732 at
        // 60 degrees, so a camera 1080 pixels high gets about 935 pixels per radian. Zero marks an
        // orthographic view, where size on screen does not depend on distance, and makes Gather
        // skip the size test.
        v.pixelsPerRadian = cam->orthographic ? 0 : v.projection.at(1, 1) * cam->pixelRect().height * 0.5f;
        v.clouds = !cam->orthographic && cam->clearFlags == CameraClear::Sky && details_.clouds;
        views.push_back(v);
    }
    // One shadow map, fitted round the view that covers the screen (the first in drawing order).
    shadowReady_ = false;
    // An orthographic first view or one that covers only part of the window gets no map, and
    // neither do the later cameras; DrawView lights those without shadows.
    if (shadowFbo_ && !views.empty() && !views.front().orthographic && cameras.front()->fullScreen()) {
        RenderShadowMap(views.front(), env, time);
        views.front().shadows = shadowReady_;
        stats_.shadowMapSize = shadowSize_;
    }

    glViewport(0, 0, width, height);
    // The viewport does not limit glClear but the scissor does. Without it, a camera in a corner
    // of the window would clear the views already drawn. The shadow pass switches the test off, so
    // it is enabled after that.
    glEnable(GL_SCISSOR_TEST);
    for (size_t i = 0; i < cameras.size(); ++i) {
        Camera* cam = cameras[i];
        const ViewportRect r = cam->pixelRect();
        const int x = static_cast<int>(std::lround(r.x)), y = static_cast<int>(std::lround(r.y));
        const int w = static_cast<int>(std::lround(r.width)), h = static_cast<int>(std::lround(r.height));
        // A camera whose rectangle rounds to nothing is skipped and not counted in the statistics.
        if (w <= 0 || h <= 0) continue;
        glViewport(x, y, w, h);
        glScissor(x, y, w, h);
        DrawView(views[i], env, cam->clearFlags, cam->backgroundColor, textures, time);
        ++stats_.cameras;
    }

    // The minimap: a top-down view of the world around its centre, in the window's top-left corner.
    for (Minimap* map : engine.FindObjectsOfType<Minimap>()) {
        if (!map->enabled()) continue;
        // In a window 1080 pixels high the map is 302 pixels wide with a margin of 27. GL counts
        // rows from the bottom, so the lower edge is at 1080 - 27 - 302 = 751.
        const float size = std::round(static_cast<float>(height) * 0.28f);
        const float margin = std::round(static_cast<float>(height) * 0.025f);
        const int px = static_cast<int>(margin),
                  py = static_cast<int>(static_cast<float>(height) - margin - size);
        glViewport(px, py, static_cast<int>(size), static_cast<int>(size));
        glScissor(px, py, static_cast<int>(size), static_cast<int>(size));
        const Vector3 c = map->centre();
        const GameObject* target = map->target();
        // The eye hangs 150 units over the higher of the centre and the target, so a target high
        // above the centre still lies below it. With a depth range of 1 to 400, the map shows
        // things from 149 units above that height to 250 below.
        const float top = std::max(c.y, target ? target->transform().position().y : c.y) + 150.0f;
        View v;
        v.eye = {c.x, top, c.z};
        // Pitched straight down and turned by the heading, so the map turns with it.
        const Quaternion look = Quaternion::Euler(90, map->heading(), 0);
        v.view = Matrix4x4::View(v.eye, look);
        v.projection = Matrix4x4::Orthographic(std::max(map->viewRadius, 1.0f), 1.0f, 1.0f, 400.0f);
        v.viewProjection = v.projection * v.view;
        v.orthographic = true;
        DrawView(v, env, CameraClear::SolidColor, {0.20f, 0.24f, 0.20f, 1}, textures, time);
        MinimapView mv;
        // MinimapView counts y from the top of the window, unlike the viewport above, so the
        // margin itself is the position.
        mv.x = margin;
        mv.y = margin;
        mv.size = size;
        if (target) {
            const Vector3 f = target->transform().forward();
            // A target that looks straight up or down has no direction on the map, so it gets no
            // marker angle.
            if (std::fabs(f.x) > 1e-6f || std::fabs(f.z) > 1e-6f) {
                mv.hasMarker = true;
                // Degrees from +z towards +x, relative to the map: a target facing +x on a map
                // with heading 30 gets 90 - 30 = 60. The result is not wrapped into a fixed range.
                mv.markerAngle = std::atan2(f.x, f.z) * Mathf::Rad2Deg - map->heading();
            }
        }
        minimaps_.push_back(mv);
        break;  // one map on screen
    }
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glBindVertexArray(0);
    glUseProgram(0);
}

// Refills both queues with what the view can see, dropping meshes by the cheaper tests first. The
// shadow pass passes no textures, which leaves every texture at 0 and lets more meshes share a
// batch. World matrices come from the frame's cache, so later views reuse them.
void WorldRenderer::Gather(const View& view, bool forShadow, GlTextures* textures, double time) {
    opaque_.clear();
    transparent_.clear();
    RenderWorld* rw = RenderWorld::Current();
    if (!rw) return;
    const Frustum frustum(view.viewProjection);
    for (const MeshRenderer* mr : rw->meshes()) {
        if (!mr->visible || !mr->isActiveAndEnabled()) continue;
        // See-through and glowing meshes cast no shadow. The limit of 0.999 is the same one that
        // sends a mesh to the transparent queue below.
        if (forShadow && (!mr->castShadows || mr->color.a < 0.999f || mr->emissive)) continue;
        const GameObject& obj = mr->gameObject();
        // Each layer is one bit of the mask, so layer numbers have to stay below 32 for the shift
        // to be defined.
        if (!(view.cullingMask & (1u << obj.layer()))) continue;
        const int shape = std::clamp(static_cast<int>(mr->shape), 0, kMeshShapeCount - 1);
        const Matrix4x4 model =
            WorldMatrix(obj.transform(), time) * Matrix4x4::TRS(mr->center, Quaternion::identity(), mr->size);
        const Vector3 centre = model.MultiplyPoint({});
        // The longest matrix column is the largest stretch along an axis. A scale of (1, 4, 2) on
        // a shape of radius 0.5 gives a sphere of radius 2: larger than needed at times, but
        // uneven scaling alone cannot make it cut the shape off.
        float stretch = 0;
        for (int c = 0; c < 3; ++c)
            stretch = std::max(stretch, Vector3{model.at(0, c), model.at(1, c), model.at(2, c)}.magnitude());
        const float radius = shapes_[static_cast<size_t>(shape)][0].radius * stretch;
        // Flat things on the ground (roads, pads, paint) cast nothing anyone could see.
        if (forShadow) {
            // The absolute sum of the y row is the world height of a unit cube placed by this
            // matrix. A level slab 0.04 thick gives 0.04 and is skipped; the same slab tilted or
            // standing up gives far more and casts.
            const float height =
                std::fabs(model.at(1, 0)) + std::fabs(model.at(1, 1)) + std::fabs(model.at(1, 2));
            if (height < 0.05f) continue;
        }
        if (!frustum.IntersectsSphere(centre, radius)) {
            if (!forShadow) ++stats_.meshesCulled;
            continue;
        }
        const float distance = Vector3::Distance(centre, view.eye);
        int lod = 0;
        if (view.pixelsPerRadian > 0) {
            // Radius on screen in pixels: nothing to see below the quality's threshold.
            const float pixels = radius / std::max(distance - radius * 0.5f, 0.01f) * view.pixelsPerRadian;
            // At 935 pixels per radian, a radius of 1 at distance 10.5 covers 93.5 pixels and gets
            // level 0, at 40.5 about 23 and level 1, at 100.5 about 9 and level 2. The distance is
            // shortened by half the radius to favour big, near things, and its floor of 0.01
            // covers an eye inside the shape.
            if (pixels < details_.detailPixels) {
                ++stats_.meshesCulled;
                continue;
            }
            lod = pixels > kFineLodPixels ? 0 : pixels > kMiddleLodPixels ? 1 : 2;
        } else if (forShadow) {
            // Shadows make do with the middle level. Other views without a pixel scale, such as
            // the minimap, keep level 0.
            lod = 1;
        }
        Queued q;
        q.model = model;
        q.shape = shape;
        q.lod = IsRound(mr->shape) ? lod : 0;
        q.distance = distance;
        // Adding 1e9 puts the backdrop behind everything else in the sort, clouds at 5e8 included.
        // `distance` stays as it is because the transparent queue sorts by that.
        q.order = radius > kBackdropRadius ? 1e9f + distance : distance;
        // A negative determinant means an odd number of mirrored axes, such as a scale of (-1, 1,
        // 1). That reverses the winding, and DrawBatches has to swap the front face or the wrong
        // sides would be culled.
        q.mirrored = model.Determinant3() < 0;
        q.texture = textures ? textures->Get(mr->texture) : 0;
        Color c = mr->color;
        if (mr->emissive) {
            // Swings between 0.70 and 1.00 of the mesh's colour, about once every 1.6 seconds.
            const float pulse = 0.85f + 0.15f * std::sin(static_cast<float>(time) * 4.0f);
            c = {std::min(c.r * pulse, 1.0f), std::min(c.g * pulse, 1.0f), std::min(c.b * pulse, 1.0f), c.a};
        }
        const Vector3 lin = Linear(c);
        q.color[0] = lin.x;
        q.color[1] = lin.y;
        q.color[2] = lin.z;
        q.color[3] = std::clamp(c.a, 0.0f, 1.0f);
        int flags = mr->emissive ? kUnlit : 0;
        // Tiling by world size needs a picture and two positive tile sizes; otherwise the same two
        // slots carry the plain texture scale. The flag tells the shader which of the two it got.
        const bool world = q.texture && mr->textureTile.x > 0 && mr->textureTile.y > 0;
        if (world) flags |= kWorldUv;
        q.params[0] = world ? mr->textureTile.x : mr->textureScale.x;
        q.params[1] = world ? mr->textureTile.y : mr->textureScale.y;
        q.params[2] = static_cast<float>(flags);
        q.params[3] = 0;
        if (!forShadow && mr->color.a < 0.999f)
            transparent_.push_back(q);
        else
            opaque_.push_back(q);
    }
    if (view.clouds && !forShadow) AddClouds(view, time);
}

// The puffs go straight into the opaque queue after the meshes, past the frustum and size tests of
// Gather. They are placed relative to the eye, so the camera can never come nearer to them.
void WorldRenderer::AddClouds(const View& view, double time) {
    // A few flat clusters of puffs on a ring far out, drifting slowly round; drawn without haze or
    // shadow, they hide the sky behind them and cost only their own pixels.
    struct Cloud {
        float azimuth, elevation, size;
    };
    static constexpr Cloud kClouds[] = {{10, 9, 1.0f},   {55, 14, 0.8f}, {110, 7, 1.2f}, {160, 18, 0.7f},
                                        {215, 10, 1.1f}, {260, 6, 0.9f}, {305, 13, 1.0f}};
    const float distance = 600.0f;
    // At 0.15 degrees per second a full round takes 40 minutes. The remainder is taken in double
    // precision, so the motion stays smooth after a long run.
    const float drift = static_cast<float>(std::fmod(time * 0.15, 360.0));
    for (const Cloud& c : kClouds) {
        const float az = (c.azimuth + drift) * Mathf::Deg2Rad, el = c.elevation * Mathf::Deg2Rad;
        // A unit vector: azimuth 0 points to +z and 90 to +x, with the elevation raising it from
        // the horizon.
        const Vector3 dir{std::sin(az) * std::cos(el), std::sin(el), std::cos(az) * std::cos(el)};
        const Vector3 centre = view.eye + dir * distance;
        const Quaternion face = Quaternion::Euler(0, c.azimuth + drift, 0);
        // For size 1 the main puff is 45 wide, 17.1 high and 27 deep; the offsets scale with the
        // same factor, so a cluster keeps its form at every size.
        const float k = c.size * 45.0f;
        const Vector3 puffs[4] = {
            {0, 0, 0}, {0.55f, -0.12f, 0.1f}, {-0.5f, -0.15f, -0.1f}, {0.15f, 0.18f, 0}};
        const float scales[4] = {1.0f, 0.75f, 0.7f, 0.6f};
        for (int i = 0; i < 4; ++i) {
            Queued q;
            const Vector3 at = centre + face * (puffs[i] * k);
            q.model =
                Matrix4x4::TRS(at, face, Vector3{k * scales[i], k * scales[i] * 0.38f, k * scales[i] * 0.6f});
            q.shape = static_cast<int>(MeshShape::Sphere);
            q.lod = 1;
            q.distance = distance;
            q.order = 5e8f;  // after the scene, before the backdrop and the sky
            q.mirrored = false;
            q.texture = 0;
            q.color[0] = q.color[1] = q.color[2] = 0.95f;
            q.color[3] = 1;
            q.params[0] = q.params[1] = 1;
            q.params[2] = static_cast<float>(kNoHaze | kNoShadow);
            q.params[3] = 0;
            opaque_.push_back(q);
        }
    }
}

// Appends to instances_ without clearing it, so several queues can share one upload; callers clear
// it first. With `merge` the queue is reordered to get few batches. Without it the queue's order
// is kept, and only neighbours that match in shape, level, texture and winding share a batch.
void WorldRenderer::BuildBatches(std::vector<Queued>& queue, std::vector<Batch>& out, bool merge) {
    out.clear();
    if (merge) {
        // One batch per shape, detail, picture and winding; inside a batch near to far.
        std::sort(queue.begin(), queue.end(), [](const Queued& a, const Queued& b) {
            if (a.shape != b.shape) return a.shape < b.shape;
            if (a.lod != b.lod) return a.lod < b.lod;
            if (a.texture != b.texture) return a.texture < b.texture;
            if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
            return a.order < b.order;
        });
    }
    // Runs parallel to `out` and holds the order of each batch's first member, which after the
    // sort is also its nearest.
    std::vector<float> nearest;
    for (const Queued& q : queue) {
        Batch* last = out.empty() ? nullptr : &out.back();
        if (!last || last->shape != q.shape || last->lod != q.lod || last->texture != q.texture ||
            last->mirrored != q.mirrored) {
            out.push_back({q.shape, q.lod, q.texture, q.mirrored, static_cast<GLint>(instances_.size()), 0});
            nearest.push_back(q.order);
            last = &out.back();
        }
        Instance inst;
        std::memcpy(inst.model, q.model.m, sizeof inst.model);
        std::memcpy(inst.color, q.color, sizeof inst.color);
        std::memcpy(inst.params, q.params, sizeof inst.params);
        instances_.push_back(inst);
        ++last->count;
    }
    if (merge) {
        // Batches near to far by their nearest member, the backdrop last.
        std::vector<size_t> order(out.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return nearest[a] < nearest[b]; });
        // Only the batch records move. Their `first` still points to the right place because the
        // instances stay where they are. A far mesh batched with a near one is drawn early; the
        // depth test keeps the picture right.
        std::vector<Batch> sorted;
        sorted.reserve(out.size());
        for (size_t i : order) sorted.push_back(out[i]);
        out.swap(sorted);
    }
}

// Expects the instances already uploaded and the right program in use. `colour` is false for the
// depth pass, whose program has no use for textures or the mesh program's uniforms.
void WorldRenderer::DrawBatches(const std::vector<Batch>& batches, bool colour) {
    // A value no texture is expected to have, so the first batch sets its texture and the uniform
    // even when it has none.
    GLuint bound = ~0u;
    for (const Batch& b : batches) {
        const ShapeBuffers& s = shapes_[static_cast<size_t>(b.shape)][static_cast<size_t>(b.lod)];
        glBindVertexArray(s.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        // GL 3.3 cannot start an instanced draw at a later instance, so the attribute pointers are
        // moved instead: a batch with first = 10 reads from 10 * sizeof(Instance) bytes on.
        // Batches of the same shape share a vertex array, hence the pointers are set again for
        // every batch.
        const auto base = static_cast<std::uintptr_t>(b.first) * sizeof(Instance);
        for (GLuint c = 0; c < 4; ++c)
            glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<const void*>(base + offsetof(Instance, model) + c * 16));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(base + offsetof(Instance, color)));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(base + offsetof(Instance, params)));
        if (colour && b.texture != bound) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, b.texture);
            glUniform1i(u_.useTex, b.texture ? 1 : 0);
            bound = b.texture;
        }
        // The shapes are wound clockwise as seen from outside once the view flips z; a mirroring
        // placement flips it back.
        glFrontFace(b.mirrored ? GL_CCW : GL_CW);
        glDrawElementsInstanced(GL_TRIANGLES, s.count, GL_UNSIGNED_INT, nullptr, b.count);
        ++stats_.drawCalls;
        stats_.triangles += static_cast<long long>(s.count / 3) * b.count;
    }
}

// Draws the scene's depth as seen from the sun into the shadow map and keeps the matrix and texel
// size for DrawView. It leaves another viewport and the scissor test off, which Draw sets again
// afterwards.
void WorldRenderer::RenderShadowMap(const View& main, const Environment& env, double time) {
    const float range = details_.shadowRange;
    // The view matrix looks along -z, so its third row negated is the camera's forward direction
    // in the world.
    Vector3 forward{-main.view.at(2, 0), -main.view.at(2, 1), -main.view.at(2, 2)};
    const ShadowFit fit = FitShadow(main.eye, forward, env.sunDir, range, shadowSize_);
    View light;
    light.viewProjection = fit.viewProjection;
    light.eye = fit.centre;
    // The camera's own mask, so a mesh that the main view leaves out by layer casts no shadow in
    // it.
    light.cullingMask = main.cullingMask;
    light.orthographic = true;
    Gather(light, true, nullptr, time);
    instances_.clear();
    BuildBatches(opaque_, batches_, true);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)),
                 instances_.data(), GL_STREAM_DRAW);

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, shadowSize_, shadowSize_);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Both faces: thin shapes (boards, roofs seen edge-on) cast whole shadows; the slope offset
    // keeps lit faces from shadowing themselves.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(depthProgram_);
    glUniformMatrix4fv(depthViewProj_, 1, GL_FALSE, fit.viewProjection.m);
    DrawBatches(batches_, false);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Matrix and texel size must be those the map was drawn with, or the lookups would land beside
    // the shadows. The flag is set last, once the map is complete.
    shadowMatrix_ = fit.viewProjection;
    shadowTexelWorld_ = fit.texel;
    shadowReady_ = true;
}

// Draws one view into the viewport and scissor rectangle that the caller has set. The order
// matters: opaque meshes, then the sky, then see-through meshes blended over both.
void WorldRenderer::DrawView(const View& view, const Environment& env, CameraClear clear, Color background,
                             GlTextures& textures, double time) {
    if (clear == CameraClear::SolidColor) {
        glClearColor(background.r, background.g, background.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        // Depth is cleared for every view, so a later camera draws over earlier ones. The colour
        // is left: the sky will cover it, or the camera is an overlay that shows what lies
        // beneath.
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    Gather(view, false, &textures, time);
    // Far to near for see-through ones, each on its own so the blending order holds.
    std::sort(transparent_.begin(), transparent_.end(),
              [](const Queued& a, const Queued& b) { return a.distance > b.distance; });
    // Cleared once for the two calls below: the transparent instances follow the opaque ones, and
    // a single upload serves both DrawBatches calls.
    instances_.clear();
    BuildBatches(opaque_, batches_, true);
    BuildBatches(transparent_, transparentBatches_, false);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const auto bytes = static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance));
    // Orphan the old storage each time: the rasteriser may still read it for the previous view.
    glBufferData(GL_ARRAY_BUFFER, std::max<GLsizeiptr>(bytes, 1), instances_.data(), GL_STREAM_DRAW);
    // Summed over the views, clouds included, so a mesh seen by two cameras counts twice.
    stats_.meshesDrawn += static_cast<int>(instances_.size());

    glUseProgram(meshProgram_);
    glUniformMatrix4fv(u_.viewProj, 1, GL_FALSE, view.viewProjection.m);
    glUniformMatrix4fv(u_.view, 1, GL_FALSE, view.view.m);
    Uniform(u_.sunDir, env.sunDir);
    Uniform(u_.sunColor, env.sunColor);
    Uniform(u_.skyTop, env.skyTop);
    Uniform(u_.horizon, env.horizon);
    Uniform(u_.ground, env.ground);
    glUniform1f(u_.ambient, env.ambient);
    // The haze takes the horizon's value from before the tone curve, so distant objects fade into
    // the sky without a seam. With a fog distance of 200 the density below is 0.0025; at 400 units
    // x is 1 and half of the object is hidden.
    Uniform(u_.haze, env.showHorizon);
    // Haze x / (1 + x) hides a third of an object at the sky's fog distance (x = 0.5 there).
    glUniform1f(u_.hazeDensity, view.orthographic || env.fogDistance <= 0 ? 0.0f : 0.5f / env.fogDistance);
    glUniform1i(u_.tex, 0);
    glUniform1i(u_.shadowMap, 1);
    // The map was fitted to one view only, so both the view's own flag and a finished map are
    // required.
    const bool shadows = view.shadows && shadowReady_;
    if (shadowTaps_ > 0) {
        // Without this frame's map (overlays, the minimap) every point falls outside it and is lit.
        Matrix4x4 outside;
        // With a zero linear part, the matrix sends every point to (3, 3, 3), beyond the -1 to 1
        // range of the map. This way one mesh program serves views with and without shadows.
        std::memset(outside.m, 0, sizeof outside.m);
        outside.at(0, 3) = outside.at(1, 3) = outside.at(2, 3) = 3;
        outside.at(3, 3) = 1;
        glUniformMatrix4fv(u_.shadowMatrix, 1, GL_FALSE, shadows ? shadowMatrix_.m : outside.m);
        // The offset is one and a half texels measured in world units, so it grows with the area
        // that a texel covers.
        glUniform1f(u_.shadowOffset, shadowTexelWorld_ * 1.5f);
        glUniform1f(u_.shadowTexel, 1.0f / static_cast<float>(std::max(shadowSize_, 1)));
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTex_);
        glActiveTexture(GL_TEXTURE0);
    }

    // All the state is set again here because the end of this function switches most of it off and
    // the shadow pass changes it too.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    DrawBatches(batches_, true);
    // The sky goes behind what is drawn: only the pixels still at the far plane are shaded.
    if (clear == CameraClear::Sky) DrawSky(view, env);
    // The depth test stays on, so solid things still hide see-through ones, but nothing is
    // written: a pane drawn first cannot hide another behind it. DrawSky has put the mesh program
    // back, so the uniforms set above still apply.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    DrawBatches(transparentBatches_, true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    // Takes the shadow map off its texture unit, so it is not still bound for reading when the
    // next frame draws into it.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
}

// Called between the opaque and the transparent batches. It changes the program, culling and depth
// mask, and sets them back at the end for the meshes that follow.
void WorldRenderer::DrawSky(const View& view, const Environment& env) {
    // Only the direction matters: the sky sits at infinity around the eye.
    Matrix4x4 rotationOnly = view.view;
    rotationOnly.at(0, 3) = rotationOnly.at(1, 3) = rotationOnly.at(2, 3) = 0;
    // Takes points on the screen back to directions in the world. With the eye's position removed,
    // moving the camera does not shift the sky, only turning it does.
    const Matrix4x4 inv = (view.projection * rotationOnly).Inverse();
    glUseProgram(skyProgram_);
    glUniformMatrix4fv(us_.invViewProj, 1, GL_FALSE, inv.m);
    Uniform(us_.top, env.showTop);
    Uniform(us_.horizon, env.showHorizon);
    Uniform(us_.ground, env.showGround);
    Uniform(us_.sunDir, env.sunDir);
    Uniform(us_.sunColor, env.sunColor);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    // The cleared depth is exactly the far plane's, so equality has to pass; a strict comparison
    // would reject the whole sky.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(skyVao_);
    // One triangle is enough to cover the screen, and the vertex shader has to place its corners
    // by vertex number, as no attributes are supplied.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    ++stats_.triangles;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glUseProgram(meshProgram_);
}

}  // namespace br::frontend
