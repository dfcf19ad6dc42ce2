// The bevel rings of panels and commands, laid out with no toolkit: which
// one-pixel strips, in which colours. Qt and GDI fill the strips; the page
// draws each layer as two boxes (see LayerBoxes).
#pragma once

#include <vector>

#include "design/console.h"

namespace present {

// One pixel-wide layer of a ring, `inset` pixels inside the control, with
// its top-left and bottom-right colours.
struct RingLayer {
    int inset;
    bool outer;  // of the outer ring (always raised), else of the inner
    design::Rgb topLeft;
    design::Rgb bottomRight;
};

// The colours of a ring: raised is light at the top left, lowered (sunken)
// dark.
constexpr design::Rgb TopLeft(design::Bevel bevel) {
    return bevel == design::Bevel::Raised ? design::kHighlight : design::kShadow;
}
constexpr design::Rgb BottomRight(design::Bevel bevel) {
    return bevel == design::Bevel::Raised ? design::kShadow : design::kHighlight;
}

// The layers of a face's two rings from the outside in: the raised outer
// ring, then the inner ring, each `bevelWidth` layers.
std::vector<RingLayer> FaceRings(int bevelWidth, design::Bevel inner);

// The layers of one ring `width` pixels wide whose outer edge lies `inset`
// pixels inside the control.
std::vector<RingLayer> Ring(int inset, int width, design::Bevel bevel);

struct Strip {
    design::Rect rect;
    design::Rgb colour;
};

// A layer's four one-pixel strips inside `bounds`: the top row and the left
// column in the top-left colour, the bottom row and the right column in the
// bottom-right colour, which owns the top-right and bottom-left corner
// pixels (the top row stops one pixel short of the right edge, the left
// column one short of the bottom), so each diagonal corner is dark on a
// raised ring and light on a lowered one. None where the layer has no room.
std::vector<Strip> StripsOf(const design::Rect& bounds, const RingLayer& layer);

// Every strip of `layers` inside `bounds`, from the outside in; a layer
// with no room ends the rings.
std::vector<Strip> StripsOf(const design::Rect& bounds, const std::vector<RingLayer>& layers);

// The same layer as two boxes painted one over the other, as the page draws
// it: `under` fills the layer's whole rectangle in the bottom-right colour,
// `over` a pixel shorter at the right and the bottom in the top-left colour.
// Each as its distances from the control's left, top, right and bottom.
struct Insets {
    int left, top, right, bottom;
};
struct LayerBoxes {
    Insets under;
    Insets over;
};
constexpr LayerBoxes BoxesOf(int inset) {
    return {{inset, inset, inset, inset}, {inset, inset, inset + 1, inset + 1}};
}

}  // namespace present
