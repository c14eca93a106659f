// Stand-in for the screenshot writer until it lands: it writes nothing.
#include "engine/view/game_view.h"

extern "C" void rendererSaveScreenshot_(const char* name) { NoteViewCall(viewNeighbourCalls.events, "screenshot"); }
