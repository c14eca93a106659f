/*
 * Answers the multimedia joystick calls either from SDL or from a script set for tests. A public
 * call checks its arguments, then looks at g_script: when it is set, the answer comes from the
 * scripted devices and SDL is left alone. Otherwise OpenSdl turns the device index into an open
 * SDL joystick, and SdlCaps or SdlPosition translates its state into the caller's structure. The
 * script and the table of open sticks are globals used without a lock, so the calls belong on one
 * thread.
 */
#include "platform/joystick.h"

#include <SDL.h>

#include <cstring>
#include <optional>

namespace {

constexpr UINT kMaxDevices = 16;

// While set, the calls answer from the scripted devices.
struct Script {
  std::vector<plat::ScriptedJoystick> devices;
  // Runs parallel to devices: the index of the reading each device hands out next.
  std::vector<size_t> nextReading;
};
std::optional<Script> g_script;

// SDL's joysticks by device index, opened on first use.
std::vector<SDL_Joystick*> g_open;

bool StartJoysticks() {
  // The subsystem may already have been started elsewhere, and then it is used as it stands.
  if (SDL_WasInit(SDL_INIT_JOYSTICK)) return true;
  return SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
}

// The SDL joystick of a device index, or null when none is connected there.
SDL_Joystick* OpenSdl(UINT id) {
  if (!StartJoysticks()) return nullptr;
  // SDL notices sticks plugged in or pulled out during an update, so this comes before the count
  // and the attached check. It also refreshes the axes, hat and buttons that SdlPosition reads
  // afterwards.
  SDL_JoystickUpdate();
  if (static_cast<int>(id) >= SDL_NumJoysticks()) return nullptr;
  if (g_open.size() <= id) g_open.resize(id + 1, nullptr);
  SDL_Joystick*& stick = g_open[id];
  // A handle outlives its device. A detached one is closed and its slot emptied, so that the open
  // below can take whatever stick now has this index.
  if (stick && !SDL_JoystickGetAttached(stick)) {
    SDL_JoystickClose(stick);
    stick = nullptr;
  }
  if (!stick) stick = SDL_JoystickOpen(static_cast<int>(id));
  return stick;
}

DWORD AxisValue(SDL_Joystick* stick, int axis) {
  // A missing axis reads as the middle, the same value as SDL's -1: -1 + 32768 = 0x7FFF.
  if (axis >= SDL_JoystickNumAxes(stick)) return 0x7FFF;
  return static_cast<DWORD>(SDL_JoystickGetAxis(stick, axis) + 32768);
}

// SDL's hat positions in hundredths of a degree clockwise from forward.
DWORD HatAngle(Uint8 hat) {
  switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return JOY_POVCENTERED;
  }
}

void SdlCaps(SDL_Joystick* stick, JOYCAPSA* caps) {
  // Zeroing gives the minimum of every axis, leaves absent axes with a maximum of 0, and supplies
  // the terminator that strncpy omits when a name fills the 31 bytes it may copy.
  std::memset(caps, 0, sizeof *caps);
  caps->wMid = static_cast<WORD>(SDL_JoystickGetVendor(stick));
  caps->wPid = static_cast<WORD>(SDL_JoystickGetProduct(stick));
  if (const char* name = SDL_JoystickName(stick)) std::strncpy(caps->szPname, name, sizeof caps->szPname - 1);
  const int axes = SDL_JoystickNumAxes(stick);
  const UINT top = 0xFFFF;
  caps->wNumAxes = static_cast<UINT>(axes < 6 ? axes : 6);
  caps->wMaxAxes = 6;
  if (axes >= 1) caps->wXmax = top;
  if (axes >= 2) caps->wYmax = top;
  // The axes are taken in SDL's order, so their number alone decides the bits: four axes give HASZ
  // and HASR but neither HASU nor HASV. X and Y have no bit of their own.
  if (axes >= 3) caps->wZmax = top, caps->wCaps |= JOYCAPS_HASZ;
  if (axes >= 4) caps->wRmax = top, caps->wCaps |= JOYCAPS_HASR;
  if (axes >= 5) caps->wUmax = top, caps->wCaps |= JOYCAPS_HASU;
  if (axes >= 6) caps->wVmax = top, caps->wCaps |= JOYCAPS_HASV;
  if (SDL_JoystickNumHats(stick) > 0) caps->wCaps |= JOYCAPS_HASPOV | JOYCAPS_POV4DIR | JOYCAPS_POVCTS;
  const int buttons = SDL_JoystickNumButtons(stick);
  // Capped at 32 because SdlPosition reports the buttons as bits of one 32-bit word.
  caps->wNumButtons = static_cast<UINT>(buttons < 32 ? buttons : 32);
  caps->wMaxButtons = 32;
  caps->wPeriodMin = 10;
  caps->wPeriodMax = 1000;
}

void SdlPosition(SDL_Joystick* stick, JOYINFOEX* info) {
  // The flags choose what is written; a field that was not asked for keeps the caller's value.
  const DWORD flags = info->dwFlags;
  if (flags & JOY_RETURNX) info->dwXpos = AxisValue(stick, 0);
  if (flags & JOY_RETURNY) info->dwYpos = AxisValue(stick, 1);
  if (flags & JOY_RETURNZ) info->dwZpos = AxisValue(stick, 2);
  if (flags & JOY_RETURNR) info->dwRpos = AxisValue(stick, 3);
  if (flags & JOY_RETURNU) info->dwUpos = AxisValue(stick, 4);
  if (flags & JOY_RETURNV) info->dwVpos = AxisValue(stick, 5);
  if (flags & JOY_RETURNPOV)
    info->dwPOV = SDL_JoystickNumHats(stick) > 0 ? HatAngle(SDL_JoystickGetHat(stick, 0)) : JOY_POVCENTERED;
  if (flags & JOY_RETURNBUTTONS) {
    DWORD buttons = 0, count = 0;
    const int n = SDL_JoystickNumButtons(stick);
    for (int b = 0; b < n && b < 32; ++b) {
      if (!SDL_JoystickGetButton(stick, b)) continue;
      // Button b sets bit b, while count is how many are down: buttons 0 and 2 held give 1 + 4 = 5
      // and a count of 2.
      buttons |= 1u << b;
      ++count;
    }
    info->dwButtons = buttons;
    info->dwButtonNumber = count;
  }
}

