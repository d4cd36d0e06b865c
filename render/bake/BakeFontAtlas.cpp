// Build step: bakes the embedded faces into the font atlas and writes it as a C++ source file,
// so the game starts with its text ready instead of rasterising every glyph at start-up.
//   bake_font_atlas OUT.cpp
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "render/EmbeddedFonts.h"
#include "render/FontBake.h"

namespace {

// Shortest text that reads back as the same float.
std::string FloatText(float v) {
    char buf[32];
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(buf, nullptr) == v) break;
    }
    std::string s = buf;
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    return s + "f";
}

void WritePixels(std::ostream& out, const std::vector<uint8_t>& pixels) {
    // Zero runs as 0, n (n + 1 zeros); the atlas is mostly empty space.
    out << "const uint8_t kPixels[] = {";
    size_t column = 0;
    auto put = [&](int v) {
        out << v << ',';
        if (++column % 32 == 0) out << '\n';
    };
    for (size_t i = 0; i < pixels.size();) {
        if (pixels[i] != 0) {
            put(pixels[i++]);
            continue;
        }
        size_t run = 1;
        while (i + run < pixels.size() && pixels[i + run] == 0 && run < 256) ++run;
        put(0);
        put(static_cast<int>(run - 1));
        i += run;
    }
    out << "};\n";
}

void WriteFace(std::ostream& out, const render::BakedFace& face, int index) {
    out << "const uint32_t kCodepoints" << index << "[] = {";
    for (uint32_t cp : face.codepoints) out << cp << "u,";
    out << "0u};\nconst Glyph kGlyphs" << index << "[] = {\n";
    for (const render::Glyph& g : face.glyphs)
        out << "    {" << FloatText(g.x0) << ", " << FloatText(g.y0) << ", " << FloatText(g.x1)
            << ", " << FloatText(g.y1) << ", " << FloatText(g.u0) << ", " << FloatText(g.v0) << ", "
            << FloatText(g.u1) << ", " << FloatText(g.v1) << ", " << FloatText(g.advance) << "},\n";
    out << "    {}};\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bake_font_atlas OUT.cpp\n");
        return 2;
    }
    render::BakedAtlas atlas =
        render::BakeAtlas(render::EmbeddedBodyFont(), render::EmbeddedTitleFont());
    for (const std::string& e : atlas.errors)
        std::fprintf(stderr, "bake_font_atlas: %s\n", e.c_str());
    std::ostringstream out;
    out << "// Generated at build time by render/bake/BakeFontAtlas.cpp; do not edit.\n"
        << "#include \"render/FontBake.h\"\n\nnamespace render {\n\nnamespace {\n\n";
    WritePixels(out, atlas.pixels);
    for (int f = 0; f < 2; ++f) WriteFace(out, atlas.faces[f], f);
    out << "\n}  // namespace\n\nconst BakedAtlasData& BakedFontAtlas() {\n"
        << "    static const BakedAtlasData data{" << atlas.width << ", " << atlas.height
        << ", kPixels, sizeof kPixels, " << FloatText(atlas.solidU) << ", "
        << FloatText(atlas.solidV) << ", " << (atlas.loaded ? "true" : "false") << ", {";
    for (int f = 0; f < 2; ++f) {
        const render::BakedFace& face = atlas.faces[f];
        out << "{kCodepoints" << f << ", kGlyphs" << f << ", " << face.codepoints.size() << ", "
            << FloatText(face.ascent) << ", " << FloatText(face.descent) << ", "
            << FloatText(face.lineHeight) << "}" << (f == 0 ? ", " : "");
    }
    out << "}};\n    return data;\n}\n\n}  // namespace render\n";
    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << out.str();
    return file.good() && atlas.errors.empty() ? 0 : 1;
}
