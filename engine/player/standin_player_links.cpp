// Stand-ins for the player aircraft's neighbours that have not landed: the
// lobby lists the names a caller puts in standinLobbyNames.
#include <cstring>

#include "engine/player/player_common.h"

const char* standinLobbyNames[8] = {};

extern "C" {

int32_t _GetPlayerFromID(uint32_t lobbyId, void* buffer) {
  if (lobbyId < 1 || lobbyId > 8 || !standinLobbyNames[lobbyId - 1]) return 0;
  auto* record = static_cast<char*>(buffer);
  std::memset(record, 0, 128);
  std::strncpy(record + 8, standinLobbyNames[lobbyId - 1], 20);
  return 1;
}
void DeletePlayerFromID_(uint32_t) {}

}  // extern "C"
