// Stand-in for what the debug pages read of the player aircraft until its
// module lands: the player's death state from its dead bits and nothing else.
#include "engine/view/overlay/game_debug_pages.h"

extern "C" {

int32_t bPlayerCommon_DebugValues_(PlayerData* player, PlayerDebugValues* out) {
  if (!player || !out) return 0;
  *out = {};
  out->deathState = static_cast<int32_t>(player->deathBits & 3);
  out->fuelSelector = "Off";
  return 1;
}

}  // extern "C"
