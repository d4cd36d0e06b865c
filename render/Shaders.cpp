/*
 * Holds the GLSL sources and turns them into linked programs. The mesh, sky, shadow and composite
 * shaders are fixed pairs, while the UI has one vertex shader and a fragment shader that
 * UiFragment assembles as text, with defines choosing the shapes it can draw. BuildProgram
 * compiles both stages, links them and returns 0 on failure. Attribute locations and uniform names
 * are the contract with the drawing code: a uniform renamed here alone is looked up as -1 there,
 * and GL silently ignores writes to it.
 */
#include "render/Shaders.h"

#include <cstring>
#include <string>

#include "engine/log/Log.h"

namespace render {

const ShaderSources kMeshShader = {R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aEdge;
layout(location = 3) in vec4 aPaint;
layout(location = 4) in vec4 aM0;
layout(location = 5) in vec4 aM1;
layout(location = 6) in vec4 aM2;
layout(location = 7) in vec4 aM3;
layout(location = 8) in vec4 aColor;
layout(location = 9) in vec4 aColor2;
layout(location = 10) in vec4 aExtra;  // x: flash towards white
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform float uOutline;  // hull width per unit of distance to the camera; 0 in the lit pass
out vec3 vNormal;
out vec3 vColor;
out float vFlash;
void main() {
    mat4 m = mat4(aM0, aM1, aM2, aM3);
    vec3 world = (m * vec4(aPos, 1.0)).xyz;
    mat3 nm = mat3(m);
    if (uOutline > 0.0) {
        vec3 e = normalize(nm * aEdge);
        world += e * uOutline * distance(world, uCamPos);
    }
    vNormal = nm * aNormal;
    vec3 tint = aPaint.a < 0.5 ? vec3(1.0) : (aPaint.a < 1.5 ? aColor.rgb : aColor2.rgb);
    vColor = aPaint.rgb * tint;
    vFlash = aExtra.x;
    gl_Position = uViewProj * vec4(world, 1.0);
})",
                                   R"(#version 300 es
precision highp float;
in vec3 vNormal;
in vec3 vColor;
in float vFlash;
uniform vec3 uLightDir;
uniform float uOutline;
uniform vec3 uOutlineColor;
out vec4 fragColor;
void main() {
    if (uOutline > 0.0) {
        fragColor = vec4(uOutlineColor, 1.0);
        return;
    }
    vec3 n = normalize(vNormal);
    float ndl = dot(n, uLightDir);
    // Three soft bands instead of a smooth ramp: the toon look.
    float band = mix(0.68, 0.86, smoothstep(-0.12, -0.04, ndl));
    band = mix(band, 1.0, smoothstep(0.38, 0.46, ndl));
    // Sky light from above keeps shadowed sides colourful rather than grey.
    vec3 sky = mix(vec3(0.92, 0.9, 1.0), vec3(1.0, 1.0, 0.98), n.y * 0.5 + 0.5);
    fragColor = vec4(mix(vColor * band * sky * 1.04, vec3(1.0), vFlash), 1.0);
})"};

// Vertices 0, 1 and 2 land at (-1,-1), (3,-1) and (-1,3), one triangle that covers the whole clip
// square without any vertex buffer. Over the visible part vY runs from 0 at the bottom to 1 at the
// top. The depth of 0.999 puts the sky just in front of the far plane, so nearly all geometry
// passes in front of it under a depth test.
const ShaderSources kSkyShader = {R"(#version 300 es
out float vY;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vY = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 0.999, 1.0);
})",
                                  R"(#version 300 es
precision mediump float;
in float vY;
uniform vec3 uTop;
uniform vec3 uBottom;
out vec4 fragColor;
void main() {
    fragColor = vec4(mix(uBottom, uTop, smoothstep(0.0, 1.0, vY)), 1.0);
})"};

// aBlob packs a ground position into x and y, so its y is the world's z. Corners are scaled by the
// radius, and the fade is measured in the same unscaled corner space: with radius 2 the blob has
// full strength out to 1.1 and is gone at 2. The corners must therefore reach at least 1 from the
// centre on each axis, or the fade is cut off. The result is only an alpha, so the draw needs
// blending on.
const ShaderSources kShadowShader = {R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aBlob;  // x, z, radius, strength
uniform mat4 uViewProj;
uniform float uGround;
out vec2 vLocal;
out float vStrength;
void main() {
    vLocal = aCorner;
    vStrength = aBlob.w;
    vec3 world = vec3(aBlob.x + aCorner.x * aBlob.z, uGround, aBlob.y + aCorner.y * aBlob.z);
    gl_Position = uViewProj * vec4(world, 1.0);
})",
                                     R"(#version 300 es
