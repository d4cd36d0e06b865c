// Reading the looks document and registering the meshes and sprites it paints.
#include "content/looks/Looks.h"

#include <algorithm>
#include <array>
#include <vector>

#include "content/looks/BoardMeshes.h"
#include "content/looks/UnitMeshes.h"
#include "content/looks/UnitPose.h"
#include "engine/anim/Animator.h"
#include "engine/json/Record.h"
#include "engine/log/Log.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/SpriteLibrary.h"

namespace content {

// One layer as the document spells it, still unchecked; ReadLayer turns it into an
// engine::SpriteLayer. The defaults describe a white panel that covers the whole picture.
struct SpriteLayerRow {
    std::string shape = "panel";
    // Colour and area are vectors of free length, so a row with the wrong count of numbers can
    // still be read and then be refused by ReadLayer with a message.
    std::vector<float> color{1, 1, 1, 1};
    std::vector<float> area{0, 0, 1, 1};
    bool square = false;    // area within the centred square of the picture
    bool relative = false;  // panel radius and edge as fractions of the half short side
    float turn = 0;
    float radius = 0;
    float edge = 0;
    float thickness = 0.18f;
    std::string mesh;  // for "mesh": the model, at `variant` (0 in a series: the level)
    int variant = 0;
};
MB_JSON_RECORD(SpriteLayerRow, shape, color, area, square, relative, turn, radius, edge, thickness,
               mesh, variant)

struct SpriteRow {
    std::string name;
    std::vector<SpriteLayerRow> layers;
};
MB_JSON_RECORD(SpriteRow, name, layers)

// prefix + 1 .. prefix + levels, the first layer's colour times shadeFrom + shadeStep x level.
struct SpriteSeriesRow {
    std::string prefix;
    int levels = 0;
    float shadeFrom = 1;
    float shadeStep = 0;
    std::vector<SpriteLayerRow> layers;
};
MB_JSON_RECORD(SpriteSeriesRow, prefix, levels, shadeFrom, shadeStep, layers)

struct LooksDocument {
    // Row i is the colour of level i + 1, as three numbers; ReadPalette copies it into Palette.
    std::vector<std::vector<float>> levelColors;
    std::vector<SpriteRow> sprites;
    std::vector<SpriteSeriesRow> series;
};
MB_JSON_RECORD(LooksDocument, levelColors, sprites, series)

namespace {

using engine::Color;
using engine::Sprite;
using engine::SpriteLayer;
using engine::SpriteShape;
using engine::Vector3;

// The one mutable table behind LevelColor and the unit meshes. As a function-local static it is
// filled with grey on first use, so a caller that comes before ReadPalette still gets a valid
// colour.
std::array<Vector3, kUnitMeshLevels>& Palette() {
    static std::array<Vector3, kUnitMeshLevels> palette = [] {
        std::array<Vector3, kUnitMeshLevels> grey;
        grey.fill({0.7f, 0.7f, 0.7f});
        return grey;
    }();
    return palette;
}

// Levels count from 1 and the array from 0: level 3 reads entry 2, while level 0 reads entry 0 and
// level 14 entry 9.
Vector3 PaletteAt(int level) {
    return Palette()[static_cast<size_t>(std::clamp(level, 1, kUnitMeshLevels) - 1)];
}

// Looks the name up by exact, case-sensitive match. On false `out` keeps its old value.
bool ShapeByName(const std::string& name, SpriteShape& out) {
    static const std::pair<const char*, SpriteShape> kNames[] = {
        {"solid", SpriteShape::Solid},     {"panel", SpriteShape::Panel},
        {"ellipse", SpriteShape::Ellipse}, {"soft", SpriteShape::Soft},
        {"star", SpriteShape::Star},       {"heart", SpriteShape::Heart},
        {"ring", SpriteShape::Ring},       {"arrow", SpriteShape::Arrow},
        {"plus", SpriteShape::Plus},       {"cog", SpriteShape::Cog},
        {"wedge", SpriteShape::Wedge},     {"mesh", SpriteShape::Mesh},
    };
    for (const auto& [n, s] : kNames)
        if (name == n) {
            out = s;
            return true;
        }
    return false;
}

// A usable layer from its row, or false (logged) when it has an unknown shape or bad numbers.
bool ReadLayer(const SpriteLayerRow& row, const std::string& sprite, SpriteLayer& out) {
    // Logs the reason and returns false, so each check below can report and leave in one
    // statement.
    auto bad = [&](const std::string& what) {
        engine::Log::Error("looks data: sprite \"" + sprite + "\" has a layer with " + what +
                           "; the layer is left out");
        return false;
    };
    if (!ShapeByName(row.shape, out.shape)) return bad("the unknown shape \"" + row.shape + "\"");
    if (row.color.size() != 4) return bad("a colour that is not 4 numbers");
    // The size test must stay first: it stops the || chain before area[2] and area[3] are read
    // from a shorter vector.
    if (row.area.size() != 4 || row.area[2] <= 0 || row.area[3] <= 0)
        return bad("an area that is not 4 numbers with a positive size");
    out.color = {row.color[0], row.color[1], row.color[2], row.color[3]};
    out.area = {row.area[0], row.area[1], row.area[2], row.area[3]};
    out.square = row.square;
    out.relative = row.relative;
    out.turn = row.turn;
    out.radius = row.radius;
    out.edge = row.edge;
    out.thickness = row.thickness;
    // By now `out` is largely filled in, so a caller must look at the result and drop the layer on
    // false, as ReadSprite does.
    if (out.shape == SpriteShape::Mesh && row.mesh.empty()) return bad("no mesh named");
    out.mesh = row.mesh;
    out.variant = row.variant;
    return true;
}

// Keeps the usable layers in document order. If every row is refused the sprite comes back with no
// layers, and RegisterSprites still registers it under its name.
Sprite ReadSprite(const std::vector<SpriteLayerRow>& rows, const std::string& name) {
    Sprite sprite;
    for (const SpriteLayerRow& row : rows) {
        SpriteLayer layer;
        if (ReadLayer(row, name, layer)) sprite.layers.push_back(layer);
    }
    return sprite;
}

// A wrong count is logged but not fatal: 7 rows colour levels 1 to 7 and leave 8 to 10 as they
// were, and of 12 rows the last two are ignored.
void ReadPalette(const std::vector<std::vector<float>>& rows) {
    if (rows.size() != kUnitMeshLevels)
        engine::Log::Error("looks data: levelColors has " + std::to_string(rows.size()) +
                           " colours, not " + std::to_string(kUnitMeshLevels) +
                           "; the missing levels are grey");
    for (size_t i = 0; i < rows.size() && i < Palette().size(); ++i) {
        if (rows[i].size() != 3) {
            engine::Log::Error("looks data: level colour " + std::to_string(i + 1) +
                               " is not 3 numbers; that level is grey");
            continue;
        }
        Palette()[i] = {rows[i][0], rows[i][1], rows[i][2]};
    }
}

void RegisterSprites(const LooksDocument& doc) {
    for (const SpriteRow& row : doc.sprites)
        engine::SpriteLibrary::Register(row.name, ReadSprite(row.layers, row.name));
    // A series with 3 levels registers prefix1, prefix2 and prefix3. The rows are read afresh for
    // each level, so the changes below never carry over to the next one; a bad row is therefore
    // logged once per level.
    for (const SpriteSeriesRow& row : doc.series)
        for (int lv = 1; lv <= row.levels; ++lv) {
            std::string name = row.prefix + std::to_string(lv);
            Sprite sprite = ReadSprite(row.layers, name);
            // Variant 0 stands for "the level of this sprite"; a mesh layer that names another
            // variant keeps it at every level.
            for (SpriteLayer& layer : sprite.layers)
                if (layer.shape == SpriteShape::Mesh && layer.variant == 0) layer.variant = lv;
            // front() needs at least one layer, and ReadSprite may have refused them all. If only
            // the first row was refused, the next usable layer takes the shade.
            if (!sprite.layers.empty()) {
                // With shadeFrom 1 and shadeStep -0.05, level 4 gets 1 - 0.2 = 0.8 of the colour.
                // Alpha is left alone, so the shade doesn't change transparency.
                float k = row.shadeFrom + row.shadeStep * static_cast<float>(lv);
                Color& c = sprite.layers.front().color;
                c = {c.r * k, c.g * k, c.b * k, c.a};
            }
            engine::SpriteLibrary::Register(name, std::move(sprite));
        }
}

// The unit builders capture no colour; they call PaletteAt when they run, so a mesh takes the
// palette as it stands at that moment.
void RegisterMeshes() {
    using engine::MeshLibrary;
    // The level badge rides on the unit's health bar (UnitTemplates), not on the model.
    MeshLibrary::Register(kMeshDino, {.build = [](int lv) { return DinoMesh(lv, PaletteAt(lv)); },
                                      .variants = true,
                                      .pose = UnitPose});
    MeshLibrary::Register(kMeshWarrior,
                          {.build = [](int lv) { return WarriorMesh(lv, PaletteAt(lv)); },
                           .variants = true,
                           .pose = UnitPose});
    MeshLibrary::Register(kMeshBoardTile, {.build = BoardTileMesh, .variants = true, .flat = true});
    MeshLibrary::Register(kMeshSlotHighlight,
                          {.build = [](int) { return SlotHighlightMesh(); }, .flat = true});
    MeshLibrary::Register(kMeshBullet, {.build = [](int) { return BulletMesh(); }});
    MeshLibrary::Register(kMeshCoin, {.build = [](int) { return CoinMesh(); }});
    MeshLibrary::Register(kMeshGround, {.build = [](int) { return GroundMesh(); }, .flat = true});
    MeshLibrary::Register(kMeshBoardBase,
                          {.build = [](int) { return BoardBaseMesh(); }, .flat = true});
}

}  // namespace

engine::Color LevelColor(int level) {
    Vector3 c = PaletteAt(level);
    return {c.x, c.y, c.z, 1};
}

// The palette is filled before RegisterMeshes hands over the builders, so they find the document's
// colours however early they run. The meshes are registered on every path, even when the document
// is missing or unreadable.
void RegisterLooks(const std::optional<std::string>& looksJson) {
    LooksDocument doc;
    if (!looksJson) {
        engine::Log::Error("looks data: Data/looks is missing; units are grey, sprites plain");
    } else if (!engine::FromJson(*looksJson, doc)) {
        engine::Log::Error(
            "looks data: Data/looks is not a JSON object; units are grey, "
            "sprites plain");
    } else {
        ReadPalette(doc.levelColors);
        RegisterSprites(doc);
    }
    RegisterMeshes();
}

}  // namespace content
