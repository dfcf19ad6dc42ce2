/*
 * Lays a control's bevel out as one-pixel layers and then as coloured rectangles, drawing nothing
 * itself: FaceRings joins two calls of Ring into a list of growing insets, and the list form of
 * StripsOf relies on that order.
 */
#include "present/bevel_ring.h"

namespace present {

std::vector<RingLayer> Ring(int inset, int width, design::Bevel bevel) {
    std::vector<RingLayer> layers;
    for (int layer = inset; layer < inset + width; ++layer)
        layers.push_back({layer, false, TopLeft(bevel), BottomRight(bevel)});
    return layers;
}

std::vector<RingLayer> FaceRings(int bevelWidth, design::Bevel inner) {
    std::vector<RingLayer> layers = Ring(0, bevelWidth, design::Bevel::Raised);
    for (RingLayer& layer : layers) layer.outer = true;
    for (const RingLayer& layer : Ring(bevelWidth, bevelWidth, inner)) layers.push_back(layer);
    return layers;
}

std::vector<Strip> StripsOf(const design::Rect& bounds, const RingLayer& layer) {
    const int left = bounds.left + layer.inset;
    const int top = bounds.top + layer.inset;
    const int width = bounds.width - 2 * layer.inset;
    const int height = bounds.height - 2 * layer.inset;
    if (width <= 0 || height <= 0) return {};
    // With bounds 10 by 6 at 0, 0 and inset 1, the layer is 8 by 4: the top row covers x 1 to 7
    // and the right column takes x 8.
    return {
        {{left, top, width - 1, 1}, layer.topLeft},
        {{left, top, 1, height - 1}, layer.topLeft},
        {{left, top + height - 1, width, 1}, layer.bottomRight},
        {{left + width - 1, top, 1, height}, layer.bottomRight},
    };
}

std::vector<Strip> StripsOf(const design::Rect& bounds, const std::vector<RingLayer>& layers) {
    std::vector<Strip> strips;
    for (const RingLayer& layer : layers) {
        const std::vector<Strip> four = StripsOf(bounds, layer);
        // Layers further in are smaller still, so none after this one would fit.
        if (four.empty()) break;
        strips.insert(strips.end(), four.begin(), four.end());
    }
    return strips;
}

}  // namespace present