precision mediump float;
in vec2 vLocal;
in float vStrength;
out vec4 fragColor;
void main() {
    float r = length(vLocal);
    float a = (1.0 - smoothstep(0.55, 1.0, r)) * vStrength;
    fragColor = vec4(0.18, 0.16, 0.3, a);
})"};

namespace {

// Passes the attributes through unchanged. Shape, size, clip and fill describe a whole quad but
// are interpolated like the rest, so its four corners must carry equal values; the fragment stage
// then rounds the shape number back to an integer. aScreen is compared with aClip (minimum x and
// y, then maximum x and y), so both must be in the same units. Fill cuts are measured on aWhole,
// not on the texture coordinates: with a horizontal fill of 0.25 from origin 0, only the part
// where its x is at most 0.25 remains.
const char* const kUiVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
layout(location = 4) in vec2 aSize;
layout(location = 5) in vec4 aClip;
layout(location = 6) in vec4 aFill;
layout(location = 7) in vec2 aScreen;
layout(location = 8) in vec2 aWhole;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec4 vShape;
out vec2 vSize;
out vec4 vClip;
out vec4 vFill;
out vec2 vScreen;
out vec2 vWhole;
void main() {
    vUv = aUv;
    vWhole = aWhole;
    vColor = aColor;
    vShape = aShape;
    vSize = aSize;
    vClip = aClip;
    vFill = aFill;
    vScreen = aScreen;
    gl_Position = uViewProj * vec4(aPos, 1.0);
})";

// What every UI fragment program shares: its inputs and the shape functions.
const char* const kUiPrelude = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec4 vShape;
in vec2 vSize;
in vec4 vClip;
in vec4 vFill;
in vec2 vScreen;
in vec2 vWhole;
uniform sampler2D uAtlas;
uniform sampler2D uPictures;
out vec4 fragColor;

float box(vec2 p, vec2 b, float r) {
    vec2 q = abs(p) - b + r;
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float star(vec2 p, float r) {
    float an = 3.14159 / 5.0;
    float a = atan(p.x, p.y);
    float bn = mod(a, 2.0 * an) - an;
    vec2 q = length(p) * vec2(cos(bn), abs(sin(bn)));
    vec2 tip = vec2(r, 0.0), inner = vec2(cos(an), sin(an)) * r * 0.45;
    vec2 e = inner - tip;
    vec2 d = q - tip;
    float h = clamp(dot(d, e) / dot(e, e), 0.0, 1.0);
    float s = sign(e.x * d.y - e.y * d.x);
    return length(d - e * h) * -s;
}
float heart(vec2 p) {
    p.x = abs(p.x);
    p.y += 0.55;
    if (p.y + p.x > 1.0) return sqrt(dot(p - vec2(0.25, 0.75), p - vec2(0.25, 0.75))) - 0.3536;
    return sqrt(min(dot(p - vec2(0.0, 1.0), p - vec2(0.0, 1.0)),
                    dot(p - 0.5 * max(p.x + p.y, 0.0), p - 0.5 * max(p.x + p.y, 0.0)))) *
           sign(p.x - p.y);
}
// Keeps the part of the quad a filled image shows.
bool filled(vec2 uv) {
    int method = int(vFill.y + 0.5);
    float amount = vFill.x;
    int origin = int(vFill.z + 0.5);
    if (method == 0) return true;
    if (amount >= 1.0) return true;
    if (method == 1) return origin == 0 ? uv.x <= amount : uv.x >= 1.0 - amount;
    if (method == 2) return origin == 0 ? uv.y <= amount : uv.y >= 1.0 - amount;
    vec2 centre = vec2(0.5);
    float span = 1.0;
    float start = 0.0;  // angle of the fill start, radians from +x, counter-clockwise
    if (method == 5) {
        start = float(origin) * -1.5708 - 1.5708;  // bottom, right, top, left
    } else if (method == 4) {
        span = 0.5;
        centre = origin == 0 ? vec2(0.5, 0.0) : origin == 1 ? vec2(0.0, 0.5)
               : origin == 2 ? vec2(0.5, 1.0) : vec2(1.0, 0.5);
        start = origin == 0 ? 3.14159 : origin == 1 ? 1.5708 : origin == 2 ? 0.0 : -1.5708;
    } else {
        span = 0.25;
        centre = origin == 0 ? vec2(0.0) : origin == 1 ? vec2(0.0, 1.0)
               : origin == 2 ? vec2(1.0) : vec2(1.0, 0.0);
        start = origin == 0 ? 1.5708 : origin == 1 ? 0.0 : origin == 2 ? -1.5708 : 3.14159;
    }
    bool clockwise = vFill.w > 0.5;
    if (method != 5 && !clockwise) start -= span * 6.28318;
    vec2 d = uv - centre;
    float a = atan(d.y, d.x) - start;
    a = clockwise ? -a : a;
    a = mod(a, 6.28318) / 6.28318;
    return a <= amount * span;
}
)";

