// The font files embedded into the binary at build time (see render/EmbedFonts.cmake): a heavy
// face for titles and a rounded bold face for the HUD and numbers.
#pragma once

#include <cstddef>

namespace render {

struct EmbeddedFont {
    const unsigned char* data = nullptr;
    size_t size = 0;
    const char* source = "";  // the file it was read from
};

EmbeddedFont EmbeddedTitleFont();
EmbeddedFont EmbeddedBodyFont();

}  // namespace render
