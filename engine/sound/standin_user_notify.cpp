// Stand-in for the notification ring's sound release: it holds no sound yet.
#include "engine/sound/sound_neighbours.h"

extern "C" void UserNotify_ReleaseSound_(void) {}
