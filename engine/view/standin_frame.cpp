// Stand-in for the game view's frame until it lands: frames are counted.
#include "engine/view/game_view.h"

extern "C" void _GAMEVIEWUpdate(GameView* view, int32_t time, int32_t soundFlag) { ++viewNeighbourCalls.framesDrawn; }
