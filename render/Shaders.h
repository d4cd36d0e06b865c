// The renderer's GLSL ES 3.00 programs (so the same sources run on WebGL 2) and the helper that
// builds them. A program that fails to build logs its info log and reads as 0.
#pragma once

#include <GLES3/gl3.h>

#include <string>

namespace render {

struct ShaderSources {
    const char* vertex;
    const char* fragment;
};

// Toon-lit meshes, instanced; the outline pass pushes the hull out along the edge normals.
extern const ShaderSources kMeshShader;
// The sky gradient, a full-screen triangle from gl_VertexID.
extern const ShaderSources kSkyShader;
// Round blob shadows on the ground, instanced quads.
extern const ShaderSources kShadowShader;
// UI quads: shapes cut in the fragment shader, glyphs from the distance-field atlas. The
// fragment program for a set of shapes (bit k for Shape k) runs only those shapes' lines, with
// or without fill cuts: a software or phone GPU pays for every branch a program has on every
// pixel it fills, so a full-screen dimmer or a dialog's panel is filled by the program of its
// shape alone, and a batch of bars and badges by the program of the few shapes in it.
constexpr unsigned kAllUiShapes = (1u << 14) - 1;
extern const char* const kUiVertexShader;
std::string UiFragment(unsigned kinds, bool cut);
// The 3D scene drawn at a lower resolution, stretched over the target: a full-screen triangle
// from gl_VertexID sampling the scene's texture.
extern const ShaderSources kCompositeShader;

GLuint BuildProgram(const ShaderSources& sources, const char* name);

}  // namespace render
