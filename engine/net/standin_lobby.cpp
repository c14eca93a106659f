// Stand-ins for the lobby until it lands: its handler takes no packet and
// its lists hold nothing to free.
#include "engine/net/lobby.h"

NetLobbyState netLobby;

extern "C" {

int32_t LobbyPacketHandler(const uint8_t*, const uint8_t*, uint32_t) { return 0; }
void _ClearLinkList(void) {}
void ClearPlayerList_(void) {}

}  // extern "C"
