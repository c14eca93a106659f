// The overlay's debug pages.
#include "engine/view/game_debug_pages.h"

namespace gamedebug {

void DrawPage(const GameView* view, pelSurface* surface) {}

}  // namespace gamedebug
