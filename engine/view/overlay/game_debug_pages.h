// The debug pages of the overlay: controls, player status, and the flight
// model's controls and status.
//
// Each page is built as lines of text from the values it shows, then printed
// with the library's 7 x 7 font; the values are read from the controls record
// and the player aircraft through the records below.
#pragma once

#include <string>
#include <vector>

#include "engine/controls/controls.h"
#include "engine/view/game_view.h"
#include "engine/view/overlay/player_debug_values.h"

extern "C" {

// What the controls page shows of the controls record (ControlsDebugValues)
// is read by bControls_DebugValues_, in engine/controls/controls.h.

// What the player pages show of a player aircraft (PlayerDebugValues) is
// read by bPlayerCommon_DebugValues_, in engine/view/overlay/player_debug_values.h.

}  // extern "C"

namespace gamedebug {

struct Line {
  int32_t x, y;
  std::string text;
};

// The lines of the view's page (2 to 5); none for other pages or when the
// page has nothing to show.
std::vector<Line> PageLines(const GameView* view);

// Draws the view's debug page, when it shows one of the four.
void DrawPage(const GameView* view, pelSurface* surface);

}  // namespace gamedebug
