// Stand-in for the fragment class's large burst until that class lands: the
// bombers' crashes scatter no fragments.
#include "engine/ai/ai_neighbours.h"

extern "C" {

void fragmentBurstLarge_(int32_t*, const int32_t*) {}

}  // extern "C"
