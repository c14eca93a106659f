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

// What a key asks of the followed object before it acts: most keys the local
// player's live jet; Shift+F only the jet's data, not that it is live; the
// display-page keys only the local player, live or not.
enum class Needs { LivePlayer, PlayerData, LocalPlayer };

template <Needs N>
bool Allowed(const GameView* view) {
  if (N == Needs::LivePlayer) return LocalPlayer(view);
  if (N == Needs::PlayerData) return gvkeys::FollowsLocalPlayer(view) && gvkeys::FollowedPlayer(view);
  return gvkeys::FollowsLocalPlayer(view);
}

template <int32_t Action, Needs N = Needs::LivePlayer>
int32_t GVKey_RequestAction(KeyEvent*, GameView* view) {
  if (!Allowed<N>(view)) return 0;
  Controls_RequestAction_(view->controls, Action);
  return 1;
}

template <int32_t Button, int32_t State>
int32_t GVKey_EmulateButton(KeyEvent*, GameView* view) {
  if (!LocalPlayer(view)) return 0;
  Controls_EmulateJoystickButton_(view->controls, Button, State);
  return 1;
}

template <int32_t State, uint32_t Value>
int32_t GVKey_ThrottleSetting(KeyEvent*, GameView* view) {
  if (!LocalPlayer(view)) return 0;
  Controls_SetThrottleState_(view->controls, State, Value);
  return 1;
}

int32_t GVKey_AfterburnerDown(KeyEvent*, GameView* view) {
  if (!LocalPlayer(view)) return 0;
  const uint32_t throttle = uiControls_Throttle_(view->controls);
  if (throttle > 100) Controls_SetThrottleState_(view->controls, 0, throttle - 1);
  return 1;
}

