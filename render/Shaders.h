// The renderer's GLSL ES 3.00 programs (so the same sources run on WebGL 2) and the helper that
// builds them. A program that fails to build logs its info log and reads as 0.
#pragma once

#include <GLES3/gl3.h>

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
// UI quads: shapes cut in the fragment shader, glyphs from the distance-field atlas.
extern const ShaderSources kUiShader;

GLuint BuildProgram(const ShaderSources& sources, const char* name);

}  // namespace render
