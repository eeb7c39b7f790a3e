#pragma once
// The background of the help window's two link labels: three colours from top to bottom, one colour
// per pixel row, so that painting needs nothing but a row's colour.

#include "platform/colour.h"

namespace info {

constexpr platform::Colour kGradientTop = platform::rgb(236, 236, 236);
constexpr platform::Colour kGradientMiddle = platform::rgb(255, 255, 255);
constexpr platform::Colour kGradientBottom = platform::rgb(192, 192, 192);

// The colour of row y (0 at the top) of an area `height` pixels high. Rows above the area take the
// top colour and rows at or below its end the bottom one.
platform::Colour gradientRowColour(int y, int height);

}  // namespace info
