// The hopper pictures and the icon, drawn by the artwork generator at build
// time and embedded in the program.
#pragma once

#include <span>

namespace ui::artwork {

std::span<const unsigned char> ClsBoltTop();  // top gate closed, 217 x 60
std::span<const unsigned char> OpnBoltTop();  // top gate open, 217 x 60
std::span<const unsigned char> Dosatop();     // hopper body, 217 x 312
std::span<const unsigned char> OpnBoltBot();  // bottom gate open, 217 x 60
std::span<const unsigned char> ClsBoltBot();  // bottom gate closed, 217 x 60
std::span<const unsigned char> IconPng();     // balance scale, 32 x 32 PNG

}  // namespace ui::artwork
