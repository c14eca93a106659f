// Stand-in for the message table until it lands: the one text the game view
// itself shows.
#include "engine/view/game_view.h"

extern "C" const char* stGetMessageString_(int32_t id) { return id == 154 ? "Game Paused" : nullptr; }
