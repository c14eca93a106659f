// Stand-in for the in-flight protocol's receiving side until it lands: its
// store of packets that arrived early holds nothing to clear.
#include "engine/net/game_messages.h"

extern "C" {

void ClearReorderStore_(void) {}

}  // extern "C"