// Every shape, fill cuts and pictures; with KINDS (a mask of Shape bits) only those shapes, and
// with KIND only that one: the compiler cuts the program down to their few lines (a software
// or phone GPU runs every branch of a fragment program otherwise). UNCUT leaves out fill cuts.
const char* const kUiMain = R"(void main() {
    if (vScreen.x < vClip.x || vScreen.y < vClip.y || vScreen.x > vClip.z || vScreen.y > vClip.w)
        discard;
#ifdef KIND
    const int kind = KIND;
#else
    int kind = int(vShape.x + 0.5);
#endif
    if ((HAS(1) && kind == 1) || (HAS(2) && kind == 2)) {
        float d = texture(uAtlas, vUv).r;
        float w = max(fwidth(d) * 0.7, 0.004);
        float edge = (HAS(1) && kind == 1) ? 0.5 : 0.5 - vShape.y;
        float a = smoothstep(edge - w, edge + w, d);
        fragColor = vec4(vColor.rgb, vColor.a * a);
        return;
    }
#ifndef UNCUT
    if (!filled(vWhole)) discard;
#endif
    if ((HAS(13) && kind == 13)) {
        fragColor = texture(uPictures, vUv) * vColor;
        return;
    }
    vec2 half_ = vSize * 0.5;
    vec2 p = (vUv - 0.5) * vSize;  // layout units from the centre, y up
    float m = min(half_.x, half_.y);
    vec2 q = p / m;                // the short side spans -1..1
    vec3 rgb = vColor.rgb;
    vec3 dark = rgb * vec3(0.66, 0.64, 0.74);
    float d = -1.0;                // signed distance in layout units, < 0 inside
    if ((HAS(0) && kind == 0)) {
        fragColor = vColor;
        return;
    } else if ((HAS(3) && kind == 3)) {
        // A rounded box; the face sits above a darker bottom edge and has a soft gloss on top.
        float r = min(vShape.y, m);
        float edge = min(vShape.z, vSize.y * 0.4);
        d = box(p, half_, r);
        float face = box(p - vec2(0.0, edge * 0.5), half_ - vec2(0.0, edge * 0.5), r);
        float aa = max(fwidth(face), 1e-4);  // smoothstep(-0, 0, x) is undefined
        rgb = mix(rgb, dark, smoothstep(-aa, aa, face));
        float gloss = smoothstep(half_.y - max(edge * 2.5, m * 0.5), half_.y, p.y) *
                      step(face, 0.0);
        rgb = mix(rgb, vec3(1.0), gloss * 0.16);
    } else if ((HAS(4) && kind == 4)) {
        // An ellipse whose face sits `edge` (of the half short side) above a darker rim.
        float edge = vShape.z;
        d = (length(p / half_) - 1.0) * m;
        if (edge > 0.0) {
            vec2 faceHalf = max(half_ - vec2(0.0, edge * m), vec2(1e-3));
            float face = (length((p - vec2(0.0, edge * m)) / faceHalf) - 1.0) * m;
            float aa = max(fwidth(face), 1e-4);  // smoothstep(-0, 0, x) is undefined
            rgb = mix(rgb, dark, smoothstep(-aa, aa, face));
        }
    } else if ((HAS(5) && kind == 5)) {
        float r = length(p / half_);
        fragColor = vec4(rgb, vColor.a * (1.0 - smoothstep(0.2, 1.0, r)));
        return;
    } else if ((HAS(6) && kind == 6)) {
        d = star(q, 1.0) * m;
    } else if ((HAS(7) && kind == 7)) {
        d = heart(q * 0.95) * m;
    } else if ((HAS(8) && kind == 8)) {
        float t = vShape.y;
        d = (abs(length(q) - (1.0 - t)) - t) * m;
    } else if ((HAS(9) && kind == 9)) {
        // An arrow head pointing up.
        d = max(abs(q.x) * 0.866 + q.y * 0.5 - 0.45, -q.y - 0.55) * m;
    } else if ((HAS(10) && kind == 10)) {
        d = min(box(q, vec2(0.85, 0.25), 0.12), box(q, vec2(0.25, 0.85), 0.12)) * m;
    } else if ((HAS(11) && kind == 11)) {
        float a = atan(q.y, q.x);
        float teeth = smoothstep(-0.2, 0.2, cos(a * 8.0));
        float outer = length(q) - (0.72 + 0.2 * teeth);
        d = max(outer, -(length(q) - 0.3)) * m;
    } else if ((HAS(12) && kind == 12)) {
        // A 45-degree slice from the centre, pointing up; slices overlap a hair so no seam shows.
        float a = abs(atan(q.x, q.y)) - 0.3927 - 0.01;
        float r = length(q);
        d = max(r - 0.94, r * sin(clamp(a, -1.5, 1.5))) * m;
        rgb = mix(rgb, rgb * vec3(0.86, 0.84, 0.9), smoothstep(0.55, 0.94, r));
    }
    float aa = max(fwidth(d), 1e-4);
    float alpha = smoothstep(aa * 0.75, -aa * 0.75, d);
    fragColor = vec4(rgb, vColor.a * alpha);
})";

}  // namespace

