// The hopper pictures and the icon, drawn by the artwork generator at build
// time and embedded in the program.
#pragma once

#include <span>
#include <string_view>

namespace ui::artwork {

// The picture of a design's picture key (design::Control::picture, e.g.
// "cls_bolt_top"); empty for a key that has none.
std::span<const unsigned char> Picture(std::string_view key);

std::span<const unsigned char> ClsBoltTop();  // top gate closed, 217 x 60
std::span<const unsigned char> OpnBoltTop();  // top gate open, 217 x 60
std::span<const unsigned char> Dosatop();     // hopper body, 217 x 312
std::span<const unsigned char> OpnBoltBot();  // bottom gate open, 217 x 60
std::span<const unsigned char> ClsBoltBot();  // bottom gate closed, 217 x 60
std::span<const unsigned char> IconPng();     // balance scale, 32 x 32 PNG

// The icon drawn for `size` x `size` pixels (16, 24, 32, 48, 192, 256 and
// 512), a PNG; empty for a size it is not drawn for. 32 is IconPng().
std::span<const unsigned char> IconPng(int size);

}  // namespace ui::artwork
