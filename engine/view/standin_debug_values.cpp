// Stand-in for what the debug pages read of the controls record and of the
// player aircraft until those modules land: the controls' axes, buttons and
// no joystick; the player's death state from its dead bits and nothing else.
#include "engine/net/controls_services.h"
#include "engine/view/game_debug_pages.h"

extern "C" {

int32_t bControls_DebugValues_(Controls* controls, ControlsDebugValues* out) {
  if (!controls || !out) return 0;
  *out = {};
  out->joystickChoice = 0xFF;
  out->activeJoystick = -1;
  out->ailerons = iControls_Ailerons_(controls);
  out->elevators = iControls_Elevators_(controls);
  out->rudder = iControls_Rudder_(controls);
  out->throttle = static_cast<int32_t>(uiControls_Throttle_(controls));
  for (int b = 0; b < 4; ++b) out->buttons[b] = (controls->actions >> b) & 1;
  return 1;
}

int32_t bPlayerCommon_DebugValues_(PlayerData* player, PlayerDebugValues* out) {
  if (!player || !out) return 0;
  *out = {};
  out->deathState = static_cast<int32_t>(player->deathBits & 3);
  out->fuelSelector = "Off";
  return 1;
}

}  // extern "C"
