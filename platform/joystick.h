// Joysticks in the shape of the multimedia joystick calls: the number of
// devices, a device's capabilities and one reading of its position.
//
// The devices are SDL's joysticks in SDL's order, polled on the calling
// thread (the window's). SDL axes 0 to 3 are reported as X, Y, Z (the
// throttle) and R (the rudder), each SDL value + 32768 (0 to 65535); axes 4
// and 5 as U and V; the first hat in hundredths of a degree clockwise from
// forward (0xFFFF centred); the first 32 buttons as bits. A scripted joystick
// (capabilities, queued readings, failures) replaces SDL for tests.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/mmsystem.h"
#include "platform/win32_types.h"


constexpr MMRESULT JOYERR_NOERROR = 0;
constexpr MMRESULT JOYERR_PARMS = 165;
constexpr MMRESULT JOYERR_NOCANDO = 166;
constexpr MMRESULT JOYERR_UNPLUGGED = 167;

constexpr UINT JOYSTICKID1 = 0;
constexpr UINT JOYSTICKID2 = 1;

// JOYCAPSA wCaps bits.
constexpr UINT JOYCAPS_HASZ = 0x0001;
constexpr UINT JOYCAPS_HASR = 0x0002;
constexpr UINT JOYCAPS_HASU = 0x0004;
constexpr UINT JOYCAPS_HASV = 0x0008;
constexpr UINT JOYCAPS_HASPOV = 0x0010;
constexpr UINT JOYCAPS_POV4DIR = 0x0020;
constexpr UINT JOYCAPS_POVCTS = 0x0040;

// JOYINFOEX dwFlags bits.
constexpr DWORD JOY_RETURNX = 0x0001;
constexpr DWORD JOY_RETURNY = 0x0002;
constexpr DWORD JOY_RETURNZ = 0x0004;
constexpr DWORD JOY_RETURNR = 0x0008;
constexpr DWORD JOY_RETURNU = 0x0010;
constexpr DWORD JOY_RETURNV = 0x0020;
constexpr DWORD JOY_RETURNPOV = 0x0040;
constexpr DWORD JOY_RETURNBUTTONS = 0x0080;
constexpr DWORD JOY_RETURNCENTERED = 0x0400;
constexpr DWORD JOY_USEDEADZONE = 0x0800;
constexpr DWORD JOY_POVCENTERED = 0xFFFF;

struct JOYCAPSA {
  WORD wMid;
  WORD wPid;
  char szPname[32];
  UINT wXmin, wXmax;
  UINT wYmin, wYmax;
  UINT wZmin, wZmax;
  UINT wNumButtons;
  UINT wPeriodMin, wPeriodMax;
  UINT wRmin, wRmax;
  UINT wUmin, wUmax;
  UINT wVmin, wVmax;
  UINT wCaps;
  UINT wMaxAxes;
  UINT wNumAxes;
  UINT wMaxButtons;
  char szRegKey[32];
  char szOEMVxD[260];
};
static_assert(sizeof(JOYCAPSA) == 404, "JOYCAPSA is 404 bytes");

struct JOYINFOEX {
  DWORD dwSize;  // 52
  DWORD dwFlags;
  DWORD dwXpos, dwYpos, dwZpos, dwRpos, dwUpos, dwVpos;
  DWORD dwButtons;
  DWORD dwButtonNumber;
  DWORD dwPOV;
  DWORD dwReserved1, dwReserved2;
};
static_assert(sizeof(JOYINFOEX) == 52, "JOYINFOEX is 52 bytes");

// The number of joysticks connected (0 when SDL's joystick system cannot start).
PLATFORM_API UINT joyGetNumDevs(void);
// size must be sizeof(JOYCAPSA). Ids of 16 and above: JOYERR_PARMS; an id
// with no joystick: JOYERR_UNPLUGGED.
PLATFORM_API MMRESULT joyGetDevCapsA(UINT_PTR id, JOYCAPSA* caps, UINT size);
// info->dwSize must be 52. Fills the position fields the flags ask for.
PLATFORM_API MMRESULT joyGetPosEx(UINT id, JOYINFOEX* info);

namespace plat {

// A joystick for tests: its capabilities, readings handed out in turn (the
// last one repeats) and the results of the next calls (0 = as usual).
struct ScriptedJoystick {
  JOYCAPSA caps{};
  std::vector<JOYINFOEX> readings;
  std::vector<MMRESULT> positionFailures;  // results of the next joyGetPosEx calls, in turn
  MMRESULT capsFailure = JOYERR_NOERROR;
};
// From now on the joystick calls answer from these devices alone (id = index);
// SDL is not asked. An empty list means no joystick.
void ScriptJoysticks(const std::vector<ScriptedJoystick>& devices);
// Back to SDL's joysticks.
void EndScriptedJoysticks();
// A typical stick for tests: X, Y 0..65535, with Z, R and a hat when asked, 4 buttons.
JOYCAPSA ScriptedCaps(bool z, bool r, bool hat);

}  // namespace plat
