// The lobby: the machine's own game and player records, the packet handler
// that runs while machines find, join and start a game, and the lists of
// games and players.
#pragma once

#include <cstdint>

#include "engine/net/network.h"
#include "pel/pel_api.h"

// The lobby's own state, under the lobby lists lock (netLocks.lobbyLists).
struct NetLobbyState {
  NetGameRecord ownGame;      // the hosted or joined game; all zero when none
  NetPlayerRecord ownPlayer;  // this machine's player
  int32_t host;               // this machine hosts ownGame
};
extern NetLobbyState netLobby;

extern "C" {

// The packet handler while in the lobby.
int32_t LobbyPacketHandler(const uint8_t* header, const uint8_t* payload, uint32_t source);
// Frees the game list.
PEL_API void _ClearLinkList(void);
// Frees the player list.
void ClearPlayerList_(void);

}  // extern "C"
