// The key functions of the flight layers: they act on the local player's jet
// through the controls record (actions and selections carried with the next
// controls update to every machine, the keyboard axes and the throttle), and
// change a few display settings of the view and the cockpit on this machine.
#include "engine/controls/controls.h"
#include "engine/view/input/key_functions.h"

namespace {

constexpr uint32_t kControlVoiceWarnings = 1u << 18;
constexpr uint32_t kOptionCockpitDrawn = 1u << 5;
constexpr uint8_t kMaxCockpitLevel = 16;

// The key acts only while the view follows the local player's live jet;
// otherwise the key falls through to the older layers.
bool LocalPlayer(const GameView* view) { return gvkeys::FollowsLocalPlayer(view) && OM_IsLive(view->followedId); }

template <int32_t Action>
int32_t RequestAction(KeyEvent*, GameView* view) {
  if (!LocalPlayer(view)) return 0;
  Controls_RequestAction_(view->controls, Action);
  return 1;
}

// Shift+F: asks only for the jet's data, not that it is live.
int32_t RequestAction21(KeyEvent*, GameView* view) {
  if (!gvkeys::FollowsLocalPlayer(view) || !gvkeys::FollowedPlayer(view)) return 0;
  Controls_RequestAction_(view->controls, 21);
  return 1;
}

template <int32_t Button, int32_t State>
int32_t EmulateButton(KeyEvent*, GameView* view) {
  if (!LocalPlayer(view)) return 0;
  Controls_EmulateJoystickButton_(view->controls, Button, State);
  return 1;
}

template <int32_t State, uint32_t Value>
int32_t ThrottleSetting(KeyEvent*, GameView* view) {
  if (!LocalPlayer(view)) return 0;
  Controls_SetThrottleState_(view->controls, State, Value);
  return 1;
}

int32_t AfterburnerDown(KeyEvent*, GameView* view) {
  if (!LocalPlayer(view)) return 0;
  const uint32_t throttle = uiControls_Throttle_(view->controls);
  if (throttle > 100) Controls_SetThrottleState_(view->controls, 0, throttle - 1);
  return 1;
}

int32_t AfterburnerUp(KeyEvent*, GameView* view) {
  if (!LocalPlayer(view)) return 0;
  const uint32_t throttle = uiControls_Throttle_(view->controls);
  if (throttle <= 100) Controls_SetThrottleState_(view->controls, 0, 101);
  else if (throttle < 104) Controls_SetThrottleState_(view->controls, 0, throttle + 1);
  return 1;
}

void CycleColour(uint32_t* colour) {
  static constexpr uint32_t kCycle[] = {0xFF000000, 0xFFFFFFFF, 0xFF0000C8, 0xFF000064,
                                        0xFFFF0000, 0xFF9B0000, 0xFF32FF32, 0xFF149614};
  constexpr int n = sizeof kCycle / sizeof kCycle[0];
  for (int i = 0; i < n; ++i)
    if (*colour == kCycle[i]) {
      *colour = kCycle[(i + 1) % n];
      return;
    }
}

int32_t CycleHUDColour(KeyEvent*, GameView* view) {
  if (!LocalPlayer(view)) return 0;
  CycleColour(&view->hudColour);
  return 1;
}

int32_t CycleMFDColour(KeyEvent*, GameView* view) {
  if (!LocalPlayer(view)) return 0;
  CycleColour(&view->mfdColour);
  return 1;
}

int32_t TogglePlayerControlBit(KeyEvent*, GameView* view) {
  PlayerData* player = LocalPlayer(view) ? gvkeys::FollowedPlayer(view) : nullptr;
  if (!player) return 0;
  player->controlWord ^= kControlVoiceWarnings;
  return 1;
}

int32_t ToggleViewOption(KeyEvent*, GameView* view) {
  if (gvkeys::FollowsLocalPlayer(view)) view->options ^= kOptionCockpitDrawn;
  return 1;
}

template <int32_t Width, int32_t Shift, uint32_t Value>
int32_t SetSelection(KeyEvent*, GameView* view) {
  if (!LocalPlayer(view)) return 0;
  Controls_SetSelection_(view->controls, Width, Shift, Value);
  return 1;
}

// The main keyboard's digits choose the HUD mode: 7, 8 and 9 give 8, 9 and
// 10, and 0 gives 11; 7 is never chosen.
int32_t SelectHudMode(KeyEvent* event, GameView* view) {
  if (!LocalPlayer(view)) return 0;
  uint32_t n = event->key - '0';
  if (n == 0) n = 11;
  else if (n >= 7) n += 1;
  Controls_SetSelection_(view->controls, 4, 24, n);
  return 1;
}

// The multi-function display pages: the followed object only has to be the
// local player, live or not.
template <uint32_t Value>
int32_t SelectDisplayPage(KeyEvent*, GameView* view) {
  if (!gvkeys::FollowsLocalPlayer(view)) return 0;
  Controls_SetSelection_(view->controls, 4, 28, Value);
  return 1;
}

template <int32_t Direction, int32_t State>
int32_t KeyboardAxis(void (*set)(Controls*, int32_t, int32_t), GameView* view) {
  if (!LocalPlayer(view)) return 0;
  set(view->controls, Direction, State);
  return 1;
}
template <int32_t Direction, int32_t State>
int32_t Ailerons(KeyEvent*, GameView* view) { return KeyboardAxis<Direction, State>(Controls_SetAileronState_, view); }
template <int32_t Direction, int32_t State>
int32_t Elevators(KeyEvent*, GameView* view) { return KeyboardAxis<Direction, State>(Controls_SetElevatorState_, view); }
template <int32_t Direction, int32_t State>
int32_t Rudder(KeyEvent*, GameView* view) { return KeyboardAxis<Direction, State>(Controls_SetRudderState_, view); }

int32_t ToggleCockpitOption(KeyEvent*, GameView* view) {
  if (!LocalPlayer(view)) return 0;
  view->cockpitOption = view->cockpitOption ? 0 : 1;
  return 1;
}

// Tab and Shift+Tab: in the navigation and landing modes they ask the jet
// to step its current waypoint round the route; in the weapon modes they ask
// it to step its target. The jet does either in its tick, from the controls
// record, so that every machine of a game steps it alike.
template <int32_t Step, int32_t Action>
int32_t StepWaypoint(KeyEvent*, GameView* view) {
  PlayerData* player = LocalPlayer(view) ? gvkeys::FollowedPlayer(view) : nullptr;
  if (!player) return 0;
  const uint8_t mode = player->masterMode;
  if (mode == 1 || mode == 11) {
    Controls_SetSelection_(view->controls, CONTROLS_WAYPOINT_WIDTH, CONTROLS_WAYPOINT_SHIFT,
                           Step > 0 ? CONTROLS_WAYPOINT_NEXT : CONTROLS_WAYPOINT_PREVIOUS);
  } else if (mode >= 2 && mode <= 10) {
    Controls_RequestAction_(view->controls, Action);
  }
  return 1;
}

template <int32_t Step>
int32_t CockpitSelector(KeyEvent*, GameView* view) {
  if (!LocalPlayer(view)) return 0;
  if (CockpitRecord* cockpit = gvkeys::FollowedCockpit(view))
    cockpit->displaySelector = static_cast<uint8_t>((cockpit->displaySelector + Step + 4) % 4);
  return 1;
}

int32_t CockpitLevelDown(KeyEvent*, GameView* view) {
  if (!LocalPlayer(view)) return 0;
  if (view->cockpitOffsetLevel > 0) --view->cockpitOffsetLevel;
  return 1;
}

int32_t CockpitLevelUp(KeyEvent*, GameView* view) {
  if (!LocalPlayer(view)) return 0;
  if (view->cockpitOffsetLevel < kMaxCockpitLevel) ++view->cockpitOffsetLevel;
  return 1;
}

int32_t CockpitLevelReset(KeyEvent*, GameView* view) {
  if (!LocalPlayer(view)) return 0;
  view->cockpitOffsetLevel = 0;
  return 1;
}

int32_t ToggleCockpitSwitch1(KeyEvent*, GameView* view) {
  if (!LocalPlayer(view)) return 0;
  if (CockpitRecord* cockpit = gvkeys::FollowedCockpit(view))
    cockpit->displaySwitches[0] = cockpit->displaySwitches[0] ? 0 : 1;
  return 1;
}

int32_t ToggleCockpitSwitch2(KeyEvent*, GameView* view) {
  if (!gvkeys::FollowsLocalPlayer(view)) return 0;
  if (CockpitRecord* cockpit = gvkeys::FollowedCockpit(view))
    cockpit->displaySwitches[1] = cockpit->displaySwitches[1] ? 0 : 1;
  return 1;
}

// I in the cockpit describes the first live of the jet's targets; without
// player data the key reaches the general layer's describe key.
int32_t DescribeTarget(KeyEvent*, GameView* view) {
  const PlayerData* player = gvkeys::FollowedPlayer(view);
  if (!player) return 0;
  const SensorUnit* units = player->sensors.units;
  const ObjectId candidates[3] = {units[SENSOR_AIR_TO_AIR].targetId, units[SENSOR_AIR_TO_GROUND].targetId,
                                  units[SENSOR_ANTI_RADIATION].targetId};
  for (ObjectId id : candidates) {
    if (!OM_IsLive(id)) continue;
    if (const char* text = gvkeys::DescribeObject(id)) UserNotify_AddMessage_(1, text);
    return 1;
  }
  return 1;
}

}  // namespace