MMRESULT ScriptedPosition(UINT id, JOYINFOEX* info) {
  Script& s = *g_script;
  if (id >= s.devices.size()) return JOYERR_UNPLUGGED;
  plat::ScriptedJoystick& d = s.devices[id];
  // Queued results are used up before any reading. A failure returns here without consuming a
  // reading, while a queued JOYERR_NOERROR is dropped and the call goes on as usual.
  if (!d.positionFailures.empty()) {
    const MMRESULT result = d.positionFailures.front();
    d.positionFailures.erase(d.positionFailures.begin());
    if (result != JOYERR_NOERROR) return result;
  }
  // With no readings the call succeeds and leaves the caller's fields as they were.
  if (d.readings.empty()) return JOYERR_NOERROR;
  size_t& next = s.nextReading[id];
  // The index stops at the size of the list and is clamped here. With two readings, next goes 0,
  // 1, 2 and stays at 2, which picks readings 0, 1, 1, 1.
  const JOYINFOEX& r = d.readings[next < d.readings.size() ? next : d.readings.size() - 1];
  if (next < d.readings.size()) ++next;
  const DWORD flags = info->dwFlags;
  if (flags & JOY_RETURNX) info->dwXpos = r.dwXpos;
  if (flags & JOY_RETURNY) info->dwYpos = r.dwYpos;
  if (flags & JOY_RETURNZ) info->dwZpos = r.dwZpos;
  if (flags & JOY_RETURNR) info->dwRpos = r.dwRpos;
  if (flags & JOY_RETURNU) info->dwUpos = r.dwUpos;
  if (flags & JOY_RETURNV) info->dwVpos = r.dwVpos;
  if (flags & JOY_RETURNPOV) info->dwPOV = r.dwPOV;
  if (flags & JOY_RETURNBUTTONS) info->dwButtons = r.dwButtons, info->dwButtonNumber = r.dwButtonNumber;
  return JOYERR_NOERROR;
}

}  // namespace

UINT joyGetNumDevs(void) {
  if (g_script) return static_cast<UINT>(g_script->devices.size());
  if (!StartJoysticks()) return 0;
  SDL_JoystickUpdate();
  const int n = SDL_NumJoysticks();
  return n > 0 ? static_cast<UINT>(n < static_cast<int>(kMaxDevices) ? n : kMaxDevices) : 0;
}

MMRESULT joyGetDevCapsA(UINT_PTR id, JOYCAPSA* caps, UINT size) {
  if (!caps || size != sizeof(JOYCAPSA)) return MMSYSERR_INVALPARAM;
  // Checked on the full UINT_PTR, before the cast to UINT below could cut a large id down to a
  // small one.
  if (id >= kMaxDevices) return JOYERR_PARMS;
  if (g_script) {
    if (id >= g_script->devices.size()) return JOYERR_UNPLUGGED;
    const plat::ScriptedJoystick& d = g_script->devices[id];
    // Unlike the queued position results, this failure is not used up and repeats until the script
    // is replaced.
    if (d.capsFailure != JOYERR_NOERROR) return d.capsFailure;
    *caps = d.caps;
    return JOYERR_NOERROR;
  }
  SDL_Joystick* stick = OpenSdl(static_cast<UINT>(id));
  if (!stick) return JOYERR_UNPLUGGED;
  SdlCaps(stick, caps);
  return JOYERR_NOERROR;
}

MMRESULT joyGetPosEx(UINT id, JOYINFOEX* info) {
  if (!info || info->dwSize != sizeof(JOYINFOEX)) return JOYERR_PARMS;
  if (id >= kMaxDevices) return JOYERR_PARMS;
  if (g_script) return ScriptedPosition(id, info);
  SDL_Joystick* stick = OpenSdl(id);
  if (!stick) return JOYERR_UNPLUGGED;
  SdlPosition(stick, info);
  return JOYERR_NOERROR;
}

namespace plat {

void ScriptJoysticks(const std::vector<ScriptedJoystick>& devices) {
  // The devices are copied, so later changes to the caller's list have no effect, and each device
  // starts again at its first reading.
  g_script = Script{devices, std::vector<size_t>(devices.size(), 0)};
}

void EndScriptedJoysticks() { g_script.reset(); }

JOYCAPSA ScriptedCaps(bool z, bool r, bool hat) {
  JOYCAPSA caps{};
  std::strcpy(caps.szPname, "Scripted joystick");
  caps.wXmax = caps.wYmax = 0xFFFF;
  caps.wNumAxes = 2;
  // Z and R each add one to the two axes already counted, so asking for both gives 4.
  if (z) caps.wZmax = 0xFFFF, caps.wCaps |= JOYCAPS_HASZ, ++caps.wNumAxes;
  if (r) caps.wRmax = 0xFFFF, caps.wCaps |= JOYCAPS_HASR, ++caps.wNumAxes;
  if (hat) caps.wCaps |= JOYCAPS_HASPOV | JOYCAPS_POV4DIR | JOYCAPS_POVCTS;
  caps.wNumButtons = 4;
  caps.wMaxButtons = 32;
  caps.wMaxAxes = 6;
  return caps;
}

}  // namespace plat
