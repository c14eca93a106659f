// Test helpers for the theatre tests that fly a loaded mission's jet
// headless, as the local player: the jet is made the local player as the
// game does before a flight's first frame, and each frame its controls
// record goes out and the lockstep layer runs the jet's controls and the
// world's tick, without drawing.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/controls/controls.h"
#include "engine/net/lockstep.h"
#include "engine/net/recording.h"
#include "engine/objects/objects.h"
#include "engine/player/player_common.h"
#include "engine/player/player_data.h"
#include "engine/view/game_view.h"
#include "engine/view/overlay/notify.h"

namespace missiontest {

// The loaded jet becomes the local player: the view follows it, the notices
// start afresh and the lockstep layer takes it as this machine's player.
inline void MakeLocalPlayer(ObjectId jet) {
  GameView_LocalPlayerId = jet;
  UserNotify_Init_();
  _iNetwork_InitialiseLocalPlayer();
}

// One frame of the local pilot: power as given, the stick centred and the
// selections given go out in the controls record, and the lockstep layer
// runs the tick. False, with nothing run, when the jet has no pilot's data
// (it is gone).
inline bool FlyLocalFrame(ObjectId jet, uint8_t throttle, uint32_t selections = 0, uint32_t ms = 40) {
  PlayerData* d = p_PlayerCommon_PlayerData_(jet);
  if (!d) return false;
  Controls c{};
  std::memcpy(c.tag, "CTRLV1", 7);
  c.throttle = throttle;
  c.selections = selections;
  _Network_SendControlsUpdate(d, &c, ms);
  _vnUpdatePlayers(ms);
  return true;
}

}  // namespace missiontest
