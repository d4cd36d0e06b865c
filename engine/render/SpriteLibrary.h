// The pictures Image::sprite names, registered by the game's content at start-up. A picture is
// a stack of layers, each a primitive shape the renderer cuts out of a quad (a rounded panel, an
// ellipse, a star, a ring...), with its own colour, place in the picture and turn. The Image's
// colour multiplies every layer.
//
//   SpriteLibrary::Register("button_red", {.layers = {{.shape = SpriteShape::Panel,
//                                                      .color = {0.96f, 0.34f, 0.32f, 1},
//                                                      .radius = 40, .edge = 18}}});
//
// A layer's area is a fraction of the picture's box, or with `square` of the centred square of
// its short side (icons keep their proportions). A panel's radius and edge are layout units, or
// with `relative` fractions of the layer's half short side; an ellipse's edge and a ring's
// thickness are always such fractions.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/Rect.h"

namespace engine {

enum class SpriteShape {
    Solid,    // the whole area
    Panel,    // a rounded box with a darker bottom edge and a soft gloss; radius < 0: a pill
    Ellipse,  // an ellipse filling the area, its lower rim darker by `edge`
    Soft,     // a round blob fading out to its edge
    Star,     // five points
    Heart,
    Ring,   // a ring `thickness` wide inside the area
    Arrow,  // an arrow head pointing up
    Plus,
    Cog,    // a toothed wheel with a hole
    Wedge,  // a 45-degree slice of a disc, pointing up
    Mesh,   // the picture of the registered mesh `mesh` at `variant`, in the area's square
};

struct SpriteLayer {
    SpriteShape shape = SpriteShape::Panel;
    Color color{1, 1, 1, 1};
    Rect area{0, 0, 1, 1};  // fractions of the picture, origin bottom left
    bool square = false;
    bool relative = false;
    float turn = 0;  // degrees counter-clockwise about the area's centre
    float radius = 0;
    float edge = 0;
    float thickness = 0.18f;
    // For a Mesh layer: which model, drawn once into a picture by the renderer, facing the
    // viewer a little from the side. The layer's colour multiplies the picture.
    std::string mesh;
    int variant = 0;
};

struct Sprite {
    std::vector<SpriteLayer> layers;  // drawn first to last
};

class SpriteLibrary {
public:
    // A later registration under the same name replaces the earlier one.
    static void Register(const std::string& name, Sprite sprite);
    // Null for a name nobody registered.
    static const Sprite* Find(std::string_view name);
    // The same, with the name as the table keeps it (it lives as long as the table) in `kept`.
    static const Sprite* Find(std::string_view name, const std::string*& kept);
    // Changes with every registration, so what a caller found by name can be kept until then.
    static unsigned version();
    // Every registered picture, by name order.
    static void ForEach(const std::function<void(const std::string& name, const Sprite&)>& visit);
};

}  // namespace engine
