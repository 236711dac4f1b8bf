#include "platform/frontend/internal/WorldRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/packages/camerarigs/CameraRig.h"
#include "platform/packages/minimap/Minimap.h"
#include "platform/render/Lighting.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/ShapeMesh.h"

namespace br::frontend {
namespace {

// Light and haze are worked out per vertex (the shapes are finely enough divided for it, the
// ground plane included): Mesa's software rasteriser spends its time per pixel, and a pixel
// here costs one multiply, one mix and at most one texture read.
const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uMvp;
uniform mat4 uModel;
uniform mat3 uNormal;
uniform vec2 uUvScale;
uniform int uUnlit;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform float uAmbient;
uniform vec3 uEye;
uniform float uFogDist;
out vec3 vLight;
out float vFog;
out vec2 vUv;
void main() {
    vec3 world = (uModel * vec4(aPos, 1.0)).xyz;
    vec3 n = normalize(uNormal * aNormal);
    if (uUnlit != 0) {
        vLight = vec3(1.0);
    } else {
        float sun = max(dot(n, -uSunDir), 0.0);
        vec3 skyLight = mix(uGround, mix(uHorizon, uSkyTop, 0.35), n.y * 0.5 + 0.5);
        vLight = uSunColor * sun + skyLight * uAmbient * 1.4;
    }
    vFog = uFogDist > 0.0 ? clamp(1.0 - exp(-0.405 * length(world - uEye) / uFogDist), 0.0, 1.0) : 0.0;
    vUv = aUv * uUvScale;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

const char* kMeshFragment = R"(#version 330 core
in vec3 vLight;
in float vFog;
in vec2 vUv;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform int uUseTex;
uniform vec3 uHorizon;
out vec4 oColor;
void main() {
    vec4 base = uColor;
    if (uUseTex != 0) base *= texture(uTex, vUv);
    oColor = vec4(mix(base.rgb * vLight, uHorizon, vFog), base.a);
}
)";

// The view ray is linear across the screen, so the vertices carry it and each pixel only
// normalises it and blends three colours.
const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInvViewProj;
out vec3 vRay;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
    vRay = b.xyz / b.w - a.xyz / a.w;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 330 core
in vec3 vRay;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 oColor;
void main() {
    vec3 dir = normalize(vRay);
    vec3 c = dir.y > 0.0 ? mix(uHorizon, uTop, sqrt(dir.y)) : mix(uHorizon, uGround, min(-dir.y * 4.0, 1.0));
    float s = max(dot(dir, -uSunDir), 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4;
    c += uSunColor * (smoothstep(0.9994, 0.9998, s) * 1.5 + s8 * s8 * 0.12);
    oColor = vec4(c, 1.0);
}
)";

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

void Uniform(GLint loc, Color c) {
    glUniform3f(loc, c.r, c.g, c.b);
}
void Uniform(GLint loc, Vector3 v) {
    glUniform3f(loc, v.x, v.y, v.z);
}

Color Scaled(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

}  // namespace

struct WorldRenderer::Environment {
    Vector3 sunDir;
    Color sunColor;
    Color top, horizon, ground;
    float ambient;
    float fogDistance;
};

WorldRenderer::~WorldRenderer() {
    for (ShapeBuffers& s : shapes_) {
        if (s.vao) glDeleteVertexArrays(1, &s.vao);
        if (s.vbo) glDeleteBuffers(1, &s.vbo);
        if (s.ibo) glDeleteBuffers(1, &s.ibo);
    }
    if (skyVao_) glDeleteVertexArrays(1, &skyVao_);
    if (meshProgram_) glDeleteProgram(meshProgram_);
    if (skyProgram_) glDeleteProgram(skyProgram_);
}

bool WorldRenderer::Init(std::string* error) {
    meshProgram_ = Link(kMeshVertex, kMeshFragment, error);
    skyProgram_ = Link(kSkyVertex, kSkyFragment, error);
    if (!meshProgram_ || !skyProgram_) return false;
    auto loc = [&](const char* n) { return glGetUniformLocation(meshProgram_, n); };
    u_ = {loc("uMvp"),     loc("uModel"),   loc("uNormal"), loc("uColor"),    loc("uUseTex"), loc("uTex"),
          loc("uUvScale"), loc("uUnlit"),   loc("uSunDir"), loc("uSunColor"), loc("uSkyTop"), loc("uHorizon"),
          loc("uGround"),  loc("uAmbient"), loc("uEye"),    loc("uFogDist")};
    auto sloc = [&](const char* n) { return glGetUniformLocation(skyProgram_, n); };
    us_ = {sloc("uInvViewProj"),
           sloc("uTop"),
           sloc("uHorizon"),
           sloc("uGround"),
           sloc("uSunDir"),
           sloc("uSunColor"),
           -1};

    const MeshShape all[5] = {MeshShape::Box, MeshShape::Sphere, MeshShape::Capsule, MeshShape::Cylinder,
                              MeshShape::Plane};
    for (MeshShape shape : all) {
        const MeshData data = BuildShapeMesh(shape, 24);
        ShapeBuffers& b = shapes_[static_cast<int>(shape)];
        glGenVertexArrays(1, &b.vao);
        glGenBuffers(1, &b.vbo);
        glGenBuffers(1, &b.ibo);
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
        b.count = static_cast<GLsizei>(data.indices.size());
        b.radius = data.boundingRadius;
    }
    glBindVertexArray(0);
    glGenVertexArrays(1, &skyVao_);
    return true;
}

Pose WorldRenderer::PoseOf(const PoseDriver& d) {
    auto it = poseCache_.find(&d);
    if (it != poseCache_.end()) return it->second;
    const Pose p = d.current();
    poseCache_.emplace(&d, p);
    return p;
}

const Matrix4x4& WorldRenderer::WorldMatrix(const Transform& t, double time) {
    if (auto it = worldCache_.find(&t); it != worldCache_.end()) return it->second;
    Quaternion rot = t.localRotation();
    // A figure's part turns by the pose of the figure it belongs to.
    for (const auto& c : t.gameObject().components()) {
        const auto* mr = dynamic_cast<const MeshRenderer*>(c.get());
        if (!mr || mr->part == BodyPart::None) continue;
        if (const auto* driver = t.gameObject().GetComponentInParent<PoseDriver>();
            driver && driver->enabled())
            rot = rot * Quaternion::Euler(PartRotation(mr->part, PoseOf(*driver), time));
        break;
    }
    Matrix4x4 m = Matrix4x4::TRS(t.localPosition(), rot, t.localScale());
    if (const Transform* p = t.parent()) m = WorldMatrix(*p, time) * m;
    return worldCache_.emplace(&t, m).first->second;
}

void WorldRenderer::Draw(Engine& engine, int width, int height, GlTextures& textures) {
    stats_ = {};
    worldCache_.clear();
    poseCache_.clear();
    minimaps_.clear();
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // Nothing drawn by any camera shows as this dark slate (menus usually cover it).
    glClearColor(0.08f, 0.09f, 0.11f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    RenderWorld* rw = engine.FindSystem<RenderWorld>();
    if (!rw) return;

    Environment env;
    const Light* sun = rw->sun();
    env.sunDir = sun ? sun->transform().forward() : Quaternion::Euler(50, -30, 0) * Vector3::forward();
    env.sunColor = sun ? Scaled(sun->color, std::max(sun->intensity, 0.0f)) : Color{1.0f, 0.96f, 0.88f, 1};
    const Sky defaults;
    const Sky* sky = rw->sky();
    const Sky& s = sky ? *sky : defaults;
    env.top = s.top;
    env.horizon = s.horizon;
    env.ground = s.ground;
    env.ambient = std::max(s.ambient, 0.0f);
    env.fogDistance = std::max(s.fogDistance, 0.0f);
    const double time = engine.time().time;

    glEnable(GL_SCISSOR_TEST);
    for (Camera* cam : rw->CamerasToDraw()) {
        const ViewportRect r = cam->pixelRect();
        const int x = static_cast<int>(std::lround(r.x)), y = static_cast<int>(std::lround(r.y));
        const int w = static_cast<int>(std::lround(r.width)), h = static_cast<int>(std::lround(r.height));
        if (w <= 0 || h <= 0) continue;
        glViewport(x, y, w, h);
        glScissor(x, y, w, h);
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
        v.farClip = cam->farClipPlane;
        DrawView(v, env, cam->clearFlags, cam->backgroundColor, textures, time);
        ++stats_.cameras;
    }

    // The minimap: a top-down view of the world around its centre, in the window's top-left corner.
    for (Minimap* map : engine.FindObjectsOfType<Minimap>()) {
        if (!map->enabled()) continue;
        const float size = std::round(static_cast<float>(height) * 0.28f);
        const float margin = std::round(static_cast<float>(height) * 0.025f);
        const int px = static_cast<int>(margin),
                  py = static_cast<int>(static_cast<float>(height) - margin - size);
        glViewport(px, py, static_cast<int>(size), static_cast<int>(size));
        glScissor(px, py, static_cast<int>(size), static_cast<int>(size));
        const Vector3 c = map->centre();
        const GameObject* target = map->target();
        const float top = std::max(c.y, target ? target->transform().position().y : c.y) + 150.0f;
        View v;
        v.eye = {c.x, top, c.z};
        const Quaternion look = Quaternion::Euler(90, map->heading(), 0);
        v.view = Matrix4x4::View(v.eye, look);
        v.projection = Matrix4x4::Orthographic(std::max(map->viewRadius, 1.0f), 1.0f, 1.0f, 400.0f);
        v.viewProjection = v.projection * v.view;
        v.orthographic = true;
        DrawView(v, env, CameraClear::SolidColor, {0.20f, 0.24f, 0.20f, 1}, textures, time);
        MinimapView mv;
        mv.x = margin;
        mv.y = margin;
        mv.size = size;
        if (target) {
            const Vector3 f = target->transform().forward();
            if (std::fabs(f.x) > 1e-6f || std::fabs(f.z) > 1e-6f) {
                mv.hasMarker = true;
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

void WorldRenderer::DrawView(const View& view, const Environment& env, CameraClear clear, Color background,
                             GlTextures& textures, double time) {
    if (clear == CameraClear::SolidColor) {
        glClearColor(background.r, background.g, background.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        glClear(GL_DEPTH_BUFFER_BIT);
    }

    RenderWorld* rw = RenderWorld::Current();
    if (!rw) return;
    const Frustum frustum(view.viewProjection);
    opaque_.clear();
    transparent_.clear();
    for (const MeshRenderer* mr : rw->meshes()) {
        if (!mr->visible || !mr->isActiveAndEnabled()) continue;
        const GameObject& obj = mr->gameObject();
        if (!(view.cullingMask & (1u << obj.layer()))) continue;
        const Matrix4x4 model =
            WorldMatrix(obj.transform(), time) * Matrix4x4::TRS(mr->center, Quaternion::identity(), mr->size);
        const Vector3 centre = model.MultiplyPoint({});
        float stretch = 0;
        for (int c = 0; c < 3; ++c)
            stretch = std::max(stretch, Vector3{model.at(0, c), model.at(1, c), model.at(2, c)}.magnitude());
        const float radius = shapes_[static_cast<int>(mr->shape)].radius * stretch;
        if (!frustum.IntersectsSphere(centre, radius)) {
            ++stats_.meshesCulled;
            continue;
        }
        const float distance = Vector3::Distance(centre, view.eye);
        if (mr->color.a < 0.999f)
            transparent_.push_back({mr, model, distance});
        else
            opaque_.push_back({mr, model, distance});
    }
    // Near to far for the opaque ones (less overdraw), far to near for see-through ones.
    std::sort(opaque_.begin(), opaque_.end(),
              [](const Queued& a, const Queued& b) { return a.distance < b.distance; });
    std::sort(transparent_.begin(), transparent_.end(),
              [](const Queued& a, const Queued& b) { return a.distance > b.distance; });

    glUseProgram(meshProgram_);
    const Vector3 sunDir = env.sunDir.normalized();
    Uniform(u_.sunDir, sunDir);
    Uniform(u_.sunColor, env.sunColor);
    Uniform(u_.skyTop, env.top);
    Uniform(u_.horizon, env.horizon);
    Uniform(u_.ground, env.ground);
    glUniform1f(u_.ambient, env.ambient);
    Uniform(u_.eye, view.eye);
    glUniform1f(u_.fogDist, view.orthographic ? 0.0f : env.fogDistance);
    glUniform1i(u_.tex, 0);
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const Queued& q : opaque_) DrawMesh(q, view, textures, time);
    // The sky goes behind what is drawn: only the pixels still at the far plane are shaded.
    if (clear == CameraClear::Sky) DrawSky(view, env);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Queued& q : transparent_) DrawMesh(q, view, textures, time);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

void WorldRenderer::DrawSky(const View& view, const Environment& env) {
    // Only the direction matters: the sky sits at infinity around the eye.
    Matrix4x4 rotationOnly = view.view;
    rotationOnly.at(0, 3) = rotationOnly.at(1, 3) = rotationOnly.at(2, 3) = 0;
    const Matrix4x4 inv = (view.projection * rotationOnly).Inverse();
    glUseProgram(skyProgram_);
    glUniformMatrix4fv(us_.invViewProj, 1, GL_FALSE, inv.m);
    Uniform(us_.top, env.top);
    Uniform(us_.horizon, env.horizon);
    Uniform(us_.ground, env.ground);
    Uniform(us_.sunDir, env.sunDir.normalized());
    Uniform(us_.sunColor, env.sunColor);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glUseProgram(meshProgram_);
}

void WorldRenderer::DrawMesh(const Queued& q, const View& view, GlTextures& textures, double time) {
    const MeshRenderer& mr = *q.mesh;
    const ShapeBuffers& b = shapes_[static_cast<int>(mr.shape)];
    const Matrix4x4 mvp = view.viewProjection * q.model;
    glUniformMatrix4fv(u_.mvp, 1, GL_FALSE, mvp.m);
    glUniformMatrix4fv(u_.model, 1, GL_FALSE, q.model.m);
    const Matrix4x4 n = q.model.NormalMatrix();
    const float n3[9] = {n.at(0, 0), n.at(1, 0), n.at(2, 0), n.at(0, 1), n.at(1, 1),
                         n.at(2, 1), n.at(0, 2), n.at(1, 2), n.at(2, 2)};
    glUniformMatrix3fv(u_.normal, 1, GL_FALSE, n3);
    Color c = mr.color;
    if (mr.emissive) {
        const float pulse = 0.85f + 0.15f * std::sin(static_cast<float>(time) * 4.0f);
        c = {std::min(c.r * pulse, 1.0f), std::min(c.g * pulse, 1.0f), std::min(c.b * pulse, 1.0f), c.a};
    }
    glUniform4f(u_.color, c.r, c.g, c.b, std::clamp(c.a, 0.0f, 1.0f));
    glUniform1i(u_.unlit, mr.emissive ? 1 : 0);
    const GLuint tex = textures.Get(mr.texture);
    glUniform1i(u_.useTex, tex ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, tex);
    glUniform2f(u_.uvScale, mr.textureScale.x, mr.textureScale.y);
    // The shapes are wound clockwise as seen from outside once the view flips z; a mirroring
    // placement flips it back.
    glFrontFace(q.model.Determinant3() >= 0 ? GL_CW : GL_CCW);
    glBindVertexArray(b.vao);
    glDrawElements(GL_TRIANGLES, b.count, GL_UNSIGNED_INT, nullptr);
    ++stats_.meshesDrawn;
}

}  // namespace br::frontend
