// The local player's controls record: up to two joysticks read through the
// multimedia joystick calls, keyboard ramps for the three control surfaces
// and the throttle, emulated joystick buttons, one-shot and persistent action
// bits and the selection word.
//
// The front end allocates the record, initialises it and calls
// bControls_Update_ once per main-loop pass in flight; the network packs the
// axes, actions and selections into each tick's controls and then clears the
// one-shot parts. The key functions drive the ramps and request actions.
#pragma once

#include <cstdint>

#include "pel/pel_api.h"
#include "platform/joystick.h"

extern "C" {

struct JoystickBlock {
  uint8_t errorCode;  // CONTROLS_ERROR_*; 0 none
  const char* errorText;
  JOYCAPSA caps;
  JOYINFOEX info;         // the last reading
  uint32_t requestFlags;  // JOYINFOEX flags asked for on every reading
  uint32_t joystickId;    // 0 or 1
  uint32_t flags;         // JOYSTICK_*
  uint32_t deadZone;      // half-width of the centre band of X, Y and R, raw units
  uint32_t detentBand;    // width of the full-power band above the afterburner detent
  uint32_t lowX, highX, lowY, highY, lowR, highR, lowZ, highZ;  // self-calibrated ends
  uint32_t afterburnerDetent;  // raw throttle position of the afterburner detent
  uint32_t idlePosition;       // raw throttle position of zero power
  uint32_t pov;                // the last hat reading; 0xFFFFFFFF until read
};

// JoystickBlock flags.
enum : uint32_t {
  JOYSTICK_PRESENT = 0x01,
  JOYSTICK_HAS_R = 0x02,
  JOYSTICK_HAS_Z = 0x04,
  JOYSTICK_HAS_HAT = 0x08,
};

// The pilot's waypoint step: a 2-bit selection field of the action word,
// which the jet's controls handler applies in the tick on every machine.
enum : uint32_t {
  CONTROLS_WAYPOINT_SHIFT = 13,
  CONTROLS_WAYPOINT_WIDTH = 2,
  CONTROLS_WAYPOINT_NEXT = 1,
  CONTROLS_WAYPOINT_PREVIOUS = 2,
};

// Joystick error codes.
enum : uint8_t {
  CONTROLS_ERROR_NONE = 0,
  CONTROLS_ERROR_NO_DRIVER = 2,
  CONTROLS_ERROR_INVALID_PARAMETER = 3,
  CONTROLS_ERROR_BAD_PARAMETERS = 4,
  CONTROLS_ERROR_NOT_COMPLETED = 5,
  CONTROLS_ERROR_UNKNOWN = 6,
  CONTROLS_ERROR_FEW_AXES = 7,
  CONTROLS_ERROR_NO_X_RANGE = 8,
  CONTROLS_ERROR_NO_Y_RANGE = 9,
  CONTROLS_ERROR_UNPLUGGED = 11,
  CONTROLS_ERROR_BAD_DEVICE = 12,
};

struct Controls {
  char tag[8];  // "CTRLV1"; the guarded operations check it
  int8_t joystickChoice;  // 0 or 1, -1 for none
  JoystickBlock* activeJoystick;
  JoystickBlock joysticks[2];
  uint8_t emulatedButtons[4];  // 1: button pressed from the keyboard
  uint8_t keyFlags;            // CONTROLS_KEY_*
  uint8_t throttleStep;        // the throttle ramp's amount, or the throttle to set
  int8_t ailerons, elevators, rudder;  // -100..100
  uint8_t throttle;                    // 0..100 power, 101..104 afterburner stages
  uint32_t lastThrottleAxis;           // lever position that last set the throttle
  uint32_t requestedActions;           // one-shot action bits
  uint32_t persistentActions;          // action bits that survive the clearing after a send
  uint32_t actions;                    // bits 0..3 the buttons, ORed with the requests
  uint32_t persistentSelections;       // selection bits that survive the clearing; nothing sets it
  uint32_t selections;
  // Milliseconds of update steps not yet turned into keyboard ramp: the ramp
  // moves a point per 16 ms, and steps shorter than that (above 62 frames a
  // second) would otherwise never move it.
  uint32_t rampCarry;
};

// keyFlags: the keyboard ramps. Throttle up and down together: set the
// throttle to throttleStep once.
enum : uint8_t {
  CONTROLS_KEY_AILERONS_DOWN = 0x01,
  CONTROLS_KEY_AILERONS_UP = 0x02,
  CONTROLS_KEY_ELEVATORS_DOWN = 0x04,
  CONTROLS_KEY_ELEVATORS_UP = 0x08,
  CONTROLS_KEY_RUDDER_DOWN = 0x10,
  CONTROLS_KEY_RUDDER_UP = 0x20,
  CONTROLS_KEY_THROTTLE_UP = 0x40,
  CONTROLS_KEY_THROTTLE_DOWN = 0x80,
};

// Operations marked guarded give 0 (or do nothing) for a null record or one
// whose tag is not "CTRLV1"; the others only refuse a null record.
PEL_API int32_t bControls_Initialise_(Controls* controls);
PEL_API int32_t bControls_SelectJoystick_(Controls* controls, int32_t joystick);
PEL_API int32_t bControls_Update_(Controls* controls, uint32_t step);  // guarded
PEL_API void Controls_SetJoystickDeadzone_(Controls* controls, int32_t joystick, uint32_t deadZone);  // guarded
PEL_API uint32_t uiControls_JoystickDeadzone_(Controls* controls, int32_t joystick);  // guarded
PEL_API uint32_t uiControls_NumJoysticks_(Controls* controls);                       // guarded
PEL_API void Controls_EmulateJoystickButton_(Controls* controls, int32_t button, int32_t state);  // guarded
PEL_API int32_t bControls_Button_(Controls* controls, int32_t button);                         // guarded
PEL_API int32_t iControls_Ailerons_(Controls* controls);                                       // guarded
PEL_API int32_t iControls_Elevators_(Controls* controls);                                      // guarded
PEL_API int32_t iControls_Rudder_(Controls* controls);                                         // guarded
PEL_API uint32_t uiControls_Throttle_(Controls* controls);                                     // guarded
PEL_API void Controls_RequestAction_(Controls* controls, int32_t bit);
PEL_API void _Controls_PersistentAction(Controls* controls, int32_t bit, int32_t on);
PEL_API void Controls_SetSelection_(Controls* controls, uint32_t width, uint32_t shift, uint32_t value);
PEL_API void Controls_ClearRequestedActions_(Controls* controls);
PEL_API void Controls_ClearSelections_(Controls* controls);
// Keyboard ramps: direction -1 or +1, on 1 pressed or 0 released.
PEL_API void Controls_SetAileronState_(Controls* controls, int32_t direction, int32_t on);
PEL_API void Controls_SetElevatorState_(Controls* controls, int32_t direction, int32_t on);
PEL_API void Controls_SetRudderState_(Controls* controls, int32_t direction, int32_t on);
// state 1: up by value per update; -1: down by value per update; 0: set the
// throttle to value at the next update; any other state stops the ramp.
PEL_API void Controls_SetThrottleState_(Controls* controls, int32_t state, uint32_t value);

// What the controls page shows of one joystick block.
struct ControlsDebugJoystick {
  const char* errorText;
  int32_t minimum[4], maximum[4], position[4];  // X, Y, R, Z from the device
  uint32_t low[4], high[4];                     // self-calibrated ends
  uint32_t pov;
};

// What the controls page shows of the controls record.
struct ControlsDebugValues {
  int32_t joystickChoice;  // 0, 1, 0xFF none
  int32_t hasJoysticks[2];
  ControlsDebugJoystick joysticks[2];
  int32_t activeJoystick;  // -1 when no block is active
  int32_t ailerons, elevators, rudder, throttle;
  int32_t buttons[4];
};
// Fills the values from a controls record; 0 for a null record.
int32_t bControls_DebugValues_(Controls* controls, ControlsDebugValues* out);

}  // extern "C"
