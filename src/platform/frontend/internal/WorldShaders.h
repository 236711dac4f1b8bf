#pragma once
// The world's shaders. Colours are lit in linear light (squared on the way in, square-rooted on the
// way out: gamma 2, cheap on a software rasteriser) and pass one tone curve, the same in the meshes,
// the haze and the sky, so distant haze meets the horizon without a seam.
//
// Meshes are drawn instanced: each instance carries its placement, colour and a few flags.
// Light from the sun and the sky is worked out per vertex; a pixel does at most one texture read,
// the shadow lookups its quality asks for, the haze and the tone curve.

namespace br::frontend::shaders {

// Instance flags (the third parameter).
inline constexpr int kUnlit = 1;     // full colour without shading (markers, lamps)
inline constexpr int kWorldUv = 2;   // world-unit coordinates; the picture's alpha masks the tint
inline constexpr int kNoHaze = 4;    // clouds: already far away
inline constexpr int kNoShadow = 8;  // receives no shadow

// The mesh shaders start after a "#version" line and "#define SHADOW_TAPS n" (0: no shadows,
// 1: one filtered lookup, 4: four): a software rasteriser pays for every value that a pixel reads
// from its triangle, so what a level does not use is not there at all.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iParams;
uniform mat4 uViewProj;
uniform mat4 uView;
uniform vec3 uSunDir;
uniform vec3 uSkyTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform float uAmbient;
uniform float uHazeDensity;
out vec3 vAmbient;
out float vSun;
out float vHaze;
out vec2 vUv;
flat out vec4 vColor;
flat out int vFlags;
#if SHADOW_TAPS > 0
uniform mat4 uShadowMatrix;
uniform float uShadowOffset;
out vec3 vShadow;
#endif
void main() {
    mat4 model = mat4(iM0, iM1, iM2, iM3);
    vec4 world = model * vec4(aPos, 1.0);
    vec3 s2 = vec3(dot(iM0.xyz, iM0.xyz), dot(iM1.xyz, iM1.xyz), dot(iM2.xyz, iM2.xyz));
    // The inverse transpose of a scaled rotation: the same matrix with each axis divided twice by its scale.
    vec3 n = normalize(mat3(model) * (aNormal / max(s2, vec3(1e-12))));
    int flags = int(iParams.z + 0.5);
    vFlags = flags;
    if ((flags & 2) != 0) {
        vec3 s = sqrt(s2);
        vec3 p = aPos * s;
        vec3 an = abs(aNormal);
        vec2 uv;
        if (an.y >= an.x && an.y >= an.z)
            uv = s.x <= s.z ? vec2(p.x, p.z) : vec2(p.z, p.x);  // u runs across the narrower side
        else if (an.x >= an.z)
            uv = vec2(p.z, world.y);  // walls count storeys from the ground up
        else
            uv = vec2(p.x, world.y);
        vUv = vec2(uv.x / iParams.x + 0.5, uv.y / iParams.y);
    } else {
        vUv = aUv * iParams.xy;
    }
    if ((flags & 1) != 0) {
        vAmbient = vec3(1.0);
        vSun = 0.0;
    } else {
        vec3 sky = mix(uGround, mix(uHorizon, uSkyTop, 0.5), n.y * 0.5 + 0.5);
        vAmbient = sky * uAmbient;
        vSun = max(dot(n, -uSunDir), 0.0);
    }
    // Haze grows with the depth in front of the eye, which is linear across a triangle (a large
    // ground face included), so the pixel only finishes the curve.
    vHaze = (flags & 4) != 0 ? 0.0 : max(-(uView * world).z, 0.0) * uHazeDensity;
#if SHADOW_TAPS > 0
    // Offset along the normal, so a surface does not shadow itself.
    vShadow = (flags & 8) != 0 ? vec3(2.0) : (uShadowMatrix * vec4(world.xyz + n * uShadowOffset, 1.0)).xyz * 0.5 + 0.5;
#endif
    vColor = iColor;
    gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec3 vAmbient;
in float vSun;
in float vHaze;
in vec2 vUv;
flat in vec4 vColor;
flat in int vFlags;
uniform sampler2D uTex;
uniform int uUseTex;
uniform vec3 uSunColor;
uniform vec3 uHaze;
out vec4 oColor;
#if SHADOW_TAPS > 0
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
float Shadow() {
    vec3 p = vShadow;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
#if SHADOW_TAPS == 1
    float lit = texture(uShadowMap, p);
#else
    float o = uShadowTexel * 0.75;
    float lit = (texture(uShadowMap, p + vec3(-o, -o, 0)) + texture(uShadowMap, p + vec3(o, -o, 0)) +
                 texture(uShadowMap, p + vec3(-o, o, 0)) + texture(uShadowMap, p + vec3(o, o, 0))) * 0.25;
#endif
    // Fade out towards the map's edge instead of ending in a line.
    vec2 e = min(p.xy, 1.0 - p.xy);
    return mix(1.0, lit, clamp(min(e.x, e.y) * 12.0, 0.0, 1.0));
}
#endif
void main() {
    vec4 base = vColor;
    if (uUseTex != 0) {
        vec4 t = texture(uTex, vUv);
        vec3 lin = t.rgb * t.rgb;
        if ((vFlags & 2) != 0) {
            base.rgb = lin * mix(vec3(1.0), base.rgb, t.a);
        } else {
            base.rgb *= lin;
            base.a *= t.a;
        }
    }
    vec3 light = vAmbient;
#if SHADOW_TAPS > 0
    if (vSun > 0.0) light += uSunColor * (vSun * Shadow());
#else
    light += uSunColor * vSun;
#endif
    vec3 c = base.rgb * light;
    c = mix(c, uHaze, vHaze / (1.0 + vHaze));
    // The tone curve c / (c + k), scaled so that 1 stays 1: bright sun rolls off instead of clipping.
    c = c * 1.6 / (c + 0.6);
    oColor = vec4(sqrt(c), base.a);
}
)";

inline constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0));
}
)";

inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// The view ray is linear across the screen, so the vertices carry it and each pixel only
// normalises it, blends the gradient and adds the sun.
inline constexpr const char* kSkyVertex = R"(#version 330 core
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

inline constexpr const char* kSkyFragment = R"(#version 330 core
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
    c += uSunColor * (smoothstep(0.9994, 0.9997, s) * 6.0 + s8 * s8 * 0.25);
    c = c * 1.6 / (c + 0.6);
    oColor = vec4(sqrt(c), 1.0);
}
)";

}  // namespace br::frontend::shaders
