// The debug pages of the overlay: controls, player status, and the flight
// model's controls and status.
#pragma once

#include "engine/view/game_view.h"

namespace gamedebug {

// Draws the view's debug page, when it shows one of the four.
void DrawPage(const GameView* view, pelSurface* surface);

}  // namespace gamedebug