namespace gvkeys {

void FillFlightKeyFunctions(GVKeyFunction* k) {
  k[44] = RequestAction<2>;
  k[45] = RequestAction<3>;
  k[46] = EmulateButton<0, 0>;
  k[47] = EmulateButton<0, 1>;
  k[48] = EmulateButton<1, 1>;
  k[49] = EmulateButton<1, 0>;
  k[50] = ThrottleSetting<1234, 0>;  // no throttle key held
  k[51] = ThrottleSetting<0, 0>;
  k[52] = ThrottleSetting<-1, 1>;
  k[53] = ThrottleSetting<1, 1>;
  k[54] = ThrottleSetting<0, 10>;
  k[55] = ThrottleSetting<0, 20>;
  k[56] = ThrottleSetting<0, 30>;
  k[57] = ThrottleSetting<0, 40>;
  k[58] = ThrottleSetting<0, 50>;
  k[59] = ThrottleSetting<0, 60>;
  k[60] = ThrottleSetting<0, 70>;
  k[61] = ThrottleSetting<0, 80>;
  k[62] = ThrottleSetting<0, 90>;
  k[63] = ThrottleSetting<0, 100>;
  k[64] = AfterburnerDown;
  k[65] = AfterburnerUp;
  k[66] = RequestAction<22>;
  k[67] = CycleHUDColour;
  k[68] = CycleMFDColour;
  k[69] = TogglePlayerControlBit;
  k[70] = RequestAction21;
  k[71] = ToggleViewOption;
  k[72] = SetSelection<2, 19, 1>;
  k[73] = SetSelection<2, 19, 2>;
  k[75] = SelectHudMode;
  k[76] = SetSelection<4, 24, 15>;
  k[77] = SetSelection<4, 24, 14>;
  k[81] = Ailerons<-1, 0>;
  k[82] = Ailerons<-1, 1>;
  k[83] = Ailerons<1, 0>;
  k[84] = Ailerons<1, 1>;
  k[85] = Elevators<-1, 0>;
  k[86] = Elevators<-1, 1>;
  k[87] = Elevators<1, 0>;
  k[88] = Elevators<1, 1>;
  k[89] = Rudder<-1, 0>;
  k[90] = Rudder<-1, 1>;
  k[91] = Rudder<1, 0>;
  k[92] = Rudder<1, 1>;
  k[93] = RequestAction<7>;
  k[94] = RequestAction<8>;
  k[95] = RequestAction<5>;
  k[96] = RequestAction<9>;
  k[97] = RequestAction<6>;
  k[98] = SetSelection<3, 21, 1>;
  k[99] = ToggleCockpitOption;
  k[100] = StepWaypoint<1, 11>;
  k[101] = StepWaypoint<-1, 12>;
  k[102] = RequestAction<15>;
  k[103] = RequestAction<16>;
  k[104] = RequestAction<17>;
  k[105] = RequestAction<18>;
  k[106] = RequestAction<19>;
  k[107] = RequestAction<20>;
  k[108] = RequestAction<13>;
  k[109] = RequestAction<14>;
  k[110] = CockpitSelector<-1>;
  k[111] = CockpitSelector<1>;
  k[112] = SetSelection<3, 21, 4>;
  k[113] = SetSelection<3, 21, 5>;
  k[114] = SetSelection<3, 21, 2>;
  k[115] = SetSelection<3, 21, 3>;
  k[116] = SetSelection<3, 21, 6>;
  k[117] = CockpitLevelDown;
  k[118] = CockpitLevelUp;
  k[119] = CockpitLevelReset;
  k[120] = ToggleCockpitSwitch1;
  k[121] = ToggleCockpitSwitch2;
  k[122] = RequestAction<4>;
  k[123] = DescribeTarget;
  k[125] = SelectDisplayPage<1>;
  k[126] = SelectDisplayPage<2>;
  k[127] = SelectDisplayPage<3>;
  k[128] = SelectDisplayPage<4>;
  k[129] = SelectDisplayPage<5>;
  k[130] = SelectDisplayPage<6>;
  k[131] = SelectDisplayPage<7>;
  k[132] = SelectDisplayPage<13>;
  k[133] = SelectDisplayPage<14>;
  k[134] = SelectDisplayPage<15>;
  k[135] = SelectDisplayPage<8>;
}

}  // namespace gvkeys
