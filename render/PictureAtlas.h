// Pictures of meshes for the screens: each model drawn once, antialiased, into a square cell of
// one RGBA texture that the UI samples (card pictures, buy buttons, gift tiles). The renderer
// fills a cell between Begin and End; the cell keeps its picture for the renderer's life. A key
// can hold its cell before it is drawn, so the cells do not depend on the order of drawing.
//
//   atlas.Reserve(key);  // optional: its cell now, its picture later
//   if (!atlas.Find(key, uv) && atlas.Begin(key)) { DrawTheModel(); uv = atlas.End(key); }
#pragma once

#include <map>
#include <string>
#include <utility>

#include <GLES3/gl3.h>

#include "engine/ui/Rect.h"
#include "render/MultisampleTarget.h"

namespace render {

class PictureAtlas {
public:
    static constexpr int kCell = 256;  // pixels of one picture
    static constexpr int kColumns = 8, kRows = 4;
    using Key = std::pair<std::string, int>;  // mesh name, variant

    PictureAtlas();
    ~PictureAtlas();
    PictureAtlas(const PictureAtlas&) = delete;
    PictureAtlas& operator=(const PictureAtlas&) = delete;

    GLuint texture() const { return texture_; }
    // True once the key's picture is drawn.
    bool Find(const Key& key, engine::Rect& uv) const;
    // Gives the key the next free cell unless it has one; false when the atlas is full (logged
    // once).
    bool Reserve(const Key& key);
    // Binds a cleared kCell x kCell target for the key's picture; false when the atlas is full or
    // could not be made.
    bool Begin(const Key& key);
    // Resolves the drawing into the key's cell and gives its texture coordinates.
    engine::Rect End(const Key& key);

private:
    struct Cell {
        int index = 0;
        bool drawn = false;
        engine::Rect uv;
    };
    GLuint texture_ = 0, atlasFbo_ = 0;
    MultisampleTarget draw_;  // a cell and a pixel
    bool ok_ = false;
    bool warnedFull_ = false;
    std::map<Key, Cell> cells_;
};

}  // namespace render