// Each HAS(k) becomes a constant, so the branches of shapes outside the set can be dropped when
// the program is compiled. For kinds 6 (bits 1 and 2) only the two glyph tests survive, and the
// quad's own shape number still chooses between them. For kinds 8 KIND is 3 and the number in the
// quad is not read at all. The set must therefore contain the shape of every quad drawn with the
// program; one left out would lose its outline or take on another shape.
std::string UiFragment(unsigned kinds, bool cut) {
    const char* version = "#version 300 es\n";
    std::string defines = "#define KINDS " + std::to_string(kinds & kAllUiShapes) + "\n";
    defines += "#define HAS(k) (((KINDS >> k) & 1) == 1)\n";
    // 14 is the number of bits in kAllUiShapes. A new shape needs this limit, that mask and the
    // clamp in the renderer's ShapeBit raised together. Sets of several shapes match no pass of
    // the loop and leave KIND undefined.
    for (int k = 0; k < 14; ++k)
        if (kinds == 1u << k) defines += "#define KIND " + std::to_string(k) + "\n";
    // Without the fill test a partly filled image would show whole, so cut must be true if even
    // one quad of the draw needs it. Glyphs return before that test and do not count.
    if (!cut) defines += "#define UNCUT\n";
    // GLSL ES wants the version directive on the very first line, ahead of the defines. The
    // prelude starts with the same 16 characters, which are skipped here; the two strings must
    // stay identical or the cut lands in the wrong place.
    return version + defines + (kUiPrelude + std::strlen(version)) + kUiMain;
}

// A namespace-scope const is private to its source file by default; the extern declaration in the
// header is what lets other files link to this one.
const char* const kUiVertexShader = kUiVertex;

// Turns target pixels into both texture and clip coordinates, with the origin at the bottom left:
// in a 1920 x 1080 target the corner (960, 270) gives (0.5, 0.25) in the texture and (0, -0.5) in
// clip space. The scene's own size is not needed, since texture coordinates are relative. The
// dimmer is mixed in by its alpha, so 0.6 leaves 40% of the scene, and the output is opaque, which
// suits a draw without blending.
const ShaderSources kCompositeShader = {R"(#version 300 es
layout(location = 0) in vec2 aPos;  // target pixels
uniform vec2 uSize;                 // the target's size in pixels
out vec2 vUv;
void main() {
    vUv = aPos / uSize;
    gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
})",
                                        R"(#version 300 es
precision mediump float;
in vec2 vUv;
uniform sampler2D uScene;
uniform vec4 uDim;  // a backdrop's colour laid over the scene, alpha 0 for none
out vec4 fragColor;
void main() {
    fragColor = vec4(mix(texture(uScene, vUv).rgb, uDim.rgb, uDim.a), 1.0);
})"};

namespace {

// Returns a shader the caller must delete, or 0 once the failure has been logged and the shader
// object released.
GLuint Compile(GLenum type, const char* source, const char* name) {
    GLuint s = glCreateShader(type);
    // The null length means the source ends at its terminator. GL copies the text, so a string
    // built just for this call may go away afterwards.
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        engine::Log::Error(std::string("render: the ") + name + " shader does not compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GLuint BuildProgram(const ShaderSources& sources, const char* name) {
    GLuint vs = Compile(GL_VERTEX_SHADER, sources.vertex, name);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, sources.fragment, name);
    // Both stages are compiled before this test, so errors in both reach the log in one run; the
    // one that did compile is released here.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // An attached shader is only marked for deletion and lives until its program goes, so the
    // caller has a single name to delete.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    // Stages that compile alone can still fail here, for example when an input of the fragment
    // stage has another type in the vertex stage.
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        engine::Log::Error(std::string("render: the ") + name + " program does not link: " + log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace render
