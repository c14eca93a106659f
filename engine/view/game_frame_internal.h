// What the frame, its overlay and the window procedure share.
#pragma once

#include "engine/view/game_view.h"

namespace gameframe {

// The camera shows the cockpit view.
bool InCockpit(const GameView* view);
// A colour as a pixel value of the surface: 0 without a pixel format, the
// device's conversion at 8 bits, else the colour itself.
uint32_t ColourToPixel(pelSurface* surface, uint32_t colour);

}  // namespace gameframe
