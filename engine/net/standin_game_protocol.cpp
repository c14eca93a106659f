// Stand-ins for the in-flight protocol's receiving side until it lands: its
// handler takes no packet, its store of packets that arrived early holds
// nothing to clear, and there is no watch for silent players to reset.
#include "engine/net/game_messages.h"

extern "C" {

void ClearReorderStore_(void) {}
int32_t GamePacketHandler(const uint8_t*, const uint8_t*, uint32_t) { return 0; }
void ResetLostPlayerCursor_(void) {}

}  // extern "C"