int32_t GVKey_AfterburnerUp(KeyEvent*, GameView* view) {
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

int32_t GVKey_CycleHUDColour(KeyEvent*, GameView* view) {
  if (!LocalPlayer(view)) return 0;
  CycleColour(&view->hudColour);
  return 1;
}

int32_t GVKey_CycleMFDColour(KeyEvent*, GameView* view) {
  if (!LocalPlayer(view)) return 0;
  CycleColour(&view->mfdColour);
  return 1;
}

int32_t GVKey_TogglePlayerControlBit(KeyEvent*, GameView* view) {
  PlayerData* player = LocalPlayer(view) ? gvkeys::FollowedPlayer(view) : nullptr;
  if (!player) return 0;
  PlayerCommon_ToggleControlBits_(player, kControlVoiceWarnings);
  return 1;
}

int32_t GVKey_ToggleViewOption(KeyEvent*, GameView* view) {
  if (gvkeys::FollowsLocalPlayer(view)) view->options ^= kOptionCockpitDrawn;
  return 1;
}

template <int32_t Width, int32_t Shift, uint32_t Value, Needs N = Needs::LivePlayer>
int32_t GVKey_SetSelection(KeyEvent*, GameView* view) {
  if (!Allowed<N>(view)) return 0;
  Controls_SetSelection_(view->controls, Width, Shift, Value);
  return 1;
}

// The main keyboard's digits choose the HUD mode: 7, 8 and 9 give 8, 9 and
// 10, and 0 gives 11; 7 is never chosen.
int32_t GVKey_SetSelection(KeyEvent* event, GameView* view) {
  if (!LocalPlayer(view)) return 0;
  uint32_t n = event->key - '0';
  if (n == 0) n = 11;
  else if (n >= 7) n += 1;
  Controls_SetSelection_(view->controls, 4, 24, n);
  return 1;
}

enum class Axis { Ailerons, Elevators, Rudder };

template <Axis A, int32_t Direction, int32_t State>
int32_t GVKey_KeyboardAxis(KeyEvent*, GameView* view) {
  if (!LocalPlayer(view)) return 0;
  void (*set)(Controls*, int32_t, int32_t) = A == Axis::Ailerons    ? Controls_SetAileronState_
                                             : A == Axis::Elevators ? Controls_SetElevatorState_
                                                                    : Controls_SetRudderState_;
  set(view->controls, Direction, State);
  return 1;
}

int32_t GVKey_ToggleCockpitOption(KeyEvent*, GameView* view) {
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
  const uint32_t mode = uiPlayerCommon_MasterMode_(player);
  if (mode == 1 || mode == 11) {
    Controls_SetSelection_(view->controls, CONTROLS_WAYPOINT_WIDTH, CONTROLS_WAYPOINT_SHIFT,
                           Step > 0 ? CONTROLS_WAYPOINT_NEXT : CONTROLS_WAYPOINT_PREVIOUS);
  } else if (mode >= 2 && mode <= 10) {
    Controls_RequestAction_(view->controls, Action);
  }
  return 1;
}

int32_t GVKey_NextWaypoint(KeyEvent* event, GameView* view) { return StepWaypoint<1, 11>(event, view); }
int32_t GVKey_PreviousWaypoint(KeyEvent* event, GameView* view) { return StepWaypoint<-1, 12>(event, view); }

template <int32_t Step>
int32_t GVKey_CockpitSelector(KeyEvent*, GameView* view) {
  if (!LocalPlayer(view)) return 0;
  if (CockpitRecord* cockpit = gvkeys::FollowedCockpit(view)) cockpitStepDisplaySelector_(cockpit, Step);
  return 1;
}

int32_t GVKey_CockpitLevelDown(KeyEvent*, GameView* view) {
  if (!LocalPlayer(view)) return 0;
  if (view->cockpitOffsetLevel > 0) --view->cockpitOffsetLevel;
  return 1;
}

int32_t GVKey_CockpitLevelUp(KeyEvent*, GameView* view) {
  if (!LocalPlayer(view)) return 0;
  if (view->cockpitOffsetLevel < kMaxCockpitLevel) ++view->cockpitOffsetLevel;
  return 1;
}

int32_t GVKey_CockpitLevelReset(KeyEvent*, GameView* view) {
  if (!LocalPlayer(view)) return 0;
  view->cockpitOffsetLevel = 0;
  return 1;
}

int32_t GVKey_ToggleCockpitSwitch1(KeyEvent*, GameView* view) {
  if (!LocalPlayer(view)) return 0;
  if (CockpitRecord* cockpit = gvkeys::FollowedCockpit(view)) cockpitToggleDisplaySwitch_(cockpit, 0);
  return 1;
}

int32_t GVKey_ToggleCockpitSwitch2(KeyEvent*, GameView* view) {
  if (!gvkeys::FollowsLocalPlayer(view)) return 0;
  if (CockpitRecord* cockpit = gvkeys::FollowedCockpit(view)) cockpitToggleDisplaySwitch_(cockpit, 1);
  return 1;
}

// I in the cockpit describes the first live of the jet's targets; without
// player data the key reaches the general layer's describe key.
int32_t GVKey_DescribeTarget(KeyEvent*, GameView* view) {
  const PlayerData* player = gvkeys::FollowedPlayer(view);
  if (!player) return 0;
  ObjectId candidates[3];
  PlayerCommon_SensorTargets_(player, candidates);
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
  k[44] = GVKey_RequestAction<2>;
  k[45] = GVKey_RequestAction<3>;
  k[46] = GVKey_EmulateButton<0, 0>;
  k[47] = GVKey_EmulateButton<0, 1>;
  k[48] = GVKey_EmulateButton<1, 1>;
  k[49] = GVKey_EmulateButton<1, 0>;
  k[50] = GVKey_ThrottleSetting<1234, 0>;  // no throttle key held
  k[51] = GVKey_ThrottleSetting<0, 0>;
  k[52] = GVKey_ThrottleSetting<-1, 1>;
  k[53] = GVKey_ThrottleSetting<1, 1>;
  k[54] = GVKey_ThrottleSetting<0, 10>;
  k[55] = GVKey_ThrottleSetting<0, 20>;
  k[56] = GVKey_ThrottleSetting<0, 30>;
  k[57] = GVKey_ThrottleSetting<0, 40>;
  k[58] = GVKey_ThrottleSetting<0, 50>;
  k[59] = GVKey_ThrottleSetting<0, 60>;
  k[60] = GVKey_ThrottleSetting<0, 70>;
  k[61] = GVKey_ThrottleSetting<0, 80>;
  k[62] = GVKey_ThrottleSetting<0, 90>;
  k[63] = GVKey_ThrottleSetting<0, 100>;
  k[64] = GVKey_AfterburnerDown;
  k[65] = GVKey_AfterburnerUp;
  k[66] = GVKey_RequestAction<22>;
  k[67] = GVKey_CycleHUDColour;
  k[68] = GVKey_CycleMFDColour;
  k[69] = GVKey_TogglePlayerControlBit;
  k[70] = GVKey_RequestAction<21, Needs::PlayerData>;
  k[71] = GVKey_ToggleViewOption;
  k[72] = GVKey_SetSelection<2, 19, 1>;
  k[73] = GVKey_SetSelection<2, 19, 2>;
  k[75] = GVKey_SetSelection;
  k[76] = GVKey_SetSelection<4, 24, 15>;
  k[77] = GVKey_SetSelection<4, 24, 14>;
  k[81] = GVKey_KeyboardAxis<Axis::Ailerons, -1, 0>;
  k[82] = GVKey_KeyboardAxis<Axis::Ailerons, -1, 1>;
  k[83] = GVKey_KeyboardAxis<Axis::Ailerons, 1, 0>;
  k[84] = GVKey_KeyboardAxis<Axis::Ailerons, 1, 1>;
  k[85] = GVKey_KeyboardAxis<Axis::Elevators, -1, 0>;
  k[86] = GVKey_KeyboardAxis<Axis::Elevators, -1, 1>;
  k[87] = GVKey_KeyboardAxis<Axis::Elevators, 1, 0>;
  k[88] = GVKey_KeyboardAxis<Axis::Elevators, 1, 1>;
  k[89] = GVKey_KeyboardAxis<Axis::Rudder, -1, 0>;
  k[90] = GVKey_KeyboardAxis<Axis::Rudder, -1, 1>;
  k[91] = GVKey_KeyboardAxis<Axis::Rudder, 1, 0>;
  k[92] = GVKey_KeyboardAxis<Axis::Rudder, 1, 1>;
  k[93] = GVKey_RequestAction<7>;
  k[94] = GVKey_RequestAction<8>;
  k[95] = GVKey_RequestAction<5>;
  k[96] = GVKey_RequestAction<9>;
  k[97] = GVKey_RequestAction<6>;
  k[98] = GVKey_SetSelection<3, 21, 1>;
  k[99] = GVKey_ToggleCockpitOption;
  k[100] = GVKey_NextWaypoint;
  k[101] = GVKey_PreviousWaypoint;
  k[102] = GVKey_RequestAction<15>;
  k[103] = GVKey_RequestAction<16>;
  k[104] = GVKey_RequestAction<17>;
  k[105] = GVKey_RequestAction<18>;
  k[106] = GVKey_RequestAction<19>;
  k[107] = GVKey_RequestAction<20>;
  k[108] = GVKey_RequestAction<13>;
  k[109] = GVKey_RequestAction<14>;
  k[110] = GVKey_CockpitSelector<-1>;
  k[111] = GVKey_CockpitSelector<1>;
  k[112] = GVKey_SetSelection<3, 21, 4>;
  k[113] = GVKey_SetSelection<3, 21, 5>;
  k[114] = GVKey_SetSelection<3, 21, 2>;
  k[115] = GVKey_SetSelection<3, 21, 3>;
  k[116] = GVKey_SetSelection<3, 21, 6>;
  k[117] = GVKey_CockpitLevelDown;
  k[118] = GVKey_CockpitLevelUp;
  k[119] = GVKey_CockpitLevelReset;
  k[120] = GVKey_ToggleCockpitSwitch1;
  k[121] = GVKey_ToggleCockpitSwitch2;
  k[122] = GVKey_RequestAction<4>;
  k[123] = GVKey_DescribeTarget;
  k[125] = GVKey_SetSelection<4, 28, 1, Needs::LocalPlayer>;
  k[126] = GVKey_SetSelection<4, 28, 2, Needs::LocalPlayer>;
  k[127] = GVKey_SetSelection<4, 28, 3, Needs::LocalPlayer>;
  k[128] = GVKey_SetSelection<4, 28, 4, Needs::LocalPlayer>;
  k[129] = GVKey_SetSelection<4, 28, 5, Needs::LocalPlayer>;
  k[130] = GVKey_SetSelection<4, 28, 6, Needs::LocalPlayer>;
  k[131] = GVKey_SetSelection<4, 28, 7, Needs::LocalPlayer>;
  k[132] = GVKey_SetSelection<4, 28, 13, Needs::LocalPlayer>;
  k[133] = GVKey_SetSelection<4, 28, 14, Needs::LocalPlayer>;
  k[134] = GVKey_SetSelection<4, 28, 15, Needs::LocalPlayer>;
  k[135] = GVKey_SetSelection<4, 28, 8, Needs::LocalPlayer>;
}

}  // namespace gvkeys
